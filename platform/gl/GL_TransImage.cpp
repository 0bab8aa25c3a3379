#include "platform/gl/GL_TransImage.h"

#include <cmath>

#include "platform/TagDefinition.h"

TKAL_DEFINE_TYPE_TAG(GL_TransImage, TKAL::TransImage, "GL_TransImage")

GL_TransImage::GL_TransImage(TKAL::Image* source) : TKAL::TransImage(source) {}

void GL_TransImage::setHotSpot(int x, int y)
{
    m_hot_x = float(x);
    m_hot_y = float(y);
}

void GL_TransImage::getHotSpot(int& x, int& y)
{
    x = int(m_hot_x);
    y = int(m_hot_y);
}

void GL_TransImage::getSize(int& w, int& h)
{
    if (!m_source)
        return;
    int sw = 0;
    int sh = 0;
    m_source->getSize(sw, sh);
    w = int(float(sw) * std::fabs(m_scale_x));
    h = int(float(sh) * std::fabs(m_scale_y));
}

TKAL::Rect scaledBounds(const TKAL::Rect& b, float sx, float sy)
{
    int x = int(float(b.x) * sx);
    int y = int(float(b.y) * sy);
    const int w = int(std::fabs(sx) * float(b.w));
    const int h = int(std::fabs(sy) * float(b.h));
    if (sx < 0)
        x -= w;
    if (sy < 0)
        y -= h;
    return TKAL::Rect{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
}

void GL_TransImage::getBounds(TKAL::Rect& bounds)
{
    if (!m_source)
        return;
    TKAL::Rect source{0, 0, 0, 0};
    m_source->getBounds(source);
    bounds = scaledBounds(source, m_scale_x, m_scale_y);
    bounds.x = int16_t(float(bounds.x) - m_hot_x);
    bounds.y = int16_t(float(bounds.y) - m_hot_y);
}
