#pragma once
// Camera actors: each step they ask the world's camera to show a frame
// around themselves. Attached to the protagonist with ATTACH_FOLLOW they
// make the view follow it; placed on the map they pull the view to a spot.

#include <cstdint>

#include "engine/ActorProtos.h"
#include "engine/AttachedActor.h"
#include "foundation/TypeTag.h"

namespace G2 {

// Holds the frame: left, top, right and bottom offsets from the actor's
// position ("CharacterCamera").
class CameraCharacter : public Character {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A CameraActor owned by `world`, at `position` truncated toward zero.
    Actor* createActor(World* world, Actor* owner, const float* position, int32_t label) override;

    const int32_t* extent() const { return m_extent; }
    void setExtent(const int32_t extent[4]);

private:
    int32_t m_extent[4] = {-200, -200, 200, 200};
};

// Draws nothing. Main thread only; the character must outlive the actor.
class CameraActor : public AttachedActor<Actor> {
public:
    // The actor construction, then the transform reset and placed at (x, y).
    CameraActor(World* world, CameraCharacter* character, Actor* owner, int32_t x, int32_t y, int32_t label);

    DECLARE_TYPE_TAG();

    // The actor update, ATTACH_FOLLOW's placement on the owner, then the
    // frame around the position goes to World::addViewRect.
    void update() override;

private:
    CameraCharacter* m_camera_character;
};

// "CharacterCamera": visible, parent "Character", editor icon ":view_type",
// items get the flags 0x1F; the attributes of "Character", then "frame".
class CameraCharacter::Proto : public Character::Proto {
public:
    Proto();

    void declareAttributes() override;
    const char* editorIcon(const TollbeckScript::Item* item) const override;

protected:
    Character* newCharacter() override;
};

// Registers the tags "CameraCharacter" and "CameraActor" after their
// parents.
void registerCameraTypeTags();
// Registers "CharacterCamera" (the character prototypes first when
// missing). Part of the game's type registration; later calls do nothing.
void registerCameraCharacter();

} // namespace G2
