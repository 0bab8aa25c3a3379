/*
 * Binds MapStack to the script data as the prototype "MapStack". declareAttributes exposes the
 * stack's accessors and fields as named attributes, create attaches a new stack to each item, and
 * destroy detaches it and deletes it. Both the "file" attribute and loadFile go through setPath,
 * so the map file is read whenever the path changes; saveExtra writes a modified stack back with
 * saveFile. The title is the only text exchanged for translation, and only under flag 0. The
 * item's children are the prototypes derived from "MapLayer", without the base itself.
 */
#include "engine/maps/MapStackProto.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Token.h"
#include "bindings/SharedController.h"
#include "engine/GlobalSignal.h"
#include "engine/maps/MapLayerProto.h"
#include "foundation/Properties.h"
#include "foundation/XLog2.h"
#include "platform/Frame.h"
#include "platform/ImageItem.h"
#include "script/FSContext.h"
#include "script/Item.h"

namespace G2 {

namespace {

constexpr uint32_t kClassFlags = 0x20;
constexpr uint32_t kItemFlags = 0x1f;
// These bits are ORed with ATTR_NOT_SAVED into the attribute flags below: "uid" is the only
// attribute that gets kReadOnly, and "ltitle" the only one that gets kSavedText.
constexpr uint32_t kReadOnly = 0x1;
constexpr uint32_t kSavedText = 0x2;
// The parameters of the "file" attribute's editor; fileHint looks up its keys through the
// attribute controller's render().
constexpr const char* kFileParameters = "filter=\"Mapas (*.mst)\"; title=\"Archivo de mapa de nivel\"";

using LabelController = TollbeckScript::AC_Method_Token_Enum<&MapStack::setLevelLabel, &MapStack::levelLabel>;

// Every hook below checks this result for null before it touches the stack.
MapStack* stackOf(const TollbeckScript::Item& item)
{
    return TollbeckScript::tagCast<MapStack>(item.object());
}

// A path that names a file, not the placeholder of a stack without one.
bool namesFile(const char* path)
{
    // For example, null, "" and "?" all answer false and "a.mst" answers true, so saveExtra never
    // writes a stack that has no path.
    return path && *path && std::string(path) != "?";
}

} // namespace

MapStack::Proto::Proto() : Prototype("MapStack", nullptr, kClassFlags) {}

void MapStack::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // The controllers are function-local statics, built on the first call and shared by every
    // item; their addresses are handed to addAttribute, and static storage keeps them valid after
    // this call returns.
    static AC_Method_Scalar<&MapStack::setPath, &MapStack::getPath> file("File", kFileParameters);
    static AC_Member_Scalar<&MapStack::m_level_num> levelNum("Number");
    // The limits are bound through MapLayer's own setLimits/getLimits as a vector of four ints.
    static AC_Method_Vector<int, 4, &MapLayer::setLimits, &MapLayer::getLimits> limits("Vector");
    static AC_Method_Scalar<&MapStack::setRandSeed, &MapStack::randSeed> randSeed("Number");
    static AC_Method_Scalar_RO<&MapStack::uidStr> uid("Number");
    static AC_Method_Scalar<&MapStack::setTitle, &MapStack::title> title("Number");
    static AC_Method_Scalar<&MapStack::setTitleData, &MapStack::titleData> titleData("Number");
    static AC_Method_Scalar<&MapStack::setPlayable, &MapStack::isPlayable> playable("Bool");
    static AC_Method_Scalar<&MapStack::setRecordable, &MapStack::isRecordable> recordable("Bool");
    static AC_Method_Scalar<&MapStack::setGoal, &MapStack::goal> goal("Number");
    static AC_Member_Reference<&MapStack::m_signal> signal("Signal");
    static AC_Member_Reference<&MapStack::m_frame> frame("Frame");
    static AC_Member_Reference<&MapStack::m_exterior> exterior("Image");
    static AC_Member_Scalar<&MapStack::m_exterior_color> exteriorColor("Color");
    static AC_Member_Scalar<&MapStack::m_border> border("Number");
    addItemFlags(kItemFlags);
    addAttribute("file", &file, 0, nullptr);
    // The label attribute uses the shared LabelController rather than a local static; create looks
    // up the LABELS enumeration on that same controller.
    addAttribute("label", &TollbeckScript::sharedController<LabelController>(), 0, nullptr);
    addAttribute("level_num", &levelNum, 0, nullptr);
    // None of limits, rand_seed, uid and title is saved with the item. The title's text is saved
    // through "ltitle" instead, which holds every language, and the seed is stored in the map
    // file.
    addAttribute("limits", &limits, ATTR_NOT_SAVED, nullptr);
    addAttribute("rand_seed", &randSeed, ATTR_NOT_SAVED, nullptr);
    addAttribute("uid", &uid, ATTR_NOT_SAVED | kReadOnly, nullptr);
    addAttribute("title", &title, ATTR_NOT_SAVED, nullptr);
    addAttribute("ltitle", &titleData, kSavedText, nullptr);
    addAttribute("playable", &playable, 0, nullptr);
    addAttribute("recordable", &recordable, 0, nullptr);
    addAttribute("goal", &goal, 0, nullptr);
    addAttribute("signal(SEND)", &signal, 0, nullptr);
    addAttribute("frame", &frame, 0, nullptr);
    addAttribute("exterior", &exterior, 0, nullptr);
    addAttribute("exterior_color", &exteriorColor, 0, nullptr);
    addAttribute("border", &border, 0, nullptr);
}

