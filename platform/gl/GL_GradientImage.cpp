/*
 * Stores an origin, a size and an ARGB colour, but draws only a flat rectangle; the corner,
 * dispersion and model setters discard their input and the getters return zeros. The hot spot and
 * the origin are the same two fields.
 */
#include "platform/gl/GL_GradientImage.h"

#include "foundation/TypeTag.h"
#include "platform/gl/TintedDraw.h"
#include "platform/gl/Truncation.h"

DEFINE_TYPE_TAG(GL_GradientImage, TKAL::GradientImage, "GL_GradientImage")

void GL_GradientImage::setHotSpot(int x, int y)
{
    m_org_x = x;
    m_org_y = y;
}

void GL_GradientImage::getHotSpot(int& x, int& y)
{
    x = m_org_x;
    y = m_org_y;
}

void GL_GradientImage::getSize(int& w, int& h)
{
    w = m_width;
    h = m_height;
}

void GL_GradientImage::getBounds(TKAL::Rect& bounds)
{
    bounds = TKAL::Rect{int16_t(m_org_x), int16_t(m_org_y), int16_t(m_width), int16_t(m_height)};
}

void GL_GradientImage::setOrg(const int org[2])
{
    setHotSpot(org[0], org[1]);
}

void GL_GradientImage::getOrg(int org[2])
{
    getHotSpot(org[0], org[1]);
}

void GL_GradientImage::setSize(const int size[2])
{
    m_width = size[0];
    m_height = size[1];
}

void GL_GradientImage::getSize(int size[2])
{
    getSize(size[0], size[1]);
}

void GL_GradientImage::getCornersUp(float corners[4])
{
    for (int i = 0; i < 4; ++i)
        corners[i] = 0.0f;
}

void GL_GradientImage::getCornersDown(float corners[4])
{
    getCornersUp(corners);
}

uint8_t alphaByte(double alpha)
{
    // Alpha is scaled to 0..255 and truncated, so 0.5 gives 127 and 1.0 gives 255.
    return uint8_t(truncToInt(alpha * 255.0) & 0xFF);
}

void GL_GradientImage::draw(double alpha)
{
    // The draw alpha goes in the top byte, over the colour's low 24 rgb bits.
    fillFlatRect(m_org_x, m_org_y, m_width, m_height, (uint32_t(alphaByte(alpha)) << 24) | (m_color & 0xFFFFFF));
}
