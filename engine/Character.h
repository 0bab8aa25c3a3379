#pragma once
// The data-defined template of something that lives in a level: its
// behaviour (a template actor machine), actor flags, life span and random
// generator choice. Its live instances are actors (Actor.h).

#include <cstdint>

#include "foundation/TypeTag.h"
#include "platform/ImageItem.h"

namespace TollbeckScript {
class Machine;
}

namespace G2 {

class Actor;
class World;

// Bits of the actor flags word, copied from the character into each actor.
// The word is the actor's own; it is never mixed with the node flags.
enum ActorFlags : uint32_t {
    ACTOR_ROTATING = 0x1,
    ACTOR_FLOATING = 0x2,
    ACTOR_ANTI_ROTATE = 0x4,
    ACTOR_SWIMMING = 0x8,
    ACTOR_HARD_MODE = 0x40,
    ACTOR_FOLLOW_OWNER = 0x80,     // attached actors follow their owner every step
    ACTOR_NEED_OWNER = 0x100,      // dies when its owner dies
    ACTOR_AVATAR_EXPIRED = 0x80000000, // movie actors: the timed avatar ran out
};

// The option text of the "flags" attribute of characters.
constexpr const char* kActorFlagOptions =
    "Rotating=1;Floating=2;AntiRotate=4;Swimming=8;HardMode=64;Follow_Owner=128;Need_Owner=256";

// A character is an image item kept in the image store, so map placements
// and states name it by slot. The machine template is an item of the data
// and is never run: each actor runs its own copy. A plain character creates
// no actors; each character class overrides createActor for its actor
// class. Main thread only.
class Character : public TKAL::ImageItem {
public:
    // The data prototype "Character" (ActorProtos.h).
    class Proto;

    // A fresh image-item id, no machine, flags 0, no life limit, shared
    // random generator.
    Character();
    ~Character() override;

    DECLARE_TYPE_TAG();

    // A plain character has no image: no pixmap, origin (0, 0) that setting
    // does not change, 16 x 16.
    TKAL::Image* image() override;
    void* getPixmap() override;
    void setOrg(const int org[2]) override;
    void getOrg(int org[2]) override;

    // A new actor of this character under `world` (the world owns it),
    // owned by `owner` (may be null), placed at `position` (x, y and a third
    // value that classes may read as an angle; may be null for the origin)
    // with `label`. Null here: a plain character creates nothing.
    virtual Actor* createActor(World* world, Actor* owner, const float* position, int32_t label);

    // The template machine, not owned (an item of the data); null for none.
    TollbeckScript::Machine* machineTemplate() const { return m_machine; }
    void setMachineTemplate(TollbeckScript::Machine* machine) { m_machine = machine; }
    // Copied into every new actor (ActorFlags).
    int32_t actorFlags() const { return m_actor_flags; }
    void setActorFlags(int32_t flags) { m_actor_flags = flags; }
    // Life span of new actors in ms of game clock; 0 for no limit.
    uint32_t lifeSpan() const { return m_duration; }
    void setLifeSpan(uint32_t ms) { m_duration = ms; }
    // True: every actor draws from a generator of its own, seeded 0.
    bool privateRandom() const { return m_private_rand; }
    void setPrivateRandom(bool on) { m_private_rand = on; }

private:
    TollbeckScript::Machine* m_machine = nullptr;
    int32_t m_actor_flags = 0;
    uint32_t m_duration = 0;
    bool m_private_rand = false;
};

// The x and y of a createActor position truncated toward zero to whole
// pixels (saturating; NaN reads 0); (0, 0) for a null position.
void spawnPixels(const float* position, int32_t& x, int32_t& y);

// What createActor does for the actor classes built as
// ActorClass(world, character, owner, x, y, label): a new one at the
// position in whole pixels (spawnPixels), which the world owns.
template <class ActorClass, class CharacterClass>
Actor* spawnActor(World* world, CharacterClass* character, Actor* owner, const float* position, int32_t label)
{
    int32_t x = 0, y = 0;
    spawnPixels(position, x, y);
    return new ActorClass(world, character, owner, x, y, label);
}

} // namespace G2
