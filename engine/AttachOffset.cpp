/*
 * Keeps an actor's fixed offset from its owner and turns it into a transform. attach stores the
 * offset, applies it once and, with ATTACH_FOLLOW, sets ACTOR_FOLLOW_OWNER. follow reapplies the
 * offset only while the actor has an owner and that flag.
 */
#include "engine/AttachOffset.h"

#include "engine/Actor.h"

namespace G2 {

void AttachOffset::reset()
{
    *this = AttachOffset();
}

void AttachOffset::set(float offsetX, float offsetY, float offsetAngle, int32_t mode)
{
    m_offset_x = offsetX;
    m_offset_y = offsetY;
    m_offset_angle = offsetAngle;
    m_mode = mode;
}

void AttachmentSettings::setAttachment(float x, float y, float angle, int32_t mode)
{
    m_pos[0] = x;
    m_pos[1] = y;
    m_ang = angle;
    m_mode = mode;
}

void AttachmentSettings::attach(Actor& actor) const
{
    actor.setAttachment(m_pos[0], m_pos[1], m_ang, m_mode);
}

void AttachOffset::apply(const Actor* owner)
{
    // Without an owner the transform keeps its last values.
    if (!owner)
        return;
    const Point2F at = owner->position();
    m_transform.m_x = at.x + m_offset_x;
    m_transform.m_y = at.y + m_offset_y;
    m_transform.m_angle = m_offset_angle;
    // The offset is added unrotated: an owner at (10, 5) with offset (2, 0) gives (12, 5). Only
    // ATTACH_ORIENTATION adds the owner's angle.
    if (m_mode & ATTACH_ORIENTATION)
        m_transform.m_angle += owner->angle();
}

void AttachOffset::attach(Actor& self, float offsetX, float offsetY, float offsetAngle, int32_t mode)
{
    set(offsetX, offsetY, offsetAngle, mode);
    apply(self.owner());
    if (mode & ATTACH_FOLLOW)
        self.setActorFlags(self.actorFlags() | ACTOR_FOLLOW_OWNER);
}

void AttachOffset::follow(const Actor& self)
{
    if (self.owner() && self.hasActorFlags(ACTOR_FOLLOW_OWNER))
        apply(self.owner());
}

} // namespace G2
