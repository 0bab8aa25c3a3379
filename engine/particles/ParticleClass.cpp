/*
 * A particle class holds the spawn parameters of its particles, each as a centre plus a random
 * spread, along with a list of images and a list of dynamics. initParticle fills a new Particle
 * from these draws and lets each dynamic set up its scratch words. updateParticle runs every
 * dynamic and then advances position, scale, angle and alpha by their per-tick changes, and
 * drawParticle draws the chosen image. The constructor registers the class with its emitter
 * character, and the destructor unregisters it after deleting the dynamics. The prototype exposes
 * the fields as script attributes and creates each class under its parent item's character.
 */
#include "engine/particles/ParticleClass.h"

#include <algorithm>
#include <cmath>

#include "bindings/AC_Member_RefList.h"
#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "engine/particles/ParticleDynamics.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/ParticlePool.h"
#include "foundation/Matrix.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/gl/Truncation.h"
#include "script/Item.h"

namespace G2 {

namespace {

// The drawn direction is multiplied by this, so direction is in whole turns: 0.25 gives a heading
// of about 1.571 radians.
constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kClassItemFlags = 0x1F;
constexpr uint32_t kImagesEntryFlags = 0x100;

// The class's images: references to "Image" items, shown with a frame cursor.
TollbeckScript::AttributeController& particleImages(const TollbeckScript::AttributeRow&)
{
    static TollbeckScript::AC_Member_RefList<&ParticleClass::setImages, &ParticleClass::images> images(
        "Image", nullptr, "cursor=frame");
    return images;
}

// nextRange(centre - spread, centre + spread) with the floats widened.
float around(Random& random, float centre, float spread)
{
    // The floats are widened to double before the spread is added and subtracted.
    return static_cast<float>(random.nextRange(double(centre) - spread, double(centre) + spread));
}

// A life drawn in ms as a whole number of ms: never negative (a spread
// wider than the life ends the particle at birth) and never past the clock's
// range.
uint32_t wholeMs(double ms)
{
    // Written as !(ms > 0.0) so that NaN, as well as zero and negatives, gives 0.
    if (!(ms > 0.0))
        return 0;
    // Values at or past 4294967295 saturate to UINT32_MAX rather than wrapping.
    if (ms >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(ms);
}

} // namespace

ParticleClass::ParticleClass(ParticleEmitterCharacter* character) : m_character(character)
{
    // Registration happens only with a character; Proto::create passes null when the parent item's
    // object is not an emitter character.
    if (m_character)
        m_character->addClass(this);
}

ParticleClass::~ParticleClass()
{
    std::vector<ParticleDynamic*> dynamics;
    // The list is swapped out first, so a removeDynamic reached while the dynamics are deleted
    // finds an empty list instead of the vector being iterated.
    dynamics.swap(m_dynamics);
    for (ParticleDynamic* dynamic : dynamics) {
        dynamic->forgetClass();
        delete dynamic;
    }
    if (m_character)
        m_character->removeClass(this);
}

DEFINE_TYPE_TAG(ParticleClass, TollbeckScript::Scriptable, "ParticleClass")

void ParticleClass::setScale(const float scale[2], const float spread[2], const float change[2],
                             const float changeSpread[2])
{
    for (int i = 0; i < 2; ++i) {
        m_scale[i] = scale[i];
        m_rnd_scale[i] = spread[i];
        m_dt_scale[i] = change[i];
        m_rnd_dt_scale[i] = changeSpread[i];
    }
}

void ParticleClass::initParticle(Particle& p, float x, float y, Random& random, const Matrix3& rotation)
{
    p.cls = this;
    p.birth = Game::m_game_time;
    // The life is drawn from m_life ± m_rnd_life: with 1000 and 200, from the range 800..1200; it
    // is truncated to whole ms before it is added to the birth time.
    const double life = random.nextRange(double(m_life) - double(m_rnd_life), double(m_life) + double(m_rnd_life));
    p.death = p.birth + wholeMs(std::trunc(life));
    p.x = x;
    p.y = y;
    const float speed = around(random, m_velocity, m_rnd_velocity);
    // For example, direction 0.5 with spread 0 gives a heading of π, so vx = -speed and vy is
    // about 0.
    const float heading =
        static_cast<float>(random.nextRange(double(m_direction) - m_rnd_direction, double(m_direction) + m_rnd_direction) *
                           kTwoPi);
    p.vx = speed * std::cos(heading);
    p.vy = speed * std::sin(heading);
    // Each call consumes the random stream, so changing the order of these draws changes the
    // particles produced from the same seed.
    p.scaleY = around(random, m_scale[1], m_rnd_scale[1]);
    p.scaleX = around(random, m_scale[0], m_rnd_scale[0]);
    p.scaleYChange = around(random, m_dt_scale[1], m_rnd_dt_scale[1]);
    p.scaleXChange = around(random, m_dt_scale[0], m_rnd_dt_scale[0]);
    p.angle = around(random, m_angle, m_rnd_angle);
    p.angleChange = static_cast<float>(random.nextRange(m_dt_angle, m_rnd_dt_angle));
    p.alpha = m_alpha;
    p.alphaChange = m_dt_alpha;
    p.image = nullptr;
    if (!m_images.empty()) {
        // The image index is drawn below the image count, limited to INT32_MAX; a null entry
        // leaves p.image null, and drawParticle then draws nothing.
        const int32_t pick = random.nextBelow(static_cast<int32_t>(std::min<size_t>(m_images.size(), INT32_MAX)));
        if (TKAL::ImageItem* item = m_images.at(static_cast<size_t>(pick)))
            p.image = item->image();
    }
    // Dynamics initialise their scratch after every base field is set, so they can read the values
    // drawn above.
    for (ParticleDynamic* dynamic : m_dynamics)
        dynamic->initScratch(p, random, rotation);
}

void ParticleClass::updateParticle(Particle& p, Random& random, const Matrix3& rotation)
{
    // Dynamics run before the integration, so a velocity change they make moves the particle in
    // this same tick.
    for (ParticleDynamic* dynamic : m_dynamics)
        dynamic->apply(p, random, rotation);
    p.x += p.vx;
    p.y += p.vy;
    p.scaleX += p.scaleXChange;
    p.scaleY += p.scaleYChange;
    p.angle += p.angleChange;
    // Alpha is kept within 0..1; position, scale and angle grow without bounds.
    p.alpha = std::clamp(p.alpha + p.alphaChange, 0.0f, 1.0f);
}

void ParticleClass::drawParticle(TKAL::Canvas* canvas, const Particle& p, int originX, int originY)
{
    if (!p.image || !canvas)
        return;
    // The particle position is truncated, then added to the origin and truncated again: origin 10
    // with p.x 3.7 gives 13.
    canvas->drawImageEx(truncToInt(double(originX) + truncToInt(p.x)), truncToInt(double(originY) + truncToInt(p.y)),
                        0, p.image, p.angle, p.scaleX, p.scaleY, p.alpha, 0xFFFFFF, 0);
}

void ParticleClass::resetScratch()
{
    // The use count goes back to 0, and each dynamic then reserves again, so offsets are handed
    // out in the order of m_dynamics.
    m_scratch_used = 0;
    for (ParticleDynamic* dynamic : m_dynamics)
        dynamic->reserve();
}

int32_t ParticleClass::reserveScratch(int32_t bytes)
{
    // Bytes are rounded up to whole 4-byte words, e.g. 5 bytes give 2 words; the sum is done in 64
    // bits so bytes near INT32_MAX cannot overflow.
    const int64_t words = (int64_t{bytes} + 3) / 4;
    // The request must fit in the scratch words still free; otherwise kNoScratch is returned and
    // nothing is reserved.
    if (words < 0 || words > Particle::kScratchWords - m_scratch_used)
        return kNoScratch;
    const int32_t first = m_scratch_used;
    m_scratch_used += static_cast<int32_t>(words);
    // The result is the word offset of the first reserved word.
    return first;
}

void* ParticleClass::getPixmap() const
{
    // The class's pixmap is that of its first image, or null when there are no images or the first
    // entry is null.
    TKAL::ImageItem* first = m_images.empty() ? nullptr : m_images.at(0);
    return first ? first->getPixmap() : nullptr;
}

void ParticleClass::addDynamic(ParticleDynamic* dynamic)
{
    m_dynamics.push_back(dynamic);
}

void ParticleClass::removeDynamic(ParticleDynamic* dynamic)
{
    // Erase-remove drops every occurrence of the dynamic, and removing one that is not listed
    // changes nothing.
    m_dynamics.erase(std::remove(m_dynamics.begin(), m_dynamics.end(), dynamic), m_dynamics.end());
}

// --- prototype ---------------------------------------------------------------------------

ParticleClass::Proto::Proto() : Prototype("ParticleClass", nullptr, 0)
{
    addItemFlags(kClassItemFlags);
}

void ParticleClass::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using C = ParticleClass;
    static constexpr AttributeRow kRows[] = {
        {"count", member<&C::m_count>, "Number"},
        {"start", member<&C::m_start>, "Number"},
        {"duration", member<&C::m_duration>, "Number"},
        {"images", &particleImages, nullptr, nullptr, kImagesEntryFlags},
        {"", &sharedController<AC_Method_Scalar_RO<&C::getPixmap>>, "Pixmap"},
        {"Valores iniciales", nullptr},
        {"life", member<&C::m_life>, "Number"},
        {"rnd_life", member<&C::m_rnd_life>, "Number"},
        {"velocity", member<&C::m_velocity>, "Number"},
        {"rnd_velocity", member<&C::m_rnd_velocity>, "Number"},
        {"direction", member<&C::m_direction>, "Number"},
        {"rnd_direction", member<&C::m_rnd_direction>, "Number"},
        {"scale", memberVector<&C::m_scale>, "Vector"},
        {"rnd_scale", memberVector<&C::m_rnd_scale>, "Vector"},
        {"dt_scale", memberVector<&C::m_dt_scale>, "Vector"},
        {"rnd_dt_scale", memberVector<&C::m_rnd_dt_scale>, "Vector"},
        {"angle", member<&C::m_angle>, "Number"},
        {"rnd_angle", member<&C::m_rnd_angle>, "Number"},
        {"dt_angle", member<&C::m_dt_angle>, "Number"},
        {"rnd_dt_angle", member<&C::m_rnd_dt_angle>, "Number"},
        {"alpha", member<&C::m_alpha>, "Number"},
        {"dt_alpha", member<&C::m_dt_alpha>, "Number"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

bool ParticleClass::Proto::create(TollbeckScript::Item& item)
{
    TollbeckScript::Item* parent = item.parent();
    // The parent's object becomes the character only when tagCast accepts it; otherwise the class
    // is created without one.
    auto* character = parent ? TollbeckScript::tagCast<ParticleEmitterCharacter>(parent->object()) : nullptr;
    item.attachObject(new ParticleClass(character));
    return true;
}

void ParticleClass::Proto::destroy(TollbeckScript::Item& item)
{
    delete item.detachObjects();
}

void ParticleClass::Proto::childPrototypes(const TollbeckScript::Item& item,
                                           std::vector<TollbeckScript::Prototype*>& out)
{
    // Any prototype derived from ParticleDynamic may be created as a child of a class item.
    Prototype::listDerived("ParticleDynamic", out, &item);
}

} // namespace G2
