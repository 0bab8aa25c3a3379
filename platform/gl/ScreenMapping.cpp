/*
 * Keeps the window size in doubles and the virtual area in 16-bit fields. setPhysical resets the
 * virtual area to the window, and setVirtualSize centres a drawing area of another size in it. The
 * conversions divide the window size by the virtual size; with a virtual size of 0 they give an
 * empty rectangle or a scale of 1.
 */
#include "platform/gl/ScreenMapping.h"

#include <cmath>

#include "platform/gl/Truncation.h"

namespace {

bool fits16(double v)
{
    // Empty or negative sizes and anything past int16_t's range are refused.
    return v > 0.0 && v <= 32767.0;
}

} // namespace

void ScreenMapping::setPhysical(int w, int h)
{
    m_physical_w = w;
    m_physical_h = h;
    m_origin_x = 0;
    m_origin_y = 0;
    m_virtual_w = int16_t(w);
    m_virtual_h = int16_t(h);
}

bool ScreenMapping::setVirtualSize(int w, int h)
{
    if (!hasWindow() || (w == 0 && h == 0))
        return false;
    double vw = w;
    double vh = h;
    if (w != 0 && h == 0)
        vh = std::trunc(w * m_physical_h / m_physical_w);
    else if (w == 0)
        vw = std::trunc(h * m_physical_w / m_physical_h);
    if (!fits16(vw) || !fits16(vh))
        return false;
    m_virtual_w = int16_t(vw);
    m_virtual_h = int16_t(vh);
    // The origin centres the window on the virtual area: a window 640 wide with a virtual width of
    // 320 gives origin -160, and one of 960 gives 160.
    m_origin_x = int16_t(int((m_physical_w - vw) * 0.5));
    m_origin_y = int16_t(int((m_physical_h - vh) * 0.5));
    return true;
}

bool ScreenMapping::resizedVirtualSize(int w, int h, int& vw, int& vh) const
{
    if (!hasWindow() || w <= 0 || h <= 0)
        return false;
    // The division is in doubles, keeping the ratio: virtual 320 on a window 640 wide, resized to
    // 800, gives 400.
    vw = truncToInt(m_virtual_w / m_physical_w * w);
    vh = truncToInt(m_virtual_h / m_physical_h * h);
    return true;
}

TKAL::Rect ScreenMapping::virtualToPhysical(const TKAL::Rect& r) const
{
    if (m_virtual_w == 0 || m_virtual_h == 0)
        return TKAL::Rect{0, 0, 0, 0};
    // Window pixels per drawing unit; the origin is subtracted before scaling, so it maps to the
    // window's left and top edges.
    const double sx = m_physical_w / m_virtual_w;
    const double sy = m_physical_h / m_virtual_h;
    return TKAL::Rect{int16_t(truncToInt(sx * (r.x - m_origin_x))), int16_t(truncToInt(sy * (r.y - m_origin_y))),
                      int16_t(truncToInt(sx * r.w)), int16_t(truncToInt(sy * r.h))};
}

TKAL::Rect ScreenMapping::visibleArea() const
{
    return TKAL::Rect{m_origin_x, m_origin_y, m_virtual_w, m_virtual_h};
}

float ScreenMapping::scaleX() const
{
    return m_virtual_w ? float(m_physical_w) / float(m_virtual_w) : 1.0f;
}

float ScreenMapping::scaleY() const
{
    return m_virtual_h ? float(m_physical_h) / float(m_virtual_h) : 1.0f;
}

int captureTextureSide(int n)
{
    int side = 512;
    // Doubling stops at 1 << 30, so the result never overflows int; n 600 gives 1024.
    while (side < n && side < (1 << 30))
        side *= 2;
    return side;
}
