#include "engine/GradientImageItemProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"

namespace G2 {

namespace {
constexpr auto kGetSize = static_cast<void (GradientImageItem::*)(int*)>(&GradientImageItem::getSize);
} // namespace

GradientImageItem::Proto::Proto(TKAL::Display* display)
    : StoredImageProtoOf("GradientImage", 0, display)
{
}

void GradientImageItem::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using Item = GradientImageItem;
    static AC_Method_Scalar<&Item::setModel, &Item::model> model("Enum", "lineal=0; radial=1; flat=2");
    static AC_Method_Vector<int, 2, &TKAL::ImageItem::setOrg, &TKAL::ImageItem::getOrg> org("Vector");
    static AC_Method_Vector<int, 2, &Item::setSize, kGetSize> size("Vector");
    static AC_Method_Scalar<&Item::setColor, &Item::color> color("Color");
    static AC_Method_Scalar<&Item::setDispersion, &Item::dispersion> dispersion("Number");
    static AC_Method_Vector<float, 4, &Item::setCornersUp, &Item::getCornersUp> cornersUp("Vector");
    static AC_Method_Vector<float, 4, &Item::setCornersDown, &Item::getCornersDown> cornersDown("Vector");
    declareStoredItem();
    addAttribute("model", &model, 0, nullptr);
    addAttribute("org", &org, 0, nullptr);
    addAttribute("size", &size, 0, nullptr);
    addAttribute("color", &color, 0, nullptr);
    addAttribute("dispersion", &dispersion, 0, nullptr);
    addAttribute("corners_up", &cornersUp, 0, nullptr);
    addAttribute("corners_dn", &cornersDown, 0, nullptr);
}

} // namespace G2
