/*
 * Holds the shared code of the drawing interfaces. The type tags place resources, images, frames,
 * fonts and image items in the script type tree. A process-wide counter is bumped whenever a
 * Resource or ImageItem is constructed, and the optional virtuals get their default bodies here.
 * Font::fitLine wraps fitText so that each line break takes some input. TransImage::setSource
 * walks the source chain to refuse cycles.
 */
#include <atomic>
#include <type_traits>

#include "platform/Canvas.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Image.h"
#include "foundation/UniqueId.h"
#include "platform/ImageItem.h"
#include "foundation/TypeTag.h"

namespace TKAL {

namespace {

// Relaxed atomic: only the count matters, not its ordering against other memory; as a uint32_t it
// wraps after 2^32 changes.
std::atomic<uint32_t> g_resource_changes{0};

} // namespace

uint32_t resourceChangeCount()
{
    return g_resource_changes.load(std::memory_order_relaxed);
}

void noteResourceChange()
{
    g_resource_changes.fetch_add(1, std::memory_order_relaxed);
}

DEFINE_TYPE_TAG(Resource, TollbeckScript::Scriptable, "Resource")
DEFINE_TYPE_TAG(Image, Resource, "Image")
DEFINE_TYPE_TAG(TransImage, Image, "TransImage")
DEFINE_TYPE_TAG(GradientImage, Image, "GradientImage")
DEFINE_TYPE_TAG(ImageItem, TollbeckScript::Scriptable, "ImageItem")
DEFINE_TYPE_TAG(Frame, Resource, "Frame")
DEFINE_TYPE_TAG(PFrame, Frame, "PFrame")
DEFINE_TYPE_TAG(Font, Resource, "Font")

void registerDrawingTypeTags()
{
    // Listed parents before children, for example Resource before Image before TransImage.
    Resource::staticTypeTag();
    Image::staticTypeTag();
    TransImage::staticTypeTag();
    GradientImage::staticTypeTag();
    ImageItem::staticTypeTag();
    Frame::staticTypeTag();
    PFrame::staticTypeTag();
    Font::staticTypeTag();
}

Resource::Resource()
{
    noteResourceChange();
}

void Resource::reservedHook() {}

namespace {

template <typename Unit>
int fitTakingOne(Font& font, int width, const Unit*& text, int& length)
{
    // The fit took nothing: the first unit goes on the line by itself.
    width += font.advance(static_cast<std::make_unsigned_t<Unit>>(*text));
    ++text;
    --length;
    return width;
}

} // namespace

int Font::fitLine(int maxWidth, const char*& text, int& length, int& height)
{
    const char* start = text;
    const int width = fitText(maxWidth, text, length, height);
    // The single-unit fallback runs only when fitText moved nothing and input remains. For
    // example, a first glyph 8 wide against maxWidth 5 is taken alone and its 8 is added to
    // fitText's width, so the line may exceed maxWidth.
    return text == start && text && length > 0 ? fitTakingOne(*this, width, text, length) : width;
}

int Font::fitLine16(int maxWidth, const uint16_t*& text, int& length, int& height)
{
    const uint16_t* start = text;
    const int width = fitText16(maxWidth, text, length, height);
    return text == start && text && length > 0 ? fitTakingOne(*this, width, text, length) : width;
}

void* Image::getPixmap()
{
    return nullptr;
}

void Image::reload(int) {}

const char* Image::textureName()
{
    return "";
}

GL_Texture* TransImage::getTexture(Rect* source)
{
    return m_source ? m_source->getTexture(source) : nullptr;
}

void TransImage::setTexture(GL_Texture*, const Rect*, bool) {}

bool TransImage::setSource(Image* source)
{
    // No chain holds a loop (each link was checked when it was made), so
    // this walk ends.
    for (Image* link = source; link; ) {
        if (link == this)
            return false;
        // An image that is not a TransImage ends the chain, since only TransImage links have a
        // source.
        TransImage* trans = TollbeckScript::tagCast<TransImage>(link);
        link = trans ? trans->source() : nullptr;
    }
    m_source = source;
    return true;
}

GL_Texture* GradientImage::getTexture(Rect*)
{
    return nullptr;
}

void GradientImage::setTexture(GL_Texture*, const Rect*, bool) {}

// The id comes from newUniqueId at construction; setId may replace it later.
ImageItem::ImageItem() : m_id(newUniqueId())
{
    noteResourceChange();
}

void ImageItem::getSize(int& w, int& h)
{
    Image* current = image();
    if (!current) {
        w = 16;
        h = 16;
        return;
    }
    current->getSize(w, h);
}

void* PFrame::getPixmap()
{
    return nullptr;
}

Canvas::~Canvas() = default;

void Canvas::setDrawMode(int) {}

void Canvas::drawTransformedRect() {}

Display::~Display() = default;

int Display::listModes(VideoMode*, int)
{
    return 0;
}

DisplayEffect::~DisplayEffect() = default;

} // namespace TKAL
