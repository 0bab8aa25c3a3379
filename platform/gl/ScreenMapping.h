#pragma once

#include "platform/Rect.h"

// How drawing coordinates cover the window: the rectangle from the origin
// to origin + virtual size fills the window, scaled about its centre.
// Pure arithmetic; the display applies it to the projection.
class ScreenMapping {
public:
    // A new window of w x h pixels: origin (0, 0), virtual size = window.
    void setPhysical(int w, int h);
    bool hasWindow() const { return m_physical_w > 0 && m_physical_h > 0; }

    // w or h may be 0 (taken from the window's ratio). False, changing
    // nothing, before a window exists, when both are 0, or when the size
    // comes out empty or beyond 16 bits.
    bool setVirtualSize(int w, int h);
    // The virtual size a window resized to w x h keeps (same ratio of
    // virtual to window size); false before a window exists or for a size
    // that is not positive.
    bool resizedVirtualSize(int w, int h, int& vw, int& vh) const;

    // Window pixels of a rectangle of drawing coordinates, truncated.
    TKAL::Rect virtualToPhysical(const TKAL::Rect& r) const;
    // {origin, virtual size}
    TKAL::Rect visibleArea() const;
    // Window pixels per drawing unit, from the size in single precision.
    float scaleX() const;
    float scaleY() const;

    double physicalWidth() const { return m_physical_w; }
    double physicalHeight() const { return m_physical_h; }

private:
    double m_physical_w = 0.0;
    double m_physical_h = 0.0;
    int16_t m_origin_x = 0;
    int16_t m_origin_y = 0;
    int16_t m_virtual_w = 0;
    int16_t m_virtual_h = 0;
};

// Side of a screen-capture texture covering n pixels: 512, doubled while
// below n.
int captureTextureSide(int n);
