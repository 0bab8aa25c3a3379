#pragma once
// Sprites: movie actors that are not driven by physics. Each carries a free
// transform (position, angle, scales, alpha) that the sprite states move,
// and can follow an owner actor.

#include <cstdint>

#include "engine/AttachedActor.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacterProto.h"
#include "foundation/TypeTag.h"

namespace G2 {

// A movie character whose actors are sprites ("CharacterSprite").
class SpriteCharacter : public MovieCharacter {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A SpriteActor owned by `world`, at `position` truncated toward zero.
    Actor* createActor(World* world, Actor* owner, const float* position, int32_t label) override;
};

// Draws its movie's current frame with its transform and nothing else (its
// children are not drawn). The sprite states (SpritePosition, SpriteGoTo,
// SpriteMueve, SpriteRandom, SpriteMouse) and particle emitters move it
// through spriteTransform; attached with ATTACH_FOLLOW it is placed on its
// owner after every update of its own machine. Main thread only.
class SpriteActor : public AttachedActor<MovieActor> {
public:
    // The movie actor construction, then the transform reset and placed at
    // (x, y).
    SpriteActor(World* world, MovieCharacter* character, Actor* owner, int32_t x, int32_t y, int32_t label);

    DECLARE_TYPE_TAG();

    // The current frame (the cursor advances) with its hot spot at (x, y)
    // plus the transform's position truncated toward zero, turned, scaled
    // and faded by the transform, untinted. Nothing without a frame.
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;
    // The size of the frame shown; (0, 0) without one.
    Point2F size() const override;
};

// "CharacterSprite": exactly the movie characters' attributes.
class SpriteCharacter::Proto : public MovieCharacter::Proto {
public:
    Proto();

protected:
    Character* newCharacter() override;
};

// Registers the tags "SpriteCharacter" and "SpriteActor" after their
// parents.
void registerSpriteTypeTags();
// Registers "CharacterSprite" (the character prototypes first when
// missing) and installs the movies' frame counter. Part of the game's type
// registration; later calls do nothing.
void registerSpriteCharacter();

} // namespace G2
