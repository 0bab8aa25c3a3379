#pragma once
// Behaviours a particle class applies to each of its particles every frame
// before moving them: a drift ("PD_Lineal"), a friction ("PD_Amortiguado"),
// an acceleration ("PD_Gravitatorio"), random turns ("PD_Browniano") and a
// curving, swinging heading ("PD_Orbital"). Turns are in turns per frame.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/AttributeRows.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

class Matrix3;
class Random;

namespace G2 {

class ParticleClass;
struct Particle;

template <class Dynamic> class DynamicProto;

// A dynamic belongs to its class, which deletes it; it appends itself to
// the class's list when made and leaves it when deleted. Dynamics that keep
// per-particle state reserve scratch words in the class (reserve, called by
// ParticleClass::resetScratch); one whose words did not fit does nothing.
// The public data members of the kinds are what data sets, bound by their
// prototypes' rows.
class ParticleDynamic : public TollbeckScript::Scriptable {
public:
    // `cls` may be null: a dynamic of no class.
    explicit ParticleDynamic(ParticleClass* cls);
    ~ParticleDynamic() override;

    DECLARE_TYPE_TAG();

    // Reserves the dynamic's scratch words in its class; nothing here.
    virtual void reserve();
    // Fills the dynamic's words of a new particle; nothing here.
    virtual void initScratch(Particle& particle, Random& random, const Matrix3& rotation);
    // The per-frame effect; nothing here.
    virtual void apply(Particle& particle, Random& random, const Matrix3& rotation);

    ParticleClass* particleClass() const { return m_class; }
    // The class is being deleted: forget it without leaving its list.
    void forgetClass() { m_class = nullptr; }

private:
    ParticleClass* m_class;
};

// Moves the position by the velocity turned with the emitter.
class PD_Lineal : public ParticleDynamic {
public:
    using Proto = DynamicProto<PD_Lineal>;
    using ParticleDynamic::ParticleDynamic;

    DECLARE_TYPE_TAG();

    void apply(Particle& particle, Random& random, const Matrix3& rotation) override;

    void setVelocity(float x, float y)
    {
        m_velocity[0] = x;
        m_velocity[1] = y;
    }

    float m_velocity[2] = {0.0f, 0.0f};
};

// Multiplies the velocity by a factor per axis.
class PD_Amortiguado : public ParticleDynamic {
public:
    using Proto = DynamicProto<PD_Amortiguado>;
    using ParticleDynamic::ParticleDynamic;

    DECLARE_TYPE_TAG();

    void apply(Particle& particle, Random& random, const Matrix3& rotation) override;

    void setFactor(float x, float y)
    {
        m_value[0] = x;
        m_value[1] = y;
    }

    float m_value[2] = {1.0f, 1.0f};
};

// Adds an acceleration to the velocity.
class PD_Gravitatorio : public ParticleDynamic {
public:
    using Proto = DynamicProto<PD_Gravitatorio>;
    using ParticleDynamic::ParticleDynamic;

    DECLARE_TYPE_TAG();

    void apply(Particle& particle, Random& random, const Matrix3& rotation) override;

    void setGravity(float x, float y)
    {
        m_gravity[0] = x;
        m_gravity[1] = y;
    }

    float m_gravity[2] = {0.0f, 0.0f};
};

// Every few frames draws a new heading within rnd_direction turns of the
// current one and a new speed within rnd_velocity of the current one, then
// the next countdown from steps +/- rnd_steps. The countdown (one word)
// starts at 0, so the first step already turns.
class PD_Browniano : public ParticleDynamic {
public:
    using Proto = DynamicProto<PD_Browniano>;
    using ParticleDynamic::ParticleDynamic;

    DECLARE_TYPE_TAG();

    void reserve() override;
    void initScratch(Particle& particle, Random& random, const Matrix3& rotation) override;
    void apply(Particle& particle, Random& random, const Matrix3& rotation) override;

    void setSteps(uint32_t steps, uint32_t spread)
    {
        m_steps = steps;
        m_rnd_steps = spread;
    }
    void setSpread(float velocity, float direction)
    {
        m_rnd_velocity = velocity;
        m_rnd_direction = direction;
    }
    // The countdown's word, or ParticleClass::kNoScratch.
    int32_t scratchWord() const { return m_word; }

    uint32_t m_steps = 10;
    uint32_t m_rnd_steps = 10;
    float m_rnd_velocity = 1.0f;
    float m_rnd_direction = 1.0f;

private:
    int32_t m_word = -1;
};

// Turns the heading by a drawn curvature plus a sine swing of a drawn
// amplitude and period (ms, on the particle's age) each frame, at constant
// speed. Keeps curvature, amplitude and period in three words.
class PD_Orbital : public ParticleDynamic {
public:
    using Proto = DynamicProto<PD_Orbital>;
    using ParticleDynamic::ParticleDynamic;

    DECLARE_TYPE_TAG();

    void reserve() override;
    void initScratch(Particle& particle, Random& random, const Matrix3& rotation) override;
    void apply(Particle& particle, Random& random, const Matrix3& rotation) override;

    void setCurvature(float curvature, float spread)
    {
        m_curvatura = curvature;
        m_rnd_curvatura = spread;
    }
    void setAmplitude(float amplitude, float spread)
    {
        m_amplitud = amplitude;
        m_rnd_amplitud = spread;
    }
    void setCycle(float ms, float spread)
    {
        m_ciclo = ms;
        m_rnd_ciclo = spread;
    }
    // The first of its three words, or ParticleClass::kNoScratch.
    int32_t scratchWord() const { return m_word; }

    float m_curvatura = 0.0f;
    float m_rnd_curvatura = 0.0f;
    float m_amplitud = 0.0f;
    float m_rnd_amplitud = 0.0f;
    float m_ciclo = 0.0f;
    float m_rnd_ciclo = 0.0f;

private:
    int32_t m_word = -1;
};

// "ParticleDynamic": the hidden parent of the dynamics' prototypes, icon
// ":image".
class ParticleDynamicProto : public TollbeckScript::Prototype {
public:
    ParticleDynamicProto();
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    // The one instance, registered by registerParticleTypes.
    static ParticleDynamicProto& instance();
};

// The prototype of one dynamic class: items under a particle class's item
// make a dynamic of that class, which then reserves its scratch words anew;
// deleting the item deletes the dynamic and the class reserves again.
template <class Dynamic> class DynamicProto : public TollbeckScript::Prototype {
public:
    // `name` is a static text and `attributes` constant rows, both kept.
    DynamicProto(const char* name, TollbeckScript::AttributeRows attributes);
    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
    void destroy(TollbeckScript::Item& item) override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;

private:
    TollbeckScript::AttributeRows m_attributes;
};

// Registers "ParticleDynamic", then the prototypes "PD_Lineal" ("velocity"),
// "PD_Browniano" ("steps", "rnd_steps", "rnd_velocity", "rnd_direction"),
// "PD_Gravitatorio" ("gravity"), "PD_Amortiguado" ("rozamiento") and
// "PD_Orbital" ("curvatura", "rnd_curvatura", "amplitud", "rnd_amplitud",
// "ciclo", "rnd_ciclo"), made on first use and kept for the run.
void registerDynamicPrototypes();

} // namespace G2
