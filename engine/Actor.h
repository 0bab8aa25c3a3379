#pragma once
// A live instance of a character: a node under the world with an owner, a
// label, a timer, a random generator and its own copy of the character's
// machine.

#include <cstdint>
#include <memory>

#include "engine/AttachOffset.h"
#include "engine/Character.h"
#include "engine/Node.h"
#include "foundation/Geometry.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"

namespace G2 {

class World;

// Bits the actor adds to the node flags word (Node.h). The actor flags
// (ActorFlags, Character.h) are another word.
enum ActorNodeFlags : uint32_t {
    ACTOR_TIMER_RUNNING = 0x2000,
    ACTOR_TIMER_EXPIRED = 0x4000,
    ACTOR_DIE_ON_EXPIRY = 0x1000000, // update kills the actor once its timer expired
};

// An actor is a child of its world, which owns it and deletes it in its
// disposal pass once it is marked dead (kill never deletes). The world,
// the character and the owner are not owned; the world and the character
// must outlive the actor. When an owner dies (kill) or is deleted, every
// actor it owns is told through ownerLost, so no owner pointer dangles.
//
// Random generator: an actor of a private_rand character draws from a
// generator of its own (seed 0). Any other actor shares its owner's
// generator (the owner's own choice, followed along the owner chain) or,
// without an owner, its world's; so an actor that loses its owner draws
// from the world's from then on. Without a world it uses its own.
//
// Derived classes (movie, sprite, camera, text, particle and body actors)
// give position and, where they have them, angle, size, water level,
// attachment and sprite transform; their constructors run this one (the
// machine is copied and restarted here, entered at the first update) and
// then place themselves. Main thread only.
class Actor : public Node {
public:
    // The actor's own machine and its plain state "SimpleActor"
    // (ActorMachine.h).
    class Machine;
    class State;

    // Appended last under `world` (may be null) with the character's actor
    // flags; the timer starts at the game clock with the character's life
    // span (dying on expiry) when it has one; a copy of the character's
    // machine template, restarted, when it has one. `character` may be null
    // (no flags, no life limit, no machine).
    Actor(World* world, Character* character, Actor* owner, int32_t label);
    // Tells the actors this one owns that their owner is gone, deletes the
    // machine, then the node part.
    ~Actor() override;

    DECLARE_TYPE_TAG();

    // The chosen generator (see the class comment); never null.
    Random* randomGenerator() override;
    // The label when non-zero, else the node's rule.
    int32_t group() const override;
    // Marks the actor dead, then tells the actors it owns (ownerLost) and
    // forgets its owner. A dead actor's kill does nothing, so owner cycles
    // end. 0.
    int kill() override;
    // The timer expires when more than its duration has passed on the game
    // clock (unsigned difference); then the node's pre-pass; then a sound
    // this actor plays hears the listener at its new distance.
    void preUpdate() override;
    // The node update (machine step, children), then the last message is
    // cleared; an expired timer with ACTOR_DIE_ON_EXPIRY kills the actor.
    void update() override;

    // Where the actor is, in world pixels.
    virtual Point2F position() const = 0;
    // Radians; 0 here.
    virtual float angle() const;
    // Width (x) and height (y); 0 here.
    virtual Point2F size() const;
    // The water surface relevant to the actor; 0 here.
    virtual float waterLevel() const;
    // Attached classes keep this offset from their owner; nothing here.
    virtual void setAttachment(float x, float y, float angle, int32_t mode);
    // The owner died or went: with ACTOR_NEED_OWNER the actor kills itself,
    // otherwise it forgets its owner.
    virtual void ownerLost();
    // The transform sprite states move, or null; null here.
    virtual SpriteTransform* spriteTransform();

    // Stops the timer (running and expired bits cleared); a non-zero
    // duration starts it again from the game clock. ACTOR_DIE_ON_EXPIRY is
    // left as it is.
    void startTimer(uint32_t ms);
    // 1 at the start of the running timer down to 0 at its end; 0 when the
    // timer does not run or has run out.
    float timerFraction() const;
    // Position minus the world's listener position; (0, 0) without a world.
    Point2F offsetFromListener() const;
    // The length of offsetFromListener: what sounds of this actor hear.
    float distanceFromListener() const;

    World* world() const { return m_world; }
    Character* character() const { return m_character; }
    // Not owned; null for none.
    Actor* owner() const { return m_owner; }
    void setOwner(Actor* owner) { m_owner = owner; }
    int32_t label() const { return m_label; }
    void setLabel(int32_t label) { m_label = label; }
    // Draw order within the world.
    int32_t z() const { return m_z; }
    void setZ(int32_t z) { m_z = z; }
    uint32_t actorFlags() const { return m_actor_flags; }
    void setActorFlags(uint32_t flags) { m_actor_flags = flags; }
    bool hasActorFlags(uint32_t bits) const { return (m_actor_flags & bits) != 0; }
    // Set by "SendMessage" states, read by "ReceiveMessage" conditions,
    // cleared after every update of this actor.
    int32_t lastMessage() const { return m_last_message; }
    void setLastMessage(int32_t message) { m_last_message = message; }
    uint32_t timerDuration() const { return m_timer_duration; }
    uint32_t timerStart() const { return m_timer_start; }
    // The actor's own generator, whether or not it is the chosen one.
    Random& ownRandom() { return m_own_random; }
    // The actor's copy of its character's machine; null for none.
    Machine* actorMachine() const { return m_actor_machine.get(); }

private:
    World* m_world;
    Character* m_character;
    Actor* m_owner;
    int32_t m_label;
    int32_t m_z = 0;
    uint32_t m_actor_flags;
    uint32_t m_timer_duration = 0;
    uint32_t m_timer_start;
    int32_t m_last_message = 0;
    bool m_private_random;
    Random m_own_random;
    std::unique_ptr<Machine> m_actor_machine;
};

} // namespace G2