const char* MapStack::Proto::editorIcon(const TollbeckScript::Item*) const { return ":stage"; }

void MapStack::Proto::childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out)
{
    std::vector<TollbeckScript::Prototype*> derived;
    // The prototypes are collected into a local vector first, so that out receives only the
    // filtered prototypes and keeps whatever it already held.
    listDerived("MapLayer", derived, &item);
    // The base is no kind of layer of its own.
    for (TollbeckScript::Prototype* prototype : derived) {
        if (prototype != &mapLayerPrototype())
            out.push_back(prototype);
    }
}

bool MapStack::Proto::create(TollbeckScript::Item& item)
{
    // The enumeration is looked up before the stack is attached. The stack gets a null image
    // store, so its layers resolve through the default store.
    TollbeckScript::sharedController<LabelController>().findEnumeration(item, TollbeckScript::symbols::LABELS);
    item.attachObject(new MapStack(nullptr));
    return true;
}

void MapStack::Proto::destroy(TollbeckScript::Item& item)
{
    // The unique_ptr deletes the stack when the function returns, after notifyMapLayerDeleted has
    // been given a pointer that is still alive; a null result notifies nothing.
    std::unique_ptr<MapStack> stack(TollbeckScript::tagCast<MapStack>(item.detachObjects()));
    if (stack)
        notifyMapLayerDeleted(stack.get());
}

void MapStack::Proto::edit(TollbeckScript::Item& item)
{
    if (MapStack* stack = stackOf(item))
        editMapLayerInGame(stack);
}

const char* MapStack::Proto::fileHint(const char* key) const
{
    const TollbeckScript::AttributeController* file = attributeController(findAttribute("file"));
    // A missing file controller, a null key or an unknown key all give "".
    const Property* parameter = file && key ? file->render().find(key) : nullptr;
    return parameter ? parameter->value().c_str() : "";
}

bool MapStack::Proto::loadFile(TollbeckScript::Item& item, const char* path)
{
    // The answer is true whether or not a stack exists and whether or not the file could be read;
    // a read that fails shows only in the stack's fileDamaged().
    if (MapStack* stack = stackOf(item))
        stack->setPath(path);
    return true;
}

void MapStack::Proto::collectFiles(TollbeckScript::Item& item, std::vector<std::string>& out)
{
    if (MapStack* stack = stackOf(item))
        out.push_back(stack->getPath());
}

std::unique_ptr<Properties> MapStack::Proto::exportTexts(TollbeckScript::Item& item, int32_t flag)
{
    MapStack* stack = stackOf(item);
    // Any flag other than 0, and any item without a stack, answers null. Otherwise the properties
    // come from the title's LangText, with one child per language.
    if (flag != 0 || !stack)
        return nullptr;
    return stack->m_title.toProperties();
}

void MapStack::Proto::importTexts(TollbeckScript::Item& item, int32_t flag, const Property& node)
{
    // This mirrors exportTexts: only flag 0 with a stack replaces the title.
    if (MapStack* stack = stackOf(item); stack && flag == 0)
        stack->m_title.setFromProperty(node);
}

bool MapStack::Proto::loadExtra(TollbeckScript::Item& item, const Properties& node, TollbeckScript::FSContext* context)
{
    // Without a context the node is dropped and true is still answered; with a context, the node's
    // load is deferred to it.
    if (context)
        context->deferLoad(&item, node);
    return true;
}

bool MapStack::Proto::saveExtra(TollbeckScript::Item& item, Properties&, TollbeckScript::FSContext* context)
{
    MapStack* stack = stackOf(item);
    // Each skip answers true: an unchanged stack, an item that the context reports as loaded from
    // its file, or a path that names no file.
    if (!stack || !stack->isModified() || item.isFileLoaded(context) || !namesFile(stack->getPath()))
        return true;
    if (!stack->saveFile(stack->getPath())) {
        globalLog().log(LogLevel::Error, "MapStack: could not save '%s'", stack->getPath());
        if (context)
            context->noteWriteFailure(stack->getPath());
    }
    // A failed save still answers true, so the failure reaches the caller only through the log and
    // noteWriteFailure.
    return true;
}

} // namespace G2
