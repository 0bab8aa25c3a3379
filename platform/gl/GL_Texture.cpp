#include "platform/gl/GL_Texture.h"

#include <GL/gl.h>

#include "platform/gl/TextureState.h"

GL_Texture::GL_Texture(uint32_t name, uint32_t width, uint32_t height, bool bottomUp)
    : m_name(name), m_width(width), m_height(height), m_bottom_up(bottomUp)
{
}

GL_Texture::~GL_Texture()
{
    deleteTexture(m_name);
}

void GL_Texture::reload(int) {}

const char* GL_Texture::textureName()
{
    return "";
}

void* GL_Texture::getPixmap()
{
    return nullptr;
}

void textureSize(const GL_Texture* texture, uint32_t& width, uint32_t& height)
{
    width = texture ? texture->width() : 0;
    height = texture ? texture->height() : 0;
}

uint32_t uploadTexture(int format, int width, int height, const void* pixels)
{
    // Explicit internal formats: a bare component count of 1 would make
    // alpha-only glyph sheets luminance, drawn as solid boxes.
    static const GLenum kFormats[] = {GL_ALPHA, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (format < 1 || format > 4 || width <= 0 || height <= 0 || !pixels)
        return 0;
    const GLenum pixelFormat = kFormats[format - 1];
    noteTextureStateChange();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Complete without mipmaps even before a display list sets the filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(pixelFormat), width, height, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    return name;
}

void deleteTexture(uint32_t name)
{
    if (name == 0)
        return;
    // Deleting the bound texture binds none.
    noteTextureStateChange();
    GLuint glName = name;
    glDeleteTextures(1, &glName);
}
