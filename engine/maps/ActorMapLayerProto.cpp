/*
 * Registers the editor prototype of actor layers: the constructor names the kind, and
 * declareAttributes binds script attributes to the layer's current-entry accessors. The label and
 * scenes controllers are shared instances, so the enumerations that resolveSymbols finds for them
 * are the ones the attributes use.
 */
#include "engine/maps/ActorMapLayerProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Token.h"
#include "bindings/SharedController.h"

namespace G2 {

namespace {

constexpr uint32_t kItemFlags = 0x1f;
// Read-only bit, combined with ATTR_NOT_SAVED for "Z" and "selected".
constexpr uint32_t kReadOnly = 0x1;

using L = ActorMapLayer;
using LabelController = TollbeckScript::AC_Method_Token_Enum<&L::setEntryLabel, &L::entryLabel>;
using ScenesController = TollbeckScript::AC_Method_Token_Flags<&L::setEntryScenes, &L::entryScenes>;

} // namespace

ActorMapLayer::Proto::Proto() : LayerKindProto("ActorMapLayer", 0, kItemFlags, ":personal", ACTOR_LAYER_TYPE_ID) {}

void ActorMapLayer::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Function-local statics, so each controller is created once and reused on every call.
    static AC_Method_Scalar_RO<&L::selected> selected("Number");
    static AC_Method_Scalar<&L::setEntryEasy, &L::entryEasy> easy("Bool");
    static AC_Method_Scalar<&L::setEntryHard, &L::entryHard> hard("Bool");
    addAttribute("position", &layerPositionController(), ATTR_NOT_SAVED, nullptr);
    addAttribute("Z", &layerZController(), ATTR_NOT_SAVED | kReadOnly, nullptr);
    // Entry with a null controller, followed by the attributes that act on the current entry.
    addAttribute("current actor", nullptr, 0, nullptr);
    addAttribute("selected", &selected, ATTR_NOT_SAVED | kReadOnly, nullptr);
    addAttribute("label", &TollbeckScript::sharedController<LabelController>(), ATTR_NOT_SAVED, nullptr);
    addAttribute("scenes", &TollbeckScript::sharedController<ScenesController>(), ATTR_NOT_SAVED, nullptr);
    addAttribute("easy", &easy, ATTR_NOT_SAVED, nullptr);
    addAttribute("hard", &hard, ATTR_NOT_SAVED, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

void ActorMapLayer::Proto::resolveSymbols(TollbeckScript::Item& item)
{
    // Binds the "Labels" and "Scenes" symbol folders to the same shared controllers the attributes
    // use, so label and scene tokens are read and written through those folders.
    TollbeckScript::sharedController<LabelController>().findEnumeration(item, TollbeckScript::symbols::LABELS);
    TollbeckScript::sharedController<ScenesController>().findEnumeration(item, TollbeckScript::symbols::SCENES);
}

} // namespace G2
