#pragma once
// The state machines of widgets ("WidgetMachine"): templates in the data,
// live copies run by their widgets, and machines nested as states.

#include <vector>

#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Machine.h"
#include "script/MachineTypes.h"
#include "ui/Widget.h"

namespace G2 {

// Every widget machine, template or live, nested or not, allows the state
// and condition types of the one widget machine descriptor in force when it
// creates them. A template's context is null; a live machine's is its
// widget; a nested machine takes its parent machine's.
class Widget::Machine : public TollbeckScript::Machine {
public:
    class Proto;

    // A template (null) or the live machine of `widget`.
    explicit Machine(Widget* widget);
    // A nested machine, made by the "WidgetMachine" state factory.
    Machine(const char* typeName, TollbeckScript::Machine* parent);

    DECLARE_TYPE_TAG();

    // The widget machine descriptor: until the game installs its own, one
    // named "WidgetMachine" that allows no type at all.
    static const TollbeckScript::MachineDescriptor* descriptor();
    // Installs `descriptor` (static, never freed) for the machines created
    // from now on; null restores the built-in one.
    static void setDescriptor(const TollbeckScript::MachineDescriptor* descriptor);
};

// "WidgetMachine": under a widget machine item the item becomes a nested
// machine state of it; anywhere else a template machine. Shown to editors
// (not hidden); items get the flags 0x9d | 0xf.
class Widget::Machine::Proto : public TollbeckScript::MachineProto {
public:
    Proto();

    // No attributes of its own.
    void declareAttributes() override;
    // False (nothing attached) when the outer machine's descriptor does not
    // allow a nested "WidgetMachine".
    bool create(TollbeckScript::Item& item) override;
    // The game's edit-machine hook.
    void edit(TollbeckScript::Item& item) override;
    void endEdit(TollbeckScript::Item& item) override;
    // The registered prototypes deriving from each state type the
    // descriptor allows.
    void statePrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
};

// The row of "WidgetMachine" as a state (script/MachineTypes.h), with its own
// prototype; registerWidgetTypes registers it.
TollbeckScript::MachineTypeRows widgetMachineRows();

} // namespace G2
