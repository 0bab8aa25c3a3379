#pragma once
// Prototypes "ButtonWidget", "PushButtonWidget", "ButtonStyle" and
// "PushButtonStyle", and their registration.

#include "ui/PushButtonWidget.h"
#include "ui/StyleProto.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows without "style", then "bstyle", "signal(SEND)",
// "key_mask", "identifier", "checkenable". Items get a button that joins the
// nearest button group above it.
class ButtonWidget::Proto : public WidgetClassProto<ButtonWidget, Widget::Proto, 0, true> {
public:
    Proto();
    void declareAttributes() override;

protected:
    Proto(const char* name, TollbeckScript::Prototype* parent);
};

// The button rows without "bstyle", then "signal_off(SEND)", "status_id",
// "pbstyle". Items get a push button, an exclusive member of the nearest
// button group above it.
class PushButtonWidget::Proto : public WidgetClassProto<PushButtonWidget, ButtonWidget::Proto, 0, true> {
public:
    // `button`: the registered "ButtonWidget" prototype, the parent.
    explicit Proto(ButtonWidget::Proto& button);
    void declareAttributes() override;

protected:
    // For derived prototypes (the combo box).
    Proto(const char* name, TollbeckScript::Prototype* parent);
};

// "border", "normal", "hover", "focus", "hover_focus", "pressed", "disabled".
class ButtonWidget::Style::Proto : public StyleProto<ButtonWidget::Style> {
public:
    Proto();
    void declareAttributes() override;
};

// "on", "off".
class PushButtonWidget::Style::Proto : public StyleProto<PushButtonWidget::Style> {
public:
    Proto();
    void declareAttributes() override;
};

// Registers, once, the tags and prototypes of buttons, push buttons, their
// styles and the button group (the widget base first). Part of the game's
// type registration, after "Style" and "Frame".
void registerButtonTypes();

} // namespace G2
