/*
 * ClipImage owns an image made by the display and holds one cache reference on the texture set
 * into it. setResource trades that reference for a new surface, and setClip sets the same surface
 * again with a new source rectangle. The destructor deletes the image before giving the surface
 * back. Each setTexture passes m_mfilter.
 */
#include "platform/media/ClipImage.h"

#include <string>

#include "foundation/ResourceCache.h"
#include "foundation/TypeTag.h"
#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/ResourceClasses.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/Truncation.h"

namespace G2 {

DEFINE_TYPE_TAG(ClipImage, TKAL::ImageItem, "ClipImage")

ClipImage::ClipImage(TKAL::Display* display)
    : OwnedImageItem(display ? display->newImage(nullptr, nullptr) : nullptr)
{
}

ClipImage::~ClipImage()
{
    // Read before the reset, since surface() reaches the texture only through the image.
    GL_Texture* held = surface();
    m_image.reset();
    RCache* cache = globalResourceCache();
    if (held && cache)
        cache->release(held);
}

GL_Texture* ClipImage::surface() const
{
    return m_image ? m_image->getTexture(nullptr) : nullptr;
}

void ClipImage::setResource(const char* name)
{
    if (!m_image)
        return;
    RCache* cache = globalResourceCache();
    if (GL_Texture* old = surface(); old && cache)
        cache->release(old);
    GL_Texture* fresh = nullptr;
    if (cache) {
        int32_t status = RCache::NOT_LOADED;
        fresh = static_cast<GL_Texture*>(cache->get(TKAL::kPictureResource, name ? name : "", &status));
    }
    TKAL::Rect clip{0, 0, 0, 0};
    m_image->getTexture(&clip);
    // An empty clip takes the surface's size: a 256 x 128 texture gives {0, 0, 256, 128}, with
    // sizes above 32767 saturating.
    if (clip.w == 0 || clip.h == 0) {
        uint32_t width = 0, height = 0;
        textureSize(fresh, width, height);
        clip = TKAL::Rect{0, 0, truncToInt16(width), truncToInt16(height)};
    }
    m_image->setTexture(fresh, &clip, m_mfilter);
}

const char* ClipImage::resource() const
{
    static std::string name;
    // Cleared on each call; a failed lookup also leaves "".
    name.clear();
    RCache* cache = globalResourceCache();
    if (GL_Texture* held = surface(); held && cache && !cache->nameOf(held, name))
        name.clear();
    return name.c_str();
}

void ClipImage::setClip(const int clip[4])
{
    if (!m_image)
        return;
    // Out-of-range values saturate rather than wrap: the image cuts them to
    // the surface either way.
    const TKAL::Rect source{truncToInt16(clip[0]), truncToInt16(clip[1]), truncToInt16(clip[2]),
                            truncToInt16(clip[3])};
    m_image->setTexture(surface(), &source, m_mfilter);
}

void ClipImage::getClip(int clip[4])
{
    TKAL::Rect source{0, 0, 0, 0};
    // Without an image the answer is all zeros.
    if (m_image)
        m_image->getTexture(&source);
    clip[0] = source.x;
    clip[1] = source.y;
    clip[2] = source.w;
    clip[3] = source.h;
}

void registerClipImageTypeTags()
{
    // Calling staticTypeTag is what registers the tag.
    ClipImage::staticTypeTag();
}

} // namespace G2
