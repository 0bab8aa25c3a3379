/*
 * Turns a PNG stream into a GL texture for the resource cache: it decodes into a pixmap, uploads
 * it and wraps the texture name with the picture's size. free() is the matching delete.
 */
#include "platform/gl/Loader_GL_PNG.h"

#include <memory>

#include "foundation/BasicIO.h"
#include "platform/ResourceClasses.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/Pixmap.h"
#include "platform/gl/PngDecoder.h"

namespace {

const char* const kPngExtensions[] = {"png", nullptr};

void* readTexture(std::unique_ptr<BasicIO> stream)
{
    return loadPngTexture(*stream);
}

} // namespace

Loader_GL_PNG::Loader_GL_PNG() : StreamLoader(TKAL::kPictureResource, kPngExtensions, readTexture) {}

void Loader_GL_PNG::free(void* resource)
{
    delete static_cast<GL_Texture*>(resource);
}

GL_Texture* loadPngTexture(BasicIO& stream)
{
    // The pixmap is local and freed on return; the texture keeps what glTexImage2D copied.
    Pixmap pixmap;
    // A packed picture that failed while read may still decode, from wrong
    // bytes.
    if (!decodePng(pixmap, stream) || !stream.isOpen())
        return nullptr;
    // uploadTexture gives 0 for format 0, so a 1-bit picture still yields a texture object, with
    // name 0.
    const uint32_t name = uploadTexture(pixmap.m_format, pixmap.m_width, pixmap.m_height, pixmap.m_pixels);
    return new GL_Texture(name, uint32_t(pixmap.m_width), uint32_t(pixmap.m_height), false);
}
