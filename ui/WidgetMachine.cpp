/*
 * Runs the widget state machines of the script layer. Both Machine constructors read one
 * process-wide descriptor pointer. It starts at a built-in descriptor that lists no state or
 * condition types, and setDescriptor replaces it. The prototype turns a "WidgetMachine" item into
 * a nested state when its parent item holds a widget machine, and into a template machine
 * otherwise. It lists state prototypes from the descriptor's states, and widgetMachineRows exposes
 * the type row for registration.
 */
#include "ui/WidgetMachine.h"

#include "engine/Game.h"
#include "foundation/TypeTag.h"
#include "foundation/XLog2.h"
#include "script/Item.h"

namespace G2 {

namespace {

// A list holding only its null terminator, so loops over it stop at once.
const char* const kNoTypes[] = {nullptr};
const TollbeckScript::MachineDescriptor kBuiltinDescriptor{"WidgetMachine", kNoTypes, kNoTypes};

// Item flags widget machine items add to those of machine items.
constexpr uint32_t kWidgetMachineItemFlags = 0xf;

const TollbeckScript::MachineDescriptor*& installedDescriptor()
{
    // A function-local static, initialised on first use.
    static const TollbeckScript::MachineDescriptor* descriptor = &kBuiltinDescriptor;
    return descriptor;
}

} // namespace

Widget::Machine::Machine(Widget* widget) : TollbeckScript::Machine(descriptor(), widget, nullptr)
{
}

// The context is the parent machine's, or null without a parent.
Widget::Machine::Machine(const char*, TollbeckScript::Machine* parent)
    : TollbeckScript::Machine(descriptor(), parent ? parent->context() : nullptr, parent)
{
}

DEFINE_TYPE_TAG(Widget::Machine, TollbeckScript::Machine, "Widget::Machine")

const TollbeckScript::MachineDescriptor* Widget::Machine::descriptor()
{
    return installedDescriptor();
}

void Widget::Machine::setDescriptor(const TollbeckScript::MachineDescriptor* descriptor)
{
    // Passing null restores the built-in descriptor.
    installedDescriptor() = descriptor ? descriptor : &kBuiltinDescriptor;
}

Widget::Machine::Proto::Proto() : TollbeckScript::MachineProto("WidgetMachine")
{
    // Clears the hidden class flag, so editors offer this prototype.
    clearClassFlags(TollbeckScript::PROTO_HIDDEN);
}

void Widget::Machine::Proto::declareAttributes()
{
    addItemFlags(kWidgetMachineItemFlags);
}

bool Widget::Machine::Proto::create(TollbeckScript::Item& item)
{
    TollbeckScript::Item* parent = item.parent();
    // The item becomes a nested state only when its parent item's object is a widget machine.
    if (auto* outer = parent ? TollbeckScript::tagCast<Widget::Machine>(parent->object()) : nullptr) {
        TollbeckScript::State* nested = outer->createState(name());
        // A null state leaves the item without an object and returns false.
        if (!nested) {
            globalLog().log(LogLevel::Trace, "State::Proto::create, '%s' no válido en '%s'", name(), outer->name());
            return false;
        }
        item.attachObject(nested);
        return true;
    }
    // A template machine: its widget, and thus its context, is null.
    item.attachObject(new Widget::Machine(nullptr));
    return true;
}

void Widget::Machine::Proto::edit(TollbeckScript::Item& item)
{
    if (Game* game = Game::current())
        game->editMachine(TollbeckScript::tagCast<TollbeckScript::Machine>(item.object()));
}

void Widget::Machine::Proto::endEdit(TollbeckScript::Item&)
{
}

void Widget::Machine::Proto::statePrototypes(const TollbeckScript::Item& item,
                                              std::vector<TollbeckScript::Prototype*>& out)
{
    // A null states list and an empty one both add nothing.
    for (const char* const* type = descriptor()->states; type && *type; ++type)
        TollbeckScript::Prototype::listDerived(*type, out, &item);
}

namespace {

constexpr TollbeckScript::MachineTypeRow kWidgetMachineRows[] = {
    TollbeckScript::stateRow<Widget::Machine>("WidgetMachine", TollbeckScript::ADMITTED_BY_WIDGET_MACHINES)
        .withPrototype(&TollbeckScript::ownPrototype<Widget::Machine::Proto>),
};

} // namespace

TollbeckScript::MachineTypeRows widgetMachineRows()
{
    return TollbeckScript::machineTypeRows(kWidgetMachineRows);
}

} // namespace G2

// Declared with the states below this library; the widget class is this one's.
G2::Widget* TollbeckScript::State::widget() const
{
    // States reach their widget through the machine's context.
    return tagCast<G2::Widget>(context());
}
