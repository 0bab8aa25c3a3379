#pragma once
// Particle emitters: the character "CharacterParticleEmitter" (rate, shape,
// dispersion and its particle classes) and its live actor, which emits,
// steps and draws its particles in the global pool.

#include <cstdint>
#include <vector>

#include "engine/Actor.h"
#include "engine/ActorProtos.h"
#include "engine/AttachedActor.h"
#include "engine/particles/ParticlePool.h"
#include "foundation/Matrix.h"
#include "foundation/TypeTag.h"

class Random;

namespace G2 {

class ParticleClass;

// Owns its classes (each appends itself when made, leaves when deleted) and
// deletes them with it. It has no image of its own. Its actors must not
// outlive it. Main thread only.
class ParticleEmitterCharacter : public Character {
public:
    class Proto;

    // Rate 1, no spread, filter 1, dispersion 1, an empty shape.
    ParticleEmitterCharacter();
    // Deletes the classes (told first, so they do not come back here).
    ~ParticleEmitterCharacter() override;

    DECLARE_TYPE_TAG();

    // A new ParticleEmitter at `position` truncated toward zero.
    Actor* createActor(World* world, Actor* owner, const float* position, int32_t label) override;

    // No class: none. One: that one. More: one drawn by weight with
    // nextBelow(sum of weights); when every weight is 0 the draw is still
    // made (the sequence moves on alike) and no class is chosen.
    ParticleClass* pickClass(Random& random) const;
    // An emission point relative to the emitter, not turned: two unit draws
    // raised to the dispersion (distance from the edge of the shape), then
    // two coin draws choosing the side (left or right, top or bottom).
    Point2F randomPoint(Random& random) const;

    const std::vector<ParticleClass*>& classes() const { return m_classes; }
    // The classes' own bookkeeping: appended when made, removed when
    // deleted.
    void addClass(ParticleClass* cls);
    void removeClass(ParticleClass* cls);

    // Particles per frame: drawn each frame from [rate, rate + spread).
    float rate() const { return m_rate; }
    float rateSpread() const { return m_rnd_rate; }
    void setRate(float rate, float spread)
    {
        m_rate = rate;
        m_rnd_rate = spread;
    }
    // The emission factor each new emitter starts with.
    float filter() const { return m_filter; }
    void setFilter(float factor) { m_filter = factor; }
    // Above 1 points crowd toward the edges of the shape, below 1 toward
    // its centre.
    void setDispersion(float exponent) { m_dispersion = exponent; }
    // Extents of the emission area around the emitter.
    void setShape(float left, float top, float right, float bottom);

private:
    float m_rate = 1.0f;
    float m_rnd_rate = 0.0f;
    float m_filter = 1.0f;
    float m_dispersion = 1.0f;
    float m_shape[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<ParticleClass*> m_classes;
};

// The live emitter: a plain actor with the sprite transform, whose sixth
// value (a sprite's alpha) is the emission factor, so sprite states move
// emitters and scale their emission. Each update emits and steps its
// particles; its draw draws them, oldest first. All its random numbers come
// from the actor's generator in a fixed order (a recorded demo replays the
// same frames only while it holds). Deleting the emitter returns its
// particles to the pool. The character and the particles' classes must
// outlive it. Main thread only.
class ParticleEmitter : public AttachedActor<Actor> {
public:
    // Under `world`, at (x, y), with the character's filter as emission
    // factor.
    ParticleEmitter(World* world, ParticleEmitterCharacter* character, Actor* owner, int32_t x, int32_t y,
                    int32_t label);
    ~ParticleEmitter() override;

    DECLARE_TYPE_TAG();

    // Every particle by its class at the origin (x, y); nothing else.
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;
    // The actor update; the rotation from the transform's angle; following
    // the owner (the rotation keeps the angle from before); the emission of
    // this frame's whole units; then each particle's step, freeing those
    // whose death time has come or that rose above the owner's water
    // (Swimming emitters).
    void update() override;

    // Returns every particle to the pool and restarts the accumulator.
    void clearParticles();

    const ParticleList& particles() const { return m_particles; }
    float accumulator() const { return m_accumulator; }
    ParticleEmitterCharacter* emitterCharacter() const { return m_emitter_character; }

    // Whole emission units one update handles at most: more could never be
    // held by the pool, and a runaway rate must not stall the frame. The
    // units beyond it are dropped.
    static constexpr int32_t kMaxEmissionsPerFrame = ParticlePool::kMaxCapacity;

private:
    void emit(Random& random);
    void stepParticles(Random& random);

    ParticleList m_particles;
    ParticleEmitterCharacter* m_emitter_character;
    float m_accumulator = 0.0f;
    Matrix3 m_rotation;
};

// "CharacterParticleEmitter": the character attributes, then "shape",
// "dispersion", "rate", "rnd_rate" and "filter"; icon ":particle". Offers
// the registered prototypes deriving from "ParticleClass" as children.
class ParticleEmitterCharacter::Proto : public Character::Proto {
public:
    Proto();

    void declareAttributes() override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;

protected:
    Character* newCharacter() override;
};

// The tags, then the prototypes "CharacterParticleEmitter" (the character
// prototypes first when missing), "ParticleClass", "ParticleDynamic" and
// "PD_Lineal", "PD_Browniano", "PD_Gravitatorio", "PD_Amortiguado",
// "PD_Orbital"; part of the game's type registration. Later calls do
// nothing.
void registerParticleTypes();

} // namespace G2
