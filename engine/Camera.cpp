/*
 * Camera characters hold a frame as four offsets and create camera actors. Each camera actor's
 * update first lets the attached-actor update place it, then moves that frame to its position and
 * adds it to the world's view rectangles. The prototype declares the Character attributes plus
 * "frame", which reads and writes the extent array. Registration tags the types before the
 * prototype kind is registered.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "bindings/AC_Member_Vector.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "script/Prototype.h"

namespace G2 {

namespace {
constexpr uint32_t kCameraItemFlags = 0x1F;
} // namespace

// --- CameraCharacter ----------------------------------------------------------------

DEFINE_TYPE_TAG(CameraCharacter, Character, "CameraCharacter")

Actor* CameraCharacter::createActor(World* world, Actor* owner, const float* position, int32_t label)
{
    return spawnActor<CameraActor>(world, this, owner, position, label);
}

void CameraCharacter::setExtent(const int32_t extent[4])
{
    std::copy(extent, extent + 4, m_extent);
}

CameraCharacter::Proto::Proto() : Character::Proto("CharacterCamera", &characterPrototype()) {}

void CameraCharacter::Proto::declareAttributes()
{
    // Static, so the accessor whose address goes to addAttribute lives as long as the program.
    static TollbeckScript::AC_Member_Vector<&CameraCharacter::m_extent> frame("Vector");
    // The base attributes come first, so "frame" follows the Character ones.
    Character::Proto::declareAttributes();
    addItemFlags(kCameraItemFlags);
    addAttribute("frame", &frame, 0, nullptr);
}

const char* CameraCharacter::Proto::editorIcon(const TollbeckScript::Item*) const
{
    return ":view_type";
}

Character* CameraCharacter::Proto::newCharacter()
{
    return new CameraCharacter;
}

// --- CameraActor --------------------------------------------------------------------------

CameraActor::CameraActor(World* world, CameraCharacter* character, Actor* owner, int32_t x, int32_t y,
                         int32_t label)
    : AttachedActor(world, character, owner, label), m_camera_character(character)
{
    placeAt(x, y);
}

DEFINE_TYPE_TAG(CameraActor, Actor, "CameraActor")

void CameraActor::update()
{
    // Placement comes first, so the frame is built around the position this step ends at.
    AttachedActor::update();
    if (!world() || !m_camera_character)
        return;
    const int32_t* extent = m_camera_character->extent();
    const float x = m_offset.m_transform.m_x;
    const float y = m_offset.m_transform.m_y;
    // With the default extent {-200, -200, 200, 200} at (50, 30), min is (-150, -170) and max is
    // (250, 230).
    const float min[2] = {x + static_cast<float>(extent[0]), y + static_cast<float>(extent[1])};
    const float max[2] = {x + static_cast<float>(extent[2]), y + static_cast<float>(extent[3])};
    world()->addViewRect(min, max);
}

// --- registration ----------------------------------------------------------------------------

void registerCameraTypeTags()
{
    registerActorTypeTags();
    CameraCharacter::staticTypeTag();
    CameraActor::staticTypeTag();
}

void registerCameraCharacter()
{
    registerCharacterKind<CameraCharacter::Proto>(registerCameraTypeTags);
}

} // namespace G2
