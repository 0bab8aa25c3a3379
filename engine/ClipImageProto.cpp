#include "engine/ClipImageProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "script/Item.h"

namespace G2 {

namespace {
constexpr uint32_t kIndexEntryFlags = 2;
} // namespace

ClipImage::Proto::Proto(TKAL::Display* display)
    : StoredImageItemProto("ClipImage", TollbeckScript::PROTO_HIDDEN, display)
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
    addStoredItemFlags();
    addAttribute("__index__", &index, kIndexEntryFlags, nullptr);
    addAttribute("mfilter", &mfilter, 0, nullptr);
    addAttribute("resource", &resource, 0, nullptr);
    addAttribute("clip", &clip, 0, nullptr);
    addAttribute("org", &org, 0, nullptr);
}

TKAL::ImageItem* ClipImage::Proto::newObject(TKAL::Display* display)
{
    return new ClipImage(display);
}

} // namespace G2
