/*
 * Answers geometry queries for a scaled source image. Sizes and bounds start from the source's
 * own, are multiplied by the scale fields and shifted by the hot spot, and every float result is
 * truncated to an integer. Without a source, getSize and getBounds leave their outputs as they
 * were.
 */
#include "platform/gl/GL_TransImage.h"

#include <cmath>

#include "foundation/TypeTag.h"
#include "platform/gl/Truncation.h"

DEFINE_TYPE_TAG(GL_TransImage, TKAL::TransImage, "GL_TransImage")

GL_TransImage::GL_TransImage(TKAL::Image* source) : TKAL::TransImage(source) {}

void GL_TransImage::setHotSpot(int x, int y)
{
    m_hot_x = float(x);
    m_hot_y = float(y);
}

void GL_TransImage::getHotSpot(int& x, int& y)
{
    x = truncToInt(m_hot_x);
    y = truncToInt(m_hot_y);
}

void GL_TransImage::getSize(int& w, int& h)
{
    if (!m_source)
        return;
    int sw = 0;
    int sh = 0;
    m_source->getSize(sw, sh);
    // Absolute scales keep a mirrored image's size positive; for example, 100 wide at scale -1.5
    // gives 150.
    w = truncToInt(float(sw) * std::fabs(m_scale_x));
    h = truncToInt(float(sh) * std::fabs(m_scale_y));
}

// Products are taken in single precision, as the scales are stored; sums in
// 64 bits, so saturated terms cannot overflow.
TKAL::Rect scaledBounds(const TKAL::Rect& b, float sx, float sy)
{
    int64_t x = truncToInt(float(b.x) * sx);
    int64_t y = truncToInt(float(b.y) * sy);
    const int64_t w = truncToInt(std::fabs(sx) * float(b.w));
    const int64_t h = truncToInt(std::fabs(sy) * float(b.h));
    // A negative scale mirrors about the origin, so the box starts one width further left: x 10, w
    // 20 at sx -1 gives x -30, w 20.
    if (sx < 0)
        x -= w;
    if (sy < 0)
        y -= h;
    return TKAL::Rect{truncToInt16(double(x)), truncToInt16(double(y)), truncToInt16(double(w)),
                      truncToInt16(double(h))};
}

void GL_TransImage::getBounds(TKAL::Rect& bounds)
{
    if (!m_source)
        return;
    TKAL::Rect source{0, 0, 0, 0};
    m_source->getBounds(source);
    bounds = scaledBounds(source, m_scale_x, m_scale_y);
    // The hot spot is subtracted after scaling, so it is taken in scaled units.
    bounds.x = truncToInt16(float(bounds.x) - m_hot_x);
    bounds.y = truncToInt16(float(bounds.y) - m_hot_y);
}
