/*
 * Registers the widget base type, its prototype and the widget machine rows once, guarded by a
 * flag. Each widget family's registration runs this first, then its own type tags and prototypes
 * in the order given.
 */
#include "ui/WidgetTypes.h"

#include "ui/WidgetMachine.h"
#include "ui/WidgetProto.h"

namespace G2 {

namespace {

Widget::Proto& widgetProto()
{
    // This is a function-local static, built on first use, so it exists whenever registration
    // reaches it.
    static Widget::Proto widget;
    return widget;
}

} // namespace

void registerWidgetTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Widget::staticTypeTag();
    TollbeckScript::Prototype::registerPrototype(widgetProto());
    TollbeckScript::registerMachineTypes(widgetMachineRows());
}

TollbeckScript::Prototype& widgetPrototype()
{
    return widgetProto();
}

void registerWidgetFamily(std::initializer_list<const TypeTag* (*)()> tags,
                          std::initializer_list<TollbeckScript::Prototype*> prototypes)
{
    registerWidgetTypes();
    for (const TypeTag* (*tag)() : tags)
        tag();
    for (TollbeckScript::Prototype* prototype : prototypes)
        TollbeckScript::Prototype::registerPrototype(*prototype);
}

} // namespace G2
