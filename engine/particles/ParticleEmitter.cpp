/*
 * Implements the emitter character and its live actor. The character owns its particle classes,
 * picks one by weight and draws emission points inside its shape. On each update the actor
 * rebuilds its rotation and adds this frame's drawn rate to an accumulator. It then emits one
 * particle per whole unit into its list in the global pool, steps every particle and frees the
 * dead ones. All random draws come from the actor's generator in a fixed order, so moving any draw
 * changes what a replay produces. registerParticleTypes registers the tags and prototypes once.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "engine/Game.h"
#include "engine/particles/ParticleClass.h"
#include "engine/particles/ParticleDynamics.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"

namespace G2 {

namespace {

constexpr uint32_t kEmitterCharacterItemFlags = 0x1F;

} // namespace

// --- ParticleEmitterCharacter ------------------------------------------------------------------

ParticleEmitterCharacter::ParticleEmitterCharacter() = default;

ParticleEmitterCharacter::~ParticleEmitterCharacter()
{
    // The list is emptied before any class is deleted, so it never holds a deleted class while the
    // loop runs.
    std::vector<ParticleClass*> classes;
    classes.swap(m_classes);
    for (ParticleClass* cls : classes) {
        cls->forgetCharacter();
        delete cls;
    }
}

DEFINE_TYPE_TAG(ParticleEmitterCharacter, Character, "ParticleEmitterCharacter")

Actor* ParticleEmitterCharacter::createActor(World* world, Actor* owner, const float* position, int32_t label)
{
    return spawnActor<ParticleEmitter>(world, this, owner, position, label);
}

// Weights 3 and 1: sum 4, r in 0..3. For r of 0 to 2 the first class wins, since 3 > r. For r = 3
// the first fails, r becomes 0, and the second wins with 1 > 0.
ParticleClass* ParticleEmitterCharacter::pickClass(Random& random) const
{
    if (m_classes.size() < 2)
        return m_classes.empty() ? nullptr : m_classes.front();
    // Summed in 64 bits, so many large weights cannot overflow.
    uint64_t sum = 0;
    for (const ParticleClass* cls : m_classes)
        sum += cls->weight();
    // The draw is below 32768, so a sum past the int range picks alike.
    int64_t r = random.nextBelow(static_cast<int32_t>(std::min<uint64_t>(sum, INT32_MAX)));
    // Checked only after the draw, so the generator advances as it would with weights.
    if (sum == 0)
        return nullptr;
    for (ParticleClass* cls : m_classes) {
        if (cls->weight() > r)
            return cls;
        r -= cls->weight();
    }
    return nullptr;
}

Point2F ParticleEmitterCharacter::randomPoint(Random& random) const
{
    // With dispersion 2 and a draw of 0.5, a is 0.25 and the point lies at 0.75 of the extent from
    // the emitter.
    const double a = std::pow(random.nextUnit(), double(m_dispersion));
    const double b = std::pow(random.nextUnit(), double(m_dispersion));
    const int32_t sideX = random.nextBelow(2);
    const int32_t sideY = random.nextBelow(2);
    // The left and top extents are used on the negative side, the right and bottom ones on the
    // positive side.
    const double x = sideX == 1 ? -(1.0 - a) * m_shape[0] : (1.0 - a) * m_shape[2];
    const double y = sideY == 1 ? -(1.0 - b) * m_shape[1] : (1.0 - b) * m_shape[3];
    return {static_cast<float>(x), static_cast<float>(y)};
}

void ParticleEmitterCharacter::addClass(ParticleClass* cls)
{
    m_classes.push_back(cls);
}

void ParticleEmitterCharacter::removeClass(ParticleClass* cls)
{
    m_classes.erase(std::remove(m_classes.begin(), m_classes.end(), cls), m_classes.end());
}

void ParticleEmitterCharacter::setShape(float left, float top, float right, float bottom)
{
    m_shape[0] = left;
    m_shape[1] = top;
    m_shape[2] = right;
    m_shape[3] = bottom;
}

// --- ParticleEmitter ------------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter(World* world, ParticleEmitterCharacter* character, Actor* owner, int32_t x,
                                 int32_t y, int32_t label)
    : AttachedActor(world, character, owner, label), m_emitter_character(character)
{
    placeAt(x, y);
    // Without a character the emission factor is 1.
    m_offset.m_transform.m_alpha = character ? character->filter() : 1.0f;
}

ParticleEmitter::~ParticleEmitter()
{
    clearParticles();
}

DEFINE_TYPE_TAG(ParticleEmitter, Actor, "ParticleEmitter")

void ParticleEmitter::clearParticles()
{
    // Also drops any fraction left in the accumulator, so the next emission starts from zero.
    ParticlePool::global().releaseAll(m_particles);
    m_accumulator = 0.0f;
}

void ParticleEmitter::draw(TKAL::Canvas* canvas, int x, int y, int)
{
    ParticlePool& pool = ParticlePool::global();
    // Walks the emitter's own links in the pool, from head through each record's next.
    for (uint16_t i = m_particles.head; i != ParticlePool::kNull; i = pool[i].next)
        pool[i].cls->drawParticle(canvas, pool[i], x, y);
    clearFlags(NODE_NEEDS_REDRAW);
}

void ParticleEmitter::update()
{
    // Emission runs before stepping, so a new particle also gets its first step this frame.
    Actor::update();
    m_rotation.setIdentity();
    m_rotation.rotate(m_offset.m_transform.m_angle);
    m_offset.follow(*this);
    Random& random = *randomGenerator();
    emit(random);
    stepParticles(random);
}

void ParticleEmitter::emit(Random& random)
{
    if (!m_emitter_character)
        return;
    const ParticleEmitterCharacter& character = *m_emitter_character;
    const double rate = character.rate();
    // The drawn rate is scaled by the transform's alpha. A rate of 0.5 with alpha 1 gives one
    // particle every other frame.
    const double drawn = random.nextRange(rate, rate + character.rateSpread()) * m_offset.m_transform.m_alpha;
    m_accumulator = static_cast<float>(m_accumulator + drawn);
    // A NaN or infinite rate would otherwise keep the loop below spinning to its cap every frame.
    if (!std::isfinite(m_accumulator))
        m_accumulator = 0.0f;

    ParticlePool& pool = ParticlePool::global();
    // Unsigned, so the age stays right across a wrap of the game clock.
    const uint32_t age = Game::m_game_time - timerStart();
    const SpriteTransform& at = m_offset.m_transform;
    for (int32_t units = 0; m_accumulator >= 1.0f; ++units) {
        if (units == kMaxEmissionsPerFrame) {
            // Drops the whole units past the cap and keeps only the fraction.
            m_accumulator -= std::floor(m_accumulator);
            break;
        }
        // A record is taken before the class is drawn, so the class draw happens even when the
        // pool is empty.
        const uint16_t record = pool.take();
        // The class is drawn even for a record that is then refused.
        ParticleClass* cls = character.pickClass(random);
        // Start 500 and duration 1000 emit at ages 500 to 1500 inclusive; the 64-bit sum cannot
        // overflow.
        const bool inWindow = cls && (cls->duration() == 0 ||
                                      (age >= cls->start() && uint64_t{age} <= uint64_t{cls->start()} + cls->duration()));
        if (record == ParticlePool::kNull || !inWindow) {
            // A refused unit still costs one unit of the accumulator.
            if (record != ParticlePool::kNull)
                pool.giveBack(record);
        } else {
            // The emission point is turned with the emitter, then offset from the transform's
            // position.
            const Point2F offset = m_rotation.transformPoint(character.randomPoint(random));
            Particle& particle = pool[record];
            cls->initParticle(particle, at.m_x + offset.x, at.m_y + offset.y, random, m_rotation);
            // initParticle leaves the velocity unturned; it is turned here with the emitter.
            const Point2F velocity = m_rotation.transformPoint({particle.vx, particle.vy});
            particle.vx = velocity.x;
            particle.vy = velocity.y;
            pool.append(m_particles, record);
        }
        m_accumulator -= 1.0f;
    }
}

void ParticleEmitter::stepParticles(Random& random)
{
    const Actor* carrier = owner();
    // The water cut applies only to a Swimming emitter that has an owner.
    const bool cut = carrier && hasActorFlags(ACTOR_SWIMMING);
    const float level = cut ? carrier->waterLevel() : 0.0f;
    const uint32_t now = Game::m_game_time;
    ParticlePool& pool = ParticlePool::global();
    for (uint16_t i = m_particles.head; i != ParticlePool::kNull;) {
        Particle& particle = pool[i];
        // Saved first, since release unlinks the record and reuses its link.
        const uint16_t next = particle.next;
        particle.cls->updateParticle(particle, random, m_rotation);
        // The dynamics and the step run even on the frame a particle is freed.
        if (particle.death <= now || (cut && level > particle.y))
            pool.release(m_particles, i);
        i = next;
    }
}

// --- prototype ------------------------------------------------------------------------------------

ParticleEmitterCharacter::Proto::Proto() : Character::Proto("CharacterParticleEmitter", &characterPrototype()) {}

void ParticleEmitterCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // The base character attributes come before the emitter's own.
    Character::Proto::declareAttributes();
    // Static, so the binders live for the run along with the prototype that points at them.
    static AC_Member_Vector<&ParticleEmitterCharacter::m_shape> shape("Vector");
    static AC_Member_Scalar<&ParticleEmitterCharacter::m_dispersion> dispersion("Number");
    static AC_Member_Scalar<&ParticleEmitterCharacter::m_rate> rate("Number");
    static AC_Member_Scalar<&ParticleEmitterCharacter::m_rnd_rate> rndRate("Number");
    static AC_Member_Scalar<&ParticleEmitterCharacter::m_filter> filter("Number");
    addItemFlags(kEmitterCharacterItemFlags);
    addAttribute("shape", &shape, 0, nullptr);
    addAttribute("dispersion", &dispersion, 0, nullptr);
    addAttribute("rate", &rate, 0, nullptr);
    addAttribute("rnd_rate", &rndRate, 0, nullptr);
    addAttribute("filter", &filter, 0, nullptr);
}

const char* ParticleEmitterCharacter::Proto::editorIcon(const TollbeckScript::Item*) const
{
    return ":particle";
}

void ParticleEmitterCharacter::Proto::childPrototypes(const TollbeckScript::Item& item,
                                                      std::vector<TollbeckScript::Prototype*>& out)
{
    // The children offered under an emitter item are the prototypes derived from "ParticleClass".
    Prototype::listDerived("ParticleClass", out, &item);
}

Character* ParticleEmitterCharacter::Proto::newCharacter()
{
    return new ParticleEmitterCharacter;
}

// --- registration ---------------------------------------------------------------------------------

void registerParticleTypes()
{
    // Later calls return at once, so the statics are registered only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    using TollbeckScript::Prototype;
    // Every type tag is touched, bases before kinds, before any prototype is registered.
    ParticleEmitterCharacter::staticTypeTag();
    ParticleEmitter::staticTypeTag();
    ParticleClass::staticTypeTag();
    ParticleDynamic::staticTypeTag();
    PD_Lineal::staticTypeTag();
    PD_Amortiguado::staticTypeTag();
    PD_Gravitatorio::staticTypeTag();
    PD_Browniano::staticTypeTag();
    PD_Orbital::staticTypeTag();
    // Registered first, since the emitter prototype's parent is the character prototype.
    registerCharacterPrototypes();
    static ParticleEmitterCharacter::Proto emitter;
    static ParticleClass::Proto particleClass;
    Prototype::registerPrototype(emitter);
    Prototype::registerPrototype(particleClass);
    registerDynamicPrototypes();
}

} // namespace G2
