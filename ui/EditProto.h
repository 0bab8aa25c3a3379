#pragma once
// Prototype "EditWidget" and its registration.

#include "ui/EditWidget.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows, then "text_id", "font", "color", "h_align", "v_align",
// "margin", "max_chars", "password", "caret width", "caret color",
// "caret blink". Items get a field of 80 characters under the widget of
// their parent item.
class EditWidget::Proto : public Widget::Proto {
public:
    Proto();
    void declareAttributes() override;

protected:
    std::unique_ptr<Widget> createWidget(Widget* parent) const override;
};

// Registers, once, the tag and prototype of edit fields (the widget base
// first). Part of the game's type registration.
void registerEditTypes();

} // namespace G2
