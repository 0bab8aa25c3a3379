#pragma once
// The part that attached actor classes (camera, text, sprite and particle
// emitter actors) share: an AttachOffset record as their transform, kept
// relative to their owner.

#include <cstdint>

#include "engine/Actor.h"
#include "engine/AttachOffset.h"

namespace G2 {

// `Base` is Actor or a class derived from it; its constructors are taken as
// they are, and the derived constructor then calls placeAt. The record's x
// and y are the position and its angle the angle; sprite states move it
// through spriteTransform. After every update of the actor's own machine an
// actor attached with ATTACH_FOLLOW is placed on its owner again. A class
// whose position is not the record's (none yet) would not use this.
template <class Base>
class AttachedActor : public Base {
public:
    using Base::Base;

    // The base update, then ATTACH_FOLLOW's placement on the owner.
    void update() override
    {
        Base::update();
        m_offset.follow(*this);
    }
    Point2F position() const override { return {m_offset.m_transform.m_x, m_offset.m_transform.m_y}; }
    float angle() const override { return m_offset.m_transform.m_angle; }
    // Keeps the offset and the mode, places the actor on its owner at once,
    // and with ATTACH_FOLLOW makes it follow (AttachOffset::attach).
    void setAttachment(float x, float y, float angle, int32_t mode) override
    {
        m_offset.attach(*this, x, y, angle, mode);
    }
    SpriteTransform* spriteTransform() override { return &m_offset.m_transform; }

    AttachOffset& attachment() { return m_offset; }
    const AttachOffset& attachment() const { return m_offset; }

protected:
    // The record back to its defaults, at (x, y).
    void placeAt(int32_t x, int32_t y)
    {
        m_offset.reset();
        m_offset.m_transform.m_x = static_cast<float>(x);
        m_offset.m_transform.m_y = static_cast<float>(y);
    }

    AttachOffset m_offset;
};

} // namespace G2
