#include "engine/Actor.h"

#include <cmath>

#include "engine/ActorMachine.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "platform/media/SoundChannel.h"

namespace G2 {

Actor::Actor(World* world, Character* character, Actor* owner, int32_t label)
    : Node(world),
      m_world(world),
      m_character(character),
      m_owner(owner),
      m_label(label),
      m_actor_flags(character ? static_cast<uint32_t>(character->actorFlags()) : 0),
      m_timer_start(Game::m_game_time),
      m_private_random((character && character->privateRandom()) || (!owner && !world))
{
    if (character && character->lifeSpan()) {
        startTimer(character->lifeSpan());
        setFlags(ACTOR_DIE_ON_EXPIRY);
    }
    if (character && character->machineTemplate()) {
        m_actor_machine = std::make_unique<Machine>(this);
        setMachine(m_actor_machine.get());
    }
}

Actor::~Actor()
{
    // An owner deleted without being killed first still lets its actors go.
    if (m_world)
        m_world->releaseOwnedBy(this);
    setMachine(nullptr);
    m_actor_machine.reset();
}

DEFINE_TYPE_TAG(Actor, Node, "Actor")

Random* Actor::randomGenerator()
{
    // The first actor along the owner chain that has no owner, or a private
    // generator, decides. The chain is walked with a second cursor at half
    // speed, so an owner cycle is noticed instead of followed forever; a
    // cycle shares the world's generator.
    Actor* decider = this;
    Actor* behind = this;
    bool moveBehind = false;
    while (!decider->m_private_random && decider->m_owner) {
        decider = decider->m_owner;
        if (moveBehind)
            behind = behind->m_owner;
        moveBehind = !moveBehind;
        if (decider == behind)
            return m_world ? m_world->randomGenerator() : &m_own_random;
    }
    if (!decider->m_private_random && decider->m_world)
        return decider->m_world->randomGenerator();
    return &decider->m_own_random;
}

int32_t Actor::group() const
{
    return m_label ? m_label : Node::group();
}

int Actor::kill()
{
    if (hasFlags(NODE_DEAD))
        return 0;
    // Dead first: an actor told below may lead back here through a cycle.
    Node::kill();
    if (m_world)
        m_world->releaseOwnedBy(this);
    m_owner = nullptr;
    return 0;
}

void Actor::preUpdate()
{
    if (hasFlags(ACTOR_TIMER_RUNNING) && Game::m_game_time - m_timer_start > m_timer_duration) {
        clearFlags(ACTOR_TIMER_RUNNING);
        setFlags(ACTOR_TIMER_EXPIRED);
    }
    Node::preUpdate();
    if (SoundChannel* sound = soundChannel())
        sound->setDistance(distanceFromListener());
}

void Actor::update()
{
    Node::update();
    m_last_message = 0;
    const uint32_t dies = ACTOR_TIMER_EXPIRED | ACTOR_DIE_ON_EXPIRY;
    if ((flags() & dies) == dies)
        kill();
}

float Actor::angle() const
{
    return 0.0f;
}

Point2F Actor::size() const
{
    return {0.0f, 0.0f};
}

float Actor::waterLevel() const
{
    return 0.0f;
}

void Actor::setAttachment(float, float, float, int32_t) {}

void Actor::ownerLost()
{
    if (m_actor_flags & ACTOR_NEED_OWNER)
        kill();
    else
        m_owner = nullptr;
}

SpriteTransform* Actor::spriteTransform()
{
    return nullptr;
}

void Actor::startTimer(uint32_t ms)
{
    clearFlags(ACTOR_TIMER_RUNNING | ACTOR_TIMER_EXPIRED);
    if (!ms)
        return;
    setFlags(ACTOR_TIMER_RUNNING);
    m_timer_duration = ms;
    m_timer_start = Game::m_game_time;
}

float Actor::timerFraction() const
{
    if (!hasFlags(ACTOR_TIMER_RUNNING))
        return 0.0f;
    const uint32_t elapsed = Game::m_game_time - m_timer_start;
    if (elapsed >= m_timer_duration)
        return 0.0f;
    return 1.0f - static_cast<float>(elapsed) / static_cast<float>(m_timer_duration);
}

float Actor::distanceFromListener() const
{
    const Point2F offset = offsetFromListener();
    return std::hypot(offset.x, offset.y);
}

Point2F Actor::offsetFromListener() const
{
    if (!m_world)
        return {0.0f, 0.0f};
    const Point2F at = position();
    // A world that names no listener hears the actor where it stands.
    float x = at.x;
    float y = at.y;
    m_world->listenerPosition(&x, &y);
    return {at.x - x, at.y - y};
}

} // namespace G2
