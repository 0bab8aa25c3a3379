#include "ui/WidgetProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Reference.h"
#include "engine/Game.h"
#include "platform/Frame.h"
#include "script/Item.h"
#include "script/Machine.h"

namespace G2 {

namespace {

using TollbeckScript::Item;

constexpr const char* kWidgetPrototype = "Widget";
// Item flags of every widget item.
constexpr uint32_t kWidgetItemFlags = 0x1f;

// Entry flags of the rows, as editors read them.
constexpr uint32_t kRowStyle = 0x10;
constexpr uint32_t kRowPad = 0x30;
constexpr uint32_t kRowReadOnly = 0x20;

bool isWidgetItem(const Item* item)
{
    return item && item->prototype().isA(kWidgetPrototype);
}

// Releases, depth first through the widget items, every child item that is
// not a widget item and that nothing else holds: the widget's deletion
// would otherwise only unlink those children's objects from their items.
void releaseNonWidgetChildren(Item& item)
{
    for (int32_t i = item.childCount() - 1; i >= 0; --i) {
        Item* child = item.child(i);
        if (isWidgetItem(child)) {
            releaseNonWidgetChildren(*child);
        } else if (child->referenceCount() == 0) {
            item.removeChild(child);
            child->release();
        }
    }
}

} // namespace

Widget::Proto::Proto() : Proto(kWidgetPrototype, nullptr, 0)
{
}

Widget::Proto::Proto(const char* name, TollbeckScript::Prototype* parent, uint32_t classFlags)
    : TollbeckScript::Prototype(name, parent, classFlags)
{
}

void Widget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Method_Vector<int, 2, &Widget::setHintPos, &Widget::getHintPos> pos("VectorPad");
    static AC_Method_Vector<int, 2, &Widget::setHintSize, &Widget::getHintSize> size("VectorPad");
    static AC_Method_Reference<&Widget::setFocusFrame, &Widget::focusFrame> focusFrame("Frame");
    static AC_Method_Reference<&Widget::setStyle, &Widget::style> style("Frame");
    static AC_Method_Scalar<&Widget::setStyleSteps, &Widget::styleSteps> styleSteps("Number");
    static AC_Method_Scalar<&Widget::setAlign, &Widget::align> align("Enum", "center=0; start=1; end=2; none=3");
    static AC_Method_Scalar<&Widget::setExpand, &Widget::expand> expand("Enum",
                                                                        "none=0; horizontal=1; vertical=2; both=3");
    static AC_Method_Scalar<&Widget::setBorder, &Widget::border> border("NumberPad", "step=1; min=0; max=1000");
    static AC_Method_Scalar<&Widget::setFlow, &Widget::flow> flow("Enum", "none=0; horizontal=1; vertical=2; stack=3");
    static AC_Method_Scalar<&Widget::setGravity, &Widget::gravity> gravity("Enum", "center=0; start=1; end=2");
    static AC_Method_Scalar<&Widget::setSpacing, &Widget::spacing> spacing("NumberPad", "step=1; min=0; max=1000");
    static AC_Method_Scalar<&Widget::setVisible, &Widget::getVisible> visibility("Bool");
    static AC_Method_GameIntEnum<&Widget::setVisibleId, &Widget::visibleId> visibleId;
    static AC_Method_Scalar<&Widget::setIniFocus, &Widget::iniFocus> iniFocus("Bool");
    static AC_Method_Scalar_RO<&Node::onFocus> onFocus("Bool");
    static AC_Member_Reference<&Widget::m_machine_template> machine("WidgetMachine");

    addAttribute("pos", &pos, kRowPad, nullptr);
    addAttribute("size", &size, kRowPad, nullptr);
    addAttribute("focus_frame", &focusFrame, 0, nullptr);
    addAttribute("style", &style, kRowStyle, nullptr);
    addAttribute("style_steps", &styleSteps, kRowStyle, nullptr);
    addAttribute("align", &align, 0, nullptr);
    addAttribute("expand", &expand, 0, nullptr);
    addAttribute("border", &border, kRowPad, nullptr);
    addAttribute("flow", &flow, 0, nullptr);
    addAttribute("gravity", &gravity, 0, nullptr);
    addAttribute("spacing", &spacing, kRowPad, nullptr);
    addAttribute("visibility", &visibility, kRowPad, nullptr);
    addAttribute("visible_id", &visibleId, 0, nullptr);
    addAttribute("ini_focus", &iniFocus, kRowPad, nullptr);
    addAttribute("on_focus", &onFocus, kRowReadOnly, nullptr);
    addAttribute("machine", &machine, 0, nullptr);
    addItemFlags(kWidgetItemFlags);
}

std::unique_ptr<Widget> Widget::Proto::createWidget(Widget* parent) const
{
    return std::make_unique<Widget>(parent);
}

Widget* Widget::Proto::parentWidget(const Item& item)
{
    const Item* parent = item.parent();
    return isWidgetItem(parent) ? TollbeckScript::tagCast<Widget>(parent->object()) : nullptr;
}

bool Widget::Proto::create(Item& item)
{
    if (!item.object()) {
        // Under a parent widget the node tree owns the widget; a root
        // widget belongs to the item until destroy.
        item.attachObject(createWidget(parentWidget(item)).release());
    }
    return true;
}

void Widget::Proto::destroy(Item& item)
{
    releaseNonWidgetChildren(item);
    Widget* widget = TollbeckScript::tagCast<Widget>(item.detachObjects());
    if (!widget)
        return;
    if (Game* game = Game::current())
        game->widgetDeleted(widget);
    delete widget;
}

void Widget::Proto::childPrototypes(const Item& item, std::vector<TollbeckScript::Prototype*>& out)
{
    listDerived(kWidgetPrototype, out, &item);
}

const char* Widget::Proto::editorIcon(const Item*) const
{
    return ":widget";
}

bool Widget::Proto::moveItem(Item& item, Item* newParent, int32_t index)
{
    Widget* widget = TollbeckScript::tagCast<Widget>(item.object());
    if (!widget)
        return true;
    Widget* parent = isWidgetItem(newParent) ? TollbeckScript::tagCast<Widget>(newParent->object()) : nullptr;
    if (!parent) {
        widget->setParent(nullptr);
        return true;
    }
    if (Node* before = parent->childAt(index))
        widget->insertAfter(parent, before->previousSibling());
    else
        widget->setParent(parent);
    return true;
}

void Widget::Proto::edit(Item& item)
{
    Widget* widget = TollbeckScript::tagCast<Widget>(item.object());
    if (!widget || parentWidget(item))
        return;
    if (Game* game = Game::current())
        game->editWidget(widget);
    Node::clearFocus();
    Node::focusFirst(widget, false);
}

void Widget::Proto::endEdit(Item&)
{
}

} // namespace G2
