#pragma once
// A kind of particle of an emitter character: its weight, its emission
// window, its images and the starting values of its particles with their
// random spreads; it fills, steps and draws the particles it made.

#include <cstdint>
#include <vector>

#include "bindings/AC_Member_RefList.h"
#include "foundation/TypeTag.h"
#include "platform/ImageItem.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

class Matrix3;
class Random;

namespace TKAL {
class Canvas;
}

namespace G2 {

class ParticleDynamic;
class ParticleEmitterCharacter;
struct Particle;

// A class belongs to its character, which deletes it; it appends itself to
// the character's list when made and leaves it when deleted. It owns its
// dynamics the same way. The images are the data's (not owned). Every
// random number comes from the generator passed in, in a fixed order (a
// recorded demo depends on it). Main thread only.
class ParticleClass : public TollbeckScript::Scriptable {
public:
    class Proto;

    // `character` may be null: a class of no emitter.
    explicit ParticleClass(ParticleEmitterCharacter* character);
    // Deletes the dynamics (told first, so they do not come back here), then
    // leaves the character's list.
    ~ParticleClass() override;

    DECLARE_TYPE_TAG();

    // Fills a new particle at (x, y): birth now, death after the drawn life
    // (never before birth), speed and heading (turns), the scales y first,
    // their changes, angle, angle change (drawn between "dt_angle" and
    // "rnd_dt_angle"), alpha, an image (one draw even for one image), then
    // each dynamic's words. The emitter turns the velocity afterwards.
    virtual void initParticle(Particle& particle, float x, float y, Random& random, const Matrix3& rotation);
    // The dynamics in order, then one frame of motion; alpha stays in 0..1.
    virtual void updateParticle(Particle& particle, Random& random, const Matrix3& rotation);
    // The particle's image at (originX + x, originY + y) truncated, with its
    // angle, scales and alpha, untinted; nothing without an image.
    virtual void drawParticle(TKAL::Canvas* canvas, const Particle& particle, int originX, int originY);

    // Frees every scratch word, then lets each dynamic reserve in order.
    void resetScratch();
    // Reserves (bytes + 3) / 4 words: the index of the first, or kNoScratch
    // (nothing reserved) when they do not fit in the words left.
    int32_t reserveScratch(int32_t bytes);
    int32_t scratchWordsUsed() const { return m_scratch_used; }
    static constexpr int32_t kNoScratch = -1;

    // The first image's pixmap; null without images.
    void* getPixmap() const;
    // Edited in place by the data's list controller; setImages does nothing.
    TollbeckScript::XVector<TKAL::ImageItem>& images() { return m_images; }
    void setImages(TollbeckScript::XVector<TKAL::ImageItem>*) {}

    // In list order; not the caller's.
    const std::vector<ParticleDynamic*>& dynamics() const { return m_dynamics; }
    // The dynamics' own bookkeeping: appended when made, removed when
    // deleted.
    void addDynamic(ParticleDynamic* dynamic);
    void removeDynamic(ParticleDynamic* dynamic);

    // Null once the character let the class go.
    ParticleEmitterCharacter* character() const { return m_character; }
    // The character is being deleted: forget it without leaving its list.
    void forgetCharacter() { m_character = nullptr; }

    // Selection weight among the character's classes.
    uint32_t weight() const { return m_count; }
    void setWeight(uint32_t weight) { m_count = weight; }
    // The emitter's age range, in ms, in which the class emits; a duration
    // of 0 emits always.
    uint32_t start() const { return m_start; }
    uint32_t duration() const { return m_duration; }
    void setWindow(uint32_t start, uint32_t duration)
    {
        m_start = start;
        m_duration = duration;
    }
    void setLife(uint32_t life, uint32_t spread)
    {
        m_life = life;
        m_rnd_life = spread;
    }
    void setVelocity(float velocity, float spread)
    {
        m_velocity = velocity;
        m_rnd_velocity = spread;
    }
    // In turns.
    void setDirection(float direction, float spread)
    {
        m_direction = direction;
        m_rnd_direction = spread;
    }
    void setScale(const float scale[2], const float spread[2], const float change[2], const float changeSpread[2]);
    // Radians; the change is drawn between `change` and `changeTo`.
    void setAngle(float angle, float spread, float change, float changeTo)
    {
        m_angle = angle;
        m_rnd_angle = spread;
        m_dt_angle = change;
        m_rnd_dt_angle = changeTo;
    }
    void setAlpha(float alpha, float change)
    {
        m_alpha = alpha;
        m_dt_alpha = change;
    }

private:
    uint32_t m_count = 1;
    uint32_t m_start = 0;
    uint32_t m_duration = 0;
    std::vector<ParticleDynamic*> m_dynamics;
    TollbeckScript::XVector<TKAL::ImageItem> m_images;
    ParticleEmitterCharacter* m_character;
    int32_t m_scratch_used = 0;
    uint32_t m_life = 1000;
    uint32_t m_rnd_life = 0;
    float m_velocity = 1.0f;
    float m_rnd_velocity = 1.0f;
    float m_direction = 0.0f;
    float m_rnd_direction = 1.0f;
    float m_scale[2] = {1.0f, 1.0f};
    float m_rnd_scale[2] = {0.0f, 0.0f};
    float m_dt_scale[2] = {0.0f, 0.0f};
    float m_rnd_dt_scale[2] = {0.0f, 0.0f};
    float m_angle = 0.0f;
    float m_rnd_angle = 0.0f;
    float m_dt_angle = 0.0f;
    float m_rnd_dt_angle = 0.0f;
    float m_alpha = 1.0f;
    float m_dt_alpha = 0.0f;
};

// "ParticleClass": items under an emitter character's item make a class of
// that character; deleting the item deletes the class. Offers the
// registered prototypes deriving from "ParticleDynamic" as children.
class ParticleClass::Proto : public TollbeckScript::Prototype {
public:
    Proto();

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
    void destroy(TollbeckScript::Item& item) override;
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
};

} // namespace G2
