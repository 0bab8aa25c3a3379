/*
 * Builds the script prototype of the image layer kind: the constructor passes the kind's name,
 * flags, icon and type id to LayerKindProto, and declareAttributes binds each attribute name to an
 * ImageMapLayer accessor pair through a controller. Most element attributes read and write
 * whatever element setCurrent last chose. They carry ATTR_NOT_SAVED because the elements are
 * stored in the map record instead.
 */
#include "engine/maps/ImageMapLayerProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"

namespace G2 {

namespace {
constexpr uint32_t kItemFlags = 0x1f;
// Added to the flags of "Z" and "index"; "index" is also bound with a controller that takes only a
// getter.
constexpr uint32_t kReadOnly = 0x1;
} // namespace

ImageMapLayer::Proto::Proto() : LayerKindProto("ImageMapLayer", 0, kItemFlags, ":image", IMAGE_LAYER_TYPE_ID) {}

void ImageMapLayer::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using L = ImageMapLayer;
    // Each controller is a function-local static, built on the first call and reused by later
    // ones. Where a second string is given, it sets the value's step and range.
    static AC_Method_Vector<float, 2, &L::setScrollVel, &L::getScrollVel> scroll("Vector");
    static AC_Method_Scalar_RO<&L::current> index("Number");
    static AC_Method_Scalar<&L::setElementSelected, &L::elementSelected> selected("Bool");
    static AC_Method_Vector<short, 2, &L::setElementPosition, &L::getElementPosition> pos("VectorPad");
    // The angle is in turns, so -1 to 1 covers a full turn either way.
    static AC_Method_Scalar<&L::setElementAngle, &L::elementAngle> angle("NumberPad", "step=0.01; min=-1; max=1");
    static AC_Method_Vector<float, 2, &L::setElementScale, &L::getElementScale> scale(
        "VectorPad", "step=0.1; min=-5000; max=5000");
    static AC_Method_Vector<float, 2, &L::setElementTile, &L::getElementTile> tile("Vector");
    static AC_Method_Scalar<&L::setElementFixedOrg, &L::elementFixedOrg> fixorg("Bool");
    static AC_Method_Scalar<&L::setElementAlpha, &L::elementAlpha> alpha("NumberPad", "step=0.01; min=0; max=1");
    static AC_Method_Scalar<&L::setElementFilter, &L::elementFilter> filter("Color");
    static AC_Method_Scalar<&L::setElementVeil, &L::elementVeil> veil("Color");
    // Position and Z use controllers shared with other layer kinds. scroll_v is the only attribute
    // with a controller that lacks ATTR_NOT_SAVED.
    addAttribute("position", &layerPositionController(), ATTR_NOT_SAVED, nullptr);
    addAttribute("scroll_v", &scroll, 0, nullptr);
    addAttribute("Z", &layerZController(), ATTR_NOT_SAVED | kReadOnly, nullptr);
    // An entry with a null controller heads the group "current image"; the unnamed null entry at
    // the end follows its last member.
    addAttribute("current image", nullptr, 0, nullptr);
    addAttribute("index", &index, ATTR_NOT_SAVED | kReadOnly, nullptr);
    addAttribute("selected", &selected, ATTR_NOT_SAVED, nullptr);
    addAttribute("pos", &pos, ATTR_NOT_SAVED, nullptr);
    addAttribute("angle", &angle, ATTR_NOT_SAVED, nullptr);
    addAttribute("scale", &scale, ATTR_NOT_SAVED, nullptr);
    addAttribute("tile", &tile, ATTR_NOT_SAVED, nullptr);
    addAttribute("fixorg", &fixorg, ATTR_NOT_SAVED, nullptr);
    addAttribute("alpha", &alpha, ATTR_NOT_SAVED, nullptr);
    // The tint and veil setters change every selected element, not only the current one.
    addAttribute("filtro", &filter, ATTR_NOT_SAVED, nullptr);
    addAttribute("veladura", &veil, ATTR_NOT_SAVED, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

} // namespace G2
