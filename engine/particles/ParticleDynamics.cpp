/*
 * Implements the five per-frame particle dynamics and their prototypes. A dynamic joins its
 * class's list when built and leaves it when deleted; the class asks each dynamic in order to
 * reserve scratch words, fills each new particle's words through initScratch, and calls apply
 * every frame, always passing the emitter's generator and rotation. PD_Browniano and PD_Orbital
 * keep per-particle state in those words and do nothing when their reservation failed.
 * DynamicProto builds a dynamic under a class item and makes the class reserve again whenever a
 * dynamic is added or removed.
 */
#include "engine/particles/ParticleDynamics.h"

#include <cmath>
#include <initializer_list>

#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "engine/particles/ParticleClass.h"
#include "engine/particles/ParticlePool.h"
#include "foundation/Matrix.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "platform/gl/Truncation.h"
#include "script/Item.h"

namespace G2 {

namespace {

// Double for the per-particle angle maths; the float twin is added to a float heading.
constexpr double kTwoPi = 6.283185307179586;
constexpr float kTwoPiF = 6.2831855f;
constexpr uint32_t kDynamicItemFlags = 0x15;

// The particle's speed and heading (radians) from its velocity.
void polar(const Particle& p, double& speed, double& heading)
{
    // Computed in double; atan2 of a still particle (0, 0) gives heading 0.
    speed = std::sqrt(double(p.vx) * p.vx + double(p.vy) * p.vy);
    heading = std::atan2(double(p.vy), double(p.vx));
}

// Inverse of polar: the heading is in radians, not turns.
void setPolar(Particle& p, float speed, float heading)
{
    p.vx = speed * std::cos(heading);
    p.vy = speed * std::sin(heading);
}

} // namespace

// --- ParticleDynamic ---------------------------------------------------------------------

ParticleDynamic::ParticleDynamic(ParticleClass* cls) : m_class(cls)
{
    // A null class leaves the dynamic on no list, and its reserve then reserves nothing.
    if (m_class)
        m_class->addDynamic(this);
}

ParticleDynamic::~ParticleDynamic()
{
    // Its words stay reserved until the class resets its scratch, which DynamicProto::destroy does
    // next.
    if (m_class)
        m_class->removeDynamic(this);
}

DEFINE_TYPE_TAG(ParticleDynamic, TollbeckScript::Scriptable, "ParticleDynamic")

void ParticleDynamic::reserve() {}

void ParticleDynamic::initScratch(Particle&, Random&, const Matrix3&) {}

void ParticleDynamic::apply(Particle&, Random&, const Matrix3&) {}

// --- the five dynamics ---------------------------------------------------------------------

DEFINE_TYPE_TAG(PD_Lineal, ParticleDynamic, "PD_Lineal")

void PD_Lineal::apply(Particle& p, Random&, const Matrix3& rotation)
{
    // The drift is turned with the emitter and moves the position directly, leaving the velocity
    // untouched.
    const Point2F drift = rotation.transformPoint({m_velocity[0], m_velocity[1]});
    p.x += drift.x;
    p.y += drift.y;
}

DEFINE_TYPE_TAG(PD_Amortiguado, ParticleDynamic, "PD_Amortiguado")

void PD_Amortiguado::apply(Particle& p, Random&, const Matrix3&)
{
    // Per axis, unturned: a factor of 0.9 takes 10% off that component each frame.
    p.vx *= m_value[0];
    p.vy *= m_value[1];
}

DEFINE_TYPE_TAG(PD_Gravitatorio, ParticleDynamic, "PD_Gravitatorio")

void PD_Gravitatorio::apply(Particle& p, Random&, const Matrix3&)
{
    // Added unturned, so gravity keeps its direction however the emitter is rotated.
    p.vx += m_gravity[0];
    p.vy += m_gravity[1];
}

DEFINE_TYPE_TAG(PD_Browniano, ParticleDynamic, "PD_Browniano")

void PD_Browniano::reserve()
{
    // One 4-byte word, the countdown; kNoScratch when it did not fit or there is no class.
    m_word = particleClass() ? particleClass()->reserveScratch(4) : ParticleClass::kNoScratch;
}

void PD_Browniano::initScratch(Particle& p, Random&, const Matrix3&)
{
    // A countdown of 0 makes the first apply already turn the particle.
    if (m_word >= 0)
        p.setScratchInt(m_word, 0);
}

void PD_Browniano::apply(Particle& p, Random& random, const Matrix3&)
{
    if (m_word < 0)
        return;
    // While the countdown runs, no random number is drawn; the draws come only on a turning frame.
    const int32_t countdown = p.scratchInt(m_word);
    if (countdown > 0) {
        p.setScratchInt(m_word, countdown - 1);
        return;
    }
    double speed;
    double heading;
    polar(p, speed, heading);
    // Draws in this order: heading, speed, countdown. Moving any of them changes every later draw
    // of the generator.
    const double turn = kTwoPi * m_rnd_direction;
    // The heading and speed are rounded to float before the draw, so the bounds match the stored
    // values.
    const double from = static_cast<float>(heading);
    const auto newHeading = static_cast<float>(random.nextRange(from - turn, from + turn));
    const double at = static_cast<float>(speed);
    const auto newSpeed = static_cast<float>(random.nextRange(at - m_rnd_velocity, at + m_rnd_velocity));
    setPolar(p, newSpeed, newHeading);
    const double steps = m_steps;
    // With the defaults, steps 10 and rnd_steps 10, the next countdown is drawn between 0 and 20
    // and truncated.
    p.setScratchInt(m_word, truncToInt(random.nextRange(steps - m_rnd_steps, steps + m_rnd_steps)));
}

DEFINE_TYPE_TAG(PD_Orbital, ParticleDynamic, "PD_Orbital")

void PD_Orbital::reserve()
{
    // Three words: curvature, amplitude and cycle, in that order.
    m_word = particleClass() ? particleClass()->reserveScratch(12) : ParticleClass::kNoScratch;
}

void PD_Orbital::initScratch(Particle& p, Random& random, const Matrix3&)
{
    if (m_word < 0)
        return;
    // Each value is drawn once per particle, centre plus or minus spread, in curvature, amplitude,
    // cycle order.
    const auto around = [&random](float centre, float spread) {
        return static_cast<float>(random.nextRange(double(centre) - spread, double(centre) + spread));
    };
    p.setScratchFloat(m_word, around(m_curvatura, m_rnd_curvatura));
    p.setScratchFloat(m_word + 1, around(m_amplitud, m_rnd_amplitud));
    p.setScratchFloat(m_word + 2, around(m_ciclo, m_rnd_ciclo));
}

void PD_Orbital::apply(Particle& p, Random&, const Matrix3&)
{
    if (m_word < 0)
        return;
    // The per-particle values drawn at birth; the dynamic's own members are only their centres and
    // spreads.
    const float curvature = p.scratchFloat(m_word);
    const float amplitude = p.scratchFloat(m_word + 1);
    const float cycle = p.scratchFloat(m_word + 2);
    double speed;
    double heading;
    polar(p, speed, heading);
    float wobble = 0.0f;
    // Skipping on a zero cycle avoids dividing by it; a zero amplitude would swing nothing anyway.
    if (cycle != 0.0f && amplitude != 0.0f) {
        // Birth minus now: minus the age, which unsigned arithmetic keeps
        // right across a wrap of the clock.
        const double sinceBirth = -static_cast<double>(Game::m_game_time - p.birth);
        // With cycle 1000 and an age of 250 ms, sin(2π·(−0.25)) is −1, so the wobble is
        // −amplitude.
        wobble = static_cast<float>(amplitude * std::sin(kTwoPi * sinceBirth / cycle));
    }
    // Curvature and wobble are in turns per frame, so both are scaled by 2π to radians; the speed
    // is kept.
    setPolar(p, static_cast<float>(speed), static_cast<float>(heading) + kTwoPiF * (curvature + wobble));
}

// --- prototypes ---------------------------------------------------------------------------------

ParticleDynamicProto::ParticleDynamicProto() : Prototype("ParticleDynamic", nullptr, TollbeckScript::PROTO_HIDDEN) {}

// Every dynamic's prototype has this hidden prototype as its parent.
const char* ParticleDynamicProto::editorIcon(const TollbeckScript::Item*) const
{
    return ":image";
}

ParticleDynamicProto& ParticleDynamicProto::instance()
{
    // Built on first call; registerDynamicPrototypes registers it before the five kinds.
    static ParticleDynamicProto prototype;
    return prototype;
}

template <class Dynamic>
DynamicProto<Dynamic>::DynamicProto(const char* name, TollbeckScript::AttributeRows attributes)
    : Prototype(name, &ParticleDynamicProto::instance(), 0), m_attributes(attributes)
{
    // The same item flags for every dynamic kind.
    addItemFlags(kDynamicItemFlags);
}

template <class Dynamic> void DynamicProto<Dynamic>::declareAttributes()
{
    // The rows bind each attribute name to a public member of the dynamic.
    TollbeckScript::declareAttributeRows(*this, m_attributes);
}

template <class Dynamic> bool DynamicProto<Dynamic>::create(TollbeckScript::Item& item)
{
    TollbeckScript::Item* parent = item.parent();
    // Null when the item is not under a particle class item; the dynamic is then of no class.
    auto* cls = parent ? TollbeckScript::tagCast<ParticleClass>(parent->object()) : nullptr;
    item.attachObject(new Dynamic(cls));
    // Every dynamic of the class reserves again in list order, so the new one gets its words.
    if (cls)
        cls->resetScratch();
    return true;
}

template <class Dynamic> void DynamicProto<Dynamic>::destroy(TollbeckScript::Item& item)
{
    // The class is read before delete, since the destructor takes the dynamic off the class's
    // list.
    auto* dynamic = TollbeckScript::tagCast<ParticleDynamic>(item.detachObjects());
    ParticleClass* cls = dynamic ? dynamic->particleClass() : nullptr;
    delete dynamic;
    // The remaining dynamics reserve again without the deleted one's words.
    if (cls)
        cls->resetScratch();
}

template <class Dynamic> const char* DynamicProto<Dynamic>::editorIcon(const TollbeckScript::Item*) const
{
    return nullptr;
}

// The member templates are defined only in this file, so the five kinds are instantiated here.
template class DynamicProto<PD_Lineal>;
template class DynamicProto<PD_Amortiguado>;
template class DynamicProto<PD_Gravitatorio>;
template class DynamicProto<PD_Browniano>;
template class DynamicProto<PD_Orbital>;

namespace {

using namespace TollbeckScript;

// The names are the data's attribute names; the arrays are kept by the prototypes for the run.
constexpr AttributeRow kLineal[] = {
    {"velocity", memberVector<&PD_Lineal::m_velocity>, "Vector"},
};

constexpr AttributeRow kAmortiguado[] = {
    {"rozamiento", memberVector<&PD_Amortiguado::m_value>, "Vector"},
};

constexpr AttributeRow kGravitatorio[] = {
    {"gravity", memberVector<&PD_Gravitatorio::m_gravity>, "Vector"},
};

constexpr AttributeRow kBrowniano[] = {
    {"steps", member<&PD_Browniano::m_steps>, "Number"},
    {"rnd_steps", member<&PD_Browniano::m_rnd_steps>, "Number"},
    {"rnd_velocity", member<&PD_Browniano::m_rnd_velocity>, "Number"},
    {"rnd_direction", member<&PD_Browniano::m_rnd_direction>, "Number"},
};

constexpr AttributeRow kOrbital[] = {
    {"curvatura", member<&PD_Orbital::m_curvatura>, "Number"},
    {"rnd_curvatura", member<&PD_Orbital::m_rnd_curvatura>, "Number"},
    {"amplitud", member<&PD_Orbital::m_amplitud>, "Number"},
    {"rnd_amplitud", member<&PD_Orbital::m_rnd_amplitud>, "Number"},
    {"ciclo", member<&PD_Orbital::m_ciclo>, "Number"},
    {"rnd_ciclo", member<&PD_Orbital::m_rnd_ciclo>, "Number"},
};

} // namespace

// Each prototype is built on the first call and kept for the run.
void registerDynamicPrototypes()
{
    static PD_Lineal::Proto lineal("PD_Lineal", attributeRows(kLineal));
    static PD_Browniano::Proto browniano("PD_Browniano", attributeRows(kBrowniano));
    static PD_Gravitatorio::Proto gravitatorio("PD_Gravitatorio", attributeRows(kGravitatorio));
    static PD_Amortiguado::Proto amortiguado("PD_Amortiguado", attributeRows(kAmortiguado));
    static PD_Orbital::Proto orbital("PD_Orbital", attributeRows(kOrbital));
    // The hidden parent is registered before its five children.
    for (Prototype* prototype : std::initializer_list<Prototype*>{&ParticleDynamicProto::instance(), &lineal,
                                                                  &browniano, &gravitatorio, &amortiguado, &orbital})
        Prototype::registerPrototype(*prototype);
}

} // namespace G2
