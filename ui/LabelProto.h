#pragma once
// Prototypes "LabelWidget" and "LabelIntWidget" and their registration.

#include "ui/LabelWidget.h"
#include "ui/OwnTextProto.h"

namespace G2 {

// The widget rows, then "text", "ltext", "text_id", "font", "color",
// "h_align", "v_align", "margin". Items get a label with an empty text
// under the widget of their parent item.
class LabelWidget::Proto : public WidgetClassProto<LabelWidget, OwnTextProto<LabelWidget>> {
public:
    Proto();
    void declareAttributes() override;
};

// The widget rows, then "value", "value_id", "format", "font", "color",
// "h_align", "v_align", "show 0", "margin". Items get a label of value 0.
class LabelIntWidget::Proto : public WidgetClassProto<LabelIntWidget> {
public:
    Proto();
    void declareAttributes() override;
};

// Registers, once, the tags and prototypes of both labels (the widget base
// first). Part of the game's type registration.
void registerLabelTypes();

} // namespace G2
