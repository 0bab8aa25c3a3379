#include "ui/WidgetTypes.h"

#include <memory>

#include "script/MachineFactory.h"
#include "ui/WidgetMachine.h"
#include "ui/WidgetProto.h"

namespace G2 {

void registerWidgetTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Widget::staticTypeTag();
    Widget::Machine::staticTypeTag();
    static Widget::Proto widget;
    static Widget::Machine::Proto machine;
    TollbeckScript::Prototype::registerPrototype(widget);
    TollbeckScript::Prototype::registerPrototype(machine);
    TollbeckScript::registerStateFactory(
        std::make_unique<TollbeckScript::StateFactoryX<Widget::Machine>>("WidgetMachine"));
}

} // namespace G2
