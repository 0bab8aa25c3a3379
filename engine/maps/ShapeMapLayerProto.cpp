/*
 * Registers the script prototype of ShapeMapLayer. The constructor gives its name, class and item
 * flags, editor icon and type id. declareAttributes binds attributes to the layer's current-shape
 * getters and setters, and resolveSymbols hands the flags and label controllers their symbol
 * folders. The controllers hold member-function pointers rather than a layer, so one instance of
 * each serves every layer item.
 */
#include "engine/maps/ShapeMapLayerProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Token.h"
#include "bindings/SharedController.h"

namespace G2 {

namespace {

constexpr uint32_t kClassFlags = TollbeckScript::PROTO_ONE_PER_SUBTREE;
constexpr uint32_t kItemFlags = 0x15;
constexpr uint32_t kReadOnly = 0x1;

using L = ShapeMapLayer;
using FlagsController = TollbeckScript::AC_Method_Token_Flags<&L::setShapeFlags, &L::shapeFlags>;
using LabelController = TollbeckScript::AC_Method_Token_Enum<&L::setShapeLabel, &L::shapeLabel>;

} // namespace

ShapeMapLayer::Proto::Proto()
    : LayerKindProto("ShapeMapLayer", kClassFlags, kItemFlags, ":rectangle", SHAPE_LAYER_TYPE_ID)
{
}

void ShapeMapLayer::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // These are function-local statics, created on the first call and then shared by every item of
    // this prototype.
    static AC_Method_Scalar_RO<&L::selected> selected("Number");
    static AC_Method_Scalar_RO<&L::shapeType> type("Number");
    static AC_Method_Scalar<&L::setShapeSensor, &L::shapeSensor> sensor("Bool");
    static AC_Method_Scalar<&L::setShapePortal, &L::shapePortal> portal("Bool");
    static AC_Method_Scalar<&L::setShapeWater, &L::shapeWater> water("Bool");
    static AC_Method_Scalar<&L::setShapeField, &L::shapeField> field("Bool");
    static AC_Method_Scalar<&L::setShapeDensity, &L::shapeDensity> density("Number");
    static AC_Method_Scalar<&L::setShapeFriction, &L::shapeFriction> friction("Number");
    static AC_Method_Scalar<&L::setShapeRestitution, &L::shapeRestitution> restitution("Number");
    addAttribute("current shape", nullptr, 0, nullptr);
    // selected and type have only getters, so they also carry the read-only bit 0x1 next to
    // ATTR_NOT_SAVED.
    addAttribute("selected", &selected, ATTR_NOT_SAVED | kReadOnly, nullptr);
    addAttribute("type", &type, ATTR_NOT_SAVED | kReadOnly, nullptr);
    // flags and label use the shared instances, the same ones that resolveSymbols configures, so
    // the enumerations it finds are the ones these attributes use.
    addAttribute("flags", &TollbeckScript::sharedController<FlagsController>(), ATTR_NOT_SAVED, nullptr);
    addAttribute("label", &TollbeckScript::sharedController<LabelController>(), ATTR_NOT_SAVED, nullptr);
    addAttribute("sensor", &sensor, ATTR_NOT_SAVED, nullptr);
    addAttribute("portal", &portal, ATTR_NOT_SAVED, nullptr);
    addAttribute("water", &water, ATTR_NOT_SAVED, nullptr);
    addAttribute("field", &field, ATTR_NOT_SAVED, nullptr);
    addAttribute("density", &density, ATTR_NOT_SAVED, nullptr);
    addAttribute("friction", &friction, ATTR_NOT_SAVED, nullptr);
    addAttribute("restitution", &restitution, ATTR_NOT_SAVED, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

void ShapeMapLayer::Proto::resolveSymbols(TollbeckScript::Item& item)
{
    // Runs per item; the flags controller is pointed at the MAP_FLAGS symbols and the label
    // controller at the LABELS symbols.
    TollbeckScript::sharedController<FlagsController>().findEnumeration(item, TollbeckScript::symbols::MAP_FLAGS);
    TollbeckScript::sharedController<LabelController>().findEnumeration(item, TollbeckScript::symbols::LABELS);
}

} // namespace G2
