#pragma once
// Explicit registration of the widget base for the game's type registration,
// and the one registration step of every widget family.

#include <initializer_list>

class TypeTag;

namespace TollbeckScript {
class Prototype;
}

namespace G2 {

// Registers, once: the "Widget" and "Widget::Machine" type tags, the
// "Widget" and "WidgetMachine" prototypes (running their attribute
// declarations) and the "WidgetMachine" state factory (a machine nested in a
// widget machine). The game calls it after the built-in prototypes and the
// "Style" and "Frame" prototypes, and before every other widget family's
// registration, whose prototypes derive from "Widget".
void registerWidgetTypes();

// The "Widget" prototype, parent of every widget prototype; registered by
// registerWidgetTypes, which must have run.
TollbeckScript::Prototype& widgetPrototype();

// A widget family's registration: the widget base, then the family's type
// tags and its prototypes (static objects, parents first), in order. A
// second call changes nothing: a prototype registered is left as it is.
void registerWidgetFamily(std::initializer_list<const TypeTag* (*)()> tags,
                          std::initializer_list<TollbeckScript::Prototype*> prototypes);

} // namespace G2
