#pragma once
// The transform that attached actors (camera, text, sprite and particle
// emitter actors) keep relative to their owner.

#include <cstdint>

namespace G2 {

class Actor;

// Modes of an attachment (the data's option text kAttachModeOptions).
enum AttachMode : int32_t {
    ATTACH_VIEW = 1,
    ATTACH_ORIENTATION = 2, // the owner's angle is added to the offset angle
    ATTACH_FOLLOW = 4,
    ATTACH_OWNER_OWNER = 8,
};

constexpr const char* kAttachModeOptions = "VIEW=1;ORIENTATION=2;FOLLOW=4;OWNER_OWNER=8";

// What Actor::spriteTransform points to: position and angle (radians),
// scales and opacity. Sprite states move it.
struct SpriteTransform {
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_angle = 0.0f;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_alpha = 1.0f;
};

// The transform comes first, so an attached actor answers
// Actor::spriteTransform with &offset.m_transform.
struct AttachOffset {
    SpriteTransform m_transform;
    float m_offset_x = 0.0f;
    float m_offset_y = 0.0f;
    float m_offset_angle = 0.0f;
    int32_t m_mode = 0;

    // Back to the defaults: scales and alpha 1, the rest 0.
    void reset();
    // Offsets relative to the owner, and the mode (AttachMode bits).
    void set(float offsetX, float offsetY, float offsetAngle, int32_t mode);
    // Places the transform at the owner's position plus the offset, at the
    // offset angle (plus the owner's angle with ATTACH_ORIENTATION). Scales
    // and alpha are left alone. Nothing without an owner.
    void apply(const Actor* owner);

    // An attached actor's setAttachment: set, then apply from `self`'s owner
    // at once; ATTACH_FOLLOW sets ACTOR_FOLLOW_OWNER in `self`'s actor flags
    // (which nothing here clears).
    void attach(Actor& self, float offsetX, float offsetY, float offsetAngle, int32_t mode);
    // After an attached actor's update: apply from `self`'s owner again while
    // ACTOR_FOLLOW_OWNER is set.
    void follow(const Actor& self);
};

// What the states that attach an actor give it (attributes "position",
// "angle", "mode"): the offset from the owner, the offset angle (radians) and
// AttachMode bits. A base of those states, so a copy takes it whole.
struct AttachmentSettings {
    int32_t m_mode = 0;
    float m_pos[2] = {0.0f, 0.0f};
    float m_ang = 0.0f;

    void setAttachment(float x, float y, float angle, int32_t mode);
    // The actor's setAttachment with these settings; its owner must be set.
    void attach(Actor& actor) const;
};

} // namespace G2
