#include "engine/SmartTransImageProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Reference.h"

namespace G2 {

SmartTransImage::Proto::Proto(TKAL::Display* display)
    : StoredImageProtoOf("TransformImage", 0, display)
{
}

void SmartTransImage::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using Item = SmartTransImage;
    static AC_Method_Reference<&Item::setBaseImage, &Item::baseImage> base("Image");
    static AC_Method_Vector<int, 2, &TKAL::ImageItem::setOrg, &TKAL::ImageItem::getOrg> org("Vector");
    static AC_Method_Vector<double, 2, &Item::setScale, &Item::getScale> scale("Vector");
    static AC_Method_Scalar<&Item::setRotation, &Item::rotation> rotation("Number");
    declareStoredItem();
    addAttribute("image_base", &base, 0, nullptr);
    addAttribute("org", &org, 0, nullptr);
    addAttribute("scale", &scale, 0, nullptr);
    addAttribute("rotation", &rotation, 0, nullptr);
}

} // namespace G2
