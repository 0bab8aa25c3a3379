/*
 * Implements the "Widget" prototype. It declares the attribute rows shared by every widget item
 * and creates each item's widget under the widget of its parent item. It keeps the node tree in
 * step when items move, and on destroy releases unreferenced non-widget child items before
 * deleting the widget. Editing a root widget hands it to the game and focuses its first focusable
 * widget. Derived prototypes reuse all of this and change only createWidget.
 */
#include "ui/WidgetProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "platform/Frame.h"
#include "script/Item.h"
#include "script/Machine.h"

namespace G2 {

namespace {

using TollbeckScript::Item;

// Serves as this prototype's own name and as the base that isWidgetItem and childPrototypes test
// against.
constexpr const char* kWidgetPrototype = "Widget";
// Item flags of every widget item.
constexpr uint32_t kWidgetItemFlags = 0x1f;

// Entry flags of the rows, as editors read them.
constexpr uint32_t kRowStyle = 0x10;
constexpr uint32_t kRowPad = 0x30;
constexpr uint32_t kRowReadOnly = 0x20;

bool isWidgetItem(const Item* item)
{
    // isA also matches derived prototypes, so an item of any widget class counts.
    return item && item->prototype().isA(kWidgetPrototype);
}

// Releases, depth first through the widget items, every child item that is
// not a widget item and that nothing else holds: the widget's deletion
// would otherwise only unlink those children's objects from their items.
void releaseNonWidgetChildren(Item& item)
{
    // Walks backwards because removeChild shifts later indices, while the indices still to visit
    // stay valid.
    for (int32_t i = item.childCount() - 1; i >= 0; --i) {
        Item* child = item.child(i);
        // A widget child item is kept, but its own children are searched, since its widget goes
        // with this one.
        if (isWidgetItem(child)) {
            releaseNonWidgetChildren(*child);
        } else if (child->referenceCount() == 0) {
            item.removeChild(child);
            // The item is unlinked from its parent before it is released.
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
    // Each row holds a name, an accessor, an editor type, optional options and entry flags.
    static constexpr AttributeRow kRows[] = {
        {"pos", vectorAccessor<int, 2, &Widget::setHintPos, &Widget::getHintPos>, "VectorPad", nullptr, kRowPad},
        {"size", vectorAccessor<int, 2, &Widget::setHintSize, &Widget::getHintSize>, "VectorPad", nullptr, kRowPad},
        {"focus_frame", referenceAccessor<&Widget::setFocusFrame, &Widget::focusFrame>, "Frame"},
        {"style", referenceAccessor<&Widget::setStyle, &Widget::style>, "Frame", nullptr, kRowStyle},
        {"style_steps", accessor<&Widget::setStyleSteps, &Widget::styleSteps>, "Number", nullptr, kRowStyle},
        {"align", accessor<&Widget::setAlign, &Widget::align>, "Enum", "center=0; start=1; end=2; none=3"},
        {"expand", accessor<&Widget::setExpand, &Widget::expand>, "Enum", "none=0; horizontal=1; vertical=2; both=3"},
        {"border", accessor<&Widget::setBorder, &Widget::border>, "NumberPad", "step=1; min=0; max=1000", kRowPad},
        {"flow", accessor<&Widget::setFlow, &Widget::flow>, "Enum", "none=0; horizontal=1; vertical=2; stack=3"},
        {"gravity", accessor<&Widget::setGravity, &Widget::gravity>, "Enum", "center=0; start=1; end=2"},
        {"spacing", accessor<&Widget::setSpacing, &Widget::spacing>, "NumberPad", "step=1; min=0; max=1000", kRowPad},
        {"visibility", accessor<&Widget::setVisible, &Widget::getVisible>, "Bool", nullptr, kRowPad},
        {"visible_id", &sharedController<AC_Method_GameIntEnum<&Widget::setVisibleId, &Widget::visibleId>>},
        {"ini_focus", accessor<&Widget::setIniFocus, &Widget::iniFocus>, "Bool", nullptr, kRowPad},
        {"on_focus", &sharedController<AC_Method_Scalar_RO<&Node::onFocus>>, "Bool", nullptr, kRowReadOnly},
        {"machine", reference<&Widget::m_machine_template>, "WidgetMachine"},
    };

    declareAttributeRows(*this, attributeRows(kRows));
    addItemFlags(kWidgetItemFlags);
}

std::unique_ptr<Widget> Widget::Proto::createWidget(Widget* parent) const
{
    // The base prototype makes a plain Widget; WidgetClassProto overrides this to make its class.
    return std::make_unique<Widget>(parent);
}

Widget* Widget::Proto::parentWidget(const Item& item)
{
    const Item* parent = item.parent();
    return isWidgetItem(parent) ? TollbeckScript::tagCast<Widget>(parent->object()) : nullptr;
}

bool Widget::Proto::create(Item& item)
{
    // An item that already holds an object keeps it, so repeating create makes no second widget.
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
    // The item gives up its object before the delete, so it no longer points at the widget.
    Widget* widget = TollbeckScript::tagCast<Widget>(item.detachObjects());
    if (!widget)
        return;
    // The game hears of the deletion while the widget still exists.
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
    // With no widget there is nothing to move, and the move still succeeds.
    if (!widget)
        return true;
    Widget* parent = isWidgetItem(newParent) ? TollbeckScript::tagCast<Widget>(newParent->object()) : nullptr;
    // Without a parent widget, the widget is detached from the node tree.
    if (!parent) {
        widget->setParent(nullptr);
        return true;
    }
    // Goes after the previous sibling of the child now at `index`: with children A and B, index 1
    // puts it between them. An index past the end appends it.
    if (Node* before = parent->childAt(index))
        widget->insertAfter(parent, before->previousSibling());
    else
        widget->setParent(parent);
    return true;
}

void Widget::Proto::edit(Item& item)
{
    Widget* widget = TollbeckScript::tagCast<Widget>(item.object());
    // Only a screen is edited: a widget whose parent item holds a widget returns at once.
    if (!widget || parentWidget(item))
        return;
    if (Game* game = Game::current())
        game->editWidget(widget);
    // Any old focus is cleared before the screen's first focusable widget takes it.
    Node::clearFocus();
    Node::focusFirst(widget, false);
}

void Widget::Proto::endEdit(Item&)
{
}

} // namespace G2
