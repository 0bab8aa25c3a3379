/*
 * Wraps a rectangle of a texture as an image: setTexture clips the source to the texture, records
 * the quad and compiles a list for it, and each later change of texture or reload goes through it
 * again. The hot spot, kept as double, only shifts the reported bounds.
 */
#include "platform/gl/GL_Image.h"

#include "foundation/TypeTag.h"
#include "platform/gl/GL_GradientImage.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/GL_TransImage.h"
#include "platform/gl/TextureRects.h"
#include "platform/gl/Truncation.h"

DEFINE_TYPE_TAG(GL_Image, TKAL::Image, "GL_Image")

void registerGLImageTypeTags()
{
    GL_Image::staticTypeTag();
    GL_TransImage::staticTypeTag();
    GL_GradientImage::staticTypeTag();
}

GL_Image::GL_Image(GL_Texture* texture, const TKAL::Rect* source)
{
    setTexture(texture, source, true);
}

GL_Image::~GL_Image()
{
    deleteList(m_list);
}

void GL_Image::setHotSpot(int x, int y)
{
    m_hot_x = x;
    m_hot_y = y;
}

void GL_Image::getHotSpot(int& x, int& y)
{
    x = int(m_hot_x);
    y = int(m_hot_y);
}

void GL_Image::getSize(int& w, int& h)
{
    w = m_source.w;
    h = m_source.h;
}

void GL_Image::getBounds(TKAL::Rect& bounds)
{
    // Bounds start at the negated hot spot, so hot spot (10, 4) puts the corner at (-10, -4).
    bounds = TKAL::Rect{truncToInt16(-m_hot_x), truncToInt16(-m_hot_y), m_source.w, m_source.h};
}

GL_Texture* GL_Image::getTexture(TKAL::Rect* source)
{
    if (source)
        *source = m_source;
    return m_texture;
}

void GL_Image::setTexture(GL_Texture* texture, const TKAL::Rect* source, bool linear)
{
    m_texture = texture;
    m_source = texture ? clipToTexture(source, texture->width(), texture->height()) : TKAL::Rect{0, 0, 0, 0};
    // The old list is deleted and zeroed before the early return on a null texture, so no stale
    // list or quad is kept.
    deleteList(m_list);
    m_list = 0;
    m_quad = TexturedQuad();
    if (!texture)
        return;
    m_quad = textureRectQuad(texture, m_source.x, m_source.y, m_source.w, m_source.h, linear);
    m_list = compileQuadList(m_quad);
}

void* GL_Image::getPixmap()
{
    return m_texture ? m_texture->getPixmap() : nullptr;
}

void GL_Image::reload(int n)
{
    if (!m_texture)
        return;
    m_texture->reload(n);
    // A null source makes the reloaded image show the whole texture, dropping any earlier
    // sub-rectangle.
    setTexture(m_texture, nullptr, m_reload_filter);
}

const char* GL_Image::textureName()
{
    return m_texture ? m_texture->textureName() : "";
}
