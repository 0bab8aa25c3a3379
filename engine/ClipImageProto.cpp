#include "engine/ClipImageProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "engine/ImageStore.h"
#include "platform/gl/GL_Display.h"
#include "script/Item.h"

namespace G2 {

namespace {
constexpr uint32_t kClipImageItemFlags = 0x15;
constexpr uint32_t kIndexEntryFlags = 2;
} // namespace

ClipImage::Proto::Proto(TKAL::Display* display)
    : Prototype("ClipImage", &imagePrototype(), TollbeckScript::PROTO_HIDDEN), m_display(display)
{
}

void ClipImage::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Method_Scalar<&TKAL::ImageItem::setId, &TKAL::ImageItem::id> index("Number");
    static AC_Method_Scalar<&ClipImage::setMFilter, &ClipImage::mFilter> mfilter("Bool");
    static AC_Method_Scalar<&ClipImage::setResource, &ClipImage::resource> resource("Number");
    static AC_Method_Vector<int, 4, &ClipImage::setClip, &ClipImage::getClip> clip("Vector");
    static AC_Method_Vector<int, 2, &TKAL::ImageItem::setOrg, &TKAL::ImageItem::getOrg> org("Vector");
    addItemFlags(kClipImageItemFlags);
    addAttribute("__index__", &index, kIndexEntryFlags, nullptr);
    addAttribute("mfilter", &mfilter, 0, nullptr);
    addAttribute("resource", &resource, 0, nullptr);
    addAttribute("clip", &clip, 0, nullptr);
    addAttribute("org", &org, 0, nullptr);
}

bool ClipImage::Proto::create(TollbeckScript::Item& item)
{
    TKAL::Display* display = m_display ? m_display : currentGLDisplay();
    attachStoredImageItem(item, new ClipImage(display), defaultImageStore());
    return true;
}

void ClipImage::Proto::destroy(TollbeckScript::Item& item)
{
    destroyStoredImageItem(item, defaultImageStore());
}

} // namespace G2
