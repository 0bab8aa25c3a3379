#pragma once
// A digest of what a frame would show, so that the renderer can tell a frame
// that would only repeat the one on screen without drawing it.

#include <cstdint>

#include "platform/Rect.h"

namespace G2 {

// Nodes and layers add every value their next draw depends on, in drawing
// order; one whose drawing changes by itself (an animation, a running world,
// a blinking caret) or that is not sure calls setMoving, and a moving look
// equals no other. Two looks that are not moving and hold the same digest
// draw the same picture. A plain value: copy it freely.
class FrameLook {
public:
    void add(uint64_t value);
    void add(const void* pointer) { add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer))); }
    void add(const TKAL::Rect& rect);
    // The text's bytes (UTF-8) or units (UTF-16) up to the terminating 0;
    // null adds a value of its own, which the empty text does not equal.
    void addText(const char* text);
    void addText16(const uint16_t* text);

    void setMoving() { m_moving = true; }
    bool moving() const { return m_moving; }
    uint64_t digest() const { return m_digest; }
    // Neither look moves and both hold the same digest.
    bool sameAs(const FrameLook& other) const
    {
        return !m_moving && !other.m_moving && m_digest == other.m_digest;
    }

private:
    template <typename Unit> void addUnits(const Unit* text);

    uint64_t m_digest = 0;
    bool m_moving = false;
};

} // namespace G2
