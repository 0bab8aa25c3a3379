#pragma once
// Explicit registration of the widgets that organise other widgets.

namespace G2 {

// Registers, once, the tags and prototypes of "CloneWidget" and
// "WidgetGroupWidget" (the widget base first). Part of the game's type
// registration.
void registerGroupWidgetTypes();

} // namespace G2
