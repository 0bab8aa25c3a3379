/*
 * Builds the script prototype for path layers, with its name, flags, editor icon and type id. It
 * declares a group of unsaved attributes bound to the layer's current-node accessors. It also
 * links the flags attribute to the map-flags symbols.
 */
#include "engine/maps/PathMapLayerProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Token.h"
#include "bindings/SharedController.h"

namespace G2 {

namespace {

constexpr uint32_t kClassFlags = TollbeckScript::PROTO_ONE_PER_SUBTREE;
constexpr uint32_t kItemFlags = 0x15;
constexpr uint32_t kReadOnly = 0x1;

using L = PathMapLayer;
using FlagsController = TollbeckScript::AC_Method_Token_Flags<&L::setNodeFlags, &L::nodeFlags>;

} // namespace

PathMapLayer::Proto::Proto() : LayerKindProto("PathMapLayer", kClassFlags, kItemFlags, ":chain", PATH_LAYER_TYPE_ID) {}

void PathMapLayer::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // These are function-local statics, built once, so the addresses handed to addAttribute stay
    // valid across calls.
    static AC_Method_Scalar_RO<&L::selected> selected("Number");
    static AC_Method_Vector<int, 2, &L::setNodePos, &L::nodePos> position("Vector");
    addAttribute("current node", nullptr, 0, nullptr);
    addAttribute("selected", &selected, ATTR_NOT_SAVED | kReadOnly, nullptr);
    addAttribute("position", &position, ATTR_NOT_SAVED, nullptr);
    addAttribute("flags", &TollbeckScript::sharedController<FlagsController>(), ATTR_NOT_SAVED, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

void PathMapLayer::Proto::resolveSymbols(TollbeckScript::Item& item)
{
    // This is called with the same shared controller type that backs the "flags" attribute, so
    // that attribute is resolved against the MAP_FLAGS symbols.
    TollbeckScript::sharedController<FlagsController>().findEnumeration(item, TollbeckScript::symbols::MAP_FLAGS);
}

} // namespace G2
