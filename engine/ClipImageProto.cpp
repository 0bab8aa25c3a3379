#include "engine/ClipImageProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "script/Item.h"

namespace G2 {

ClipImage::Proto::Proto(TKAL::Display* display)
    : StoredImageProtoOf("ClipImage", TollbeckScript::PROTO_HIDDEN, display)
{
}

void ClipImage::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Method_Scalar<&ClipImage::setMFilter, &ClipImage::mFilter> mfilter("Bool");
    static AC_Method_Scalar<&ClipImage::setResource, &ClipImage::resource> resource("Number");
    static AC_Method_Vector<int, 4, &ClipImage::setClip, &ClipImage::getClip> clip("Vector");
    static AC_Method_Vector<int, 2, &TKAL::ImageItem::setOrg, &TKAL::ImageItem::getOrg> org("Vector");
    declareStoredItem();
    addAttribute("mfilter", &mfilter, 0, nullptr);
    addAttribute("resource", &resource, 0, nullptr);
    addAttribute("clip", &clip, 0, nullptr);
    addAttribute("org", &org, 0, nullptr);
}

} // namespace G2
