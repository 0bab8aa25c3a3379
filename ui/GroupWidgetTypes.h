#pragma once
// Explicit registration of the widgets that organise other widgets.

namespace G2 {

// Registers, once, the tags and prototypes of "ButtonGroupWidget",
// "StackWidget", "CloneWidget" and "WidgetGroupWidget" (the widget base
// first). Part of the game's type registration; the buttons that join the
// groups come with registerButtonTypes.
void registerGroupWidgetTypes();

} // namespace G2
