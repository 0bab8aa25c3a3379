#include "engine/Sprite.h"

#include "engine/SmartMovieProto.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/gl/Truncation.h"

namespace G2 {

namespace {
constexpr uint32_t kNoTint = 0xFFFFFF;
} // namespace

// --- SpriteCharacter ------------------------------------------------------------------

DEFINE_TYPE_TAG(SpriteCharacter, MovieCharacter, "SpriteCharacter")

Actor* SpriteCharacter::createActor(World* world, Actor* owner, const float* position, int32_t label)
{
    return spawnActor<SpriteActor>(world, this, owner, position, label);
}

SpriteCharacter::Proto::Proto() : MovieCharacter::Proto("CharacterSprite") {}

Character* SpriteCharacter::Proto::newCharacter()
{
    return new SpriteCharacter;
}

// --- SpriteActor ----------------------------------------------------------------------------

SpriteActor::SpriteActor(World* world, MovieCharacter* character, Actor* owner, int32_t x, int32_t y,
                         int32_t label)
    : AttachedActor(world, character, owner, label)
{
    placeAt(x, y);
}

DEFINE_TYPE_TAG(SpriteActor, MovieActor, "SpriteActor")

void SpriteActor::draw(TKAL::Canvas* canvas, int x, int y, int)
{
    TKAL::Image* frame = currentImage();
    if (!frame || !canvas)
        return;
    const SpriteTransform& t = m_offset.m_transform;
    canvas->drawImageEx(x + truncToInt(t.m_x), y + truncToInt(t.m_y), 0, frame, t.m_angle, t.m_scale_x, t.m_scale_y,
                        t.m_alpha, kNoTint, 0);
}

Point2F SpriteActor::size() const
{
    int w = 0, h = 0;
    if (TKAL::Image* frame = shownImage())
        frame->getSize(w, h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// --- registration -------------------------------------------------------------------------------

void registerSpriteTypeTags()
{
    registerMovieCharacterTypeTags();
    SpriteCharacter::staticTypeTag();
    SpriteActor::staticTypeTag();
}

void registerSpriteCharacter()
{
    registerCharacterKind<SpriteCharacter::Proto>([] {
        installMovieFrameCounter();
        registerSpriteTypeTags();
    });
}

} // namespace G2
