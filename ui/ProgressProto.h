#pragma once
// Prototypes "ProgressFrameWidget" and "ProgressFrameStyle", and their
// registration.

#include "ui/ProgressWidget.h"
#include "ui/StyleProto.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows without "style", then "pfstyle", "max", "position",
// "value_id". Items get a bar of maximum 100 under the widget of their
// parent item.
class ProgressFrameWidget::Proto : public WidgetClassProto<ProgressFrameWidget, Widget::Proto, 100> {
public:
    Proto();
    void declareAttributes() override;
};

// "vertical", "border", "min_size", "frame", "fg", "bg".
class ProgressFrameWidget::Style::Proto : public StyleProto<ProgressFrameWidget::Style> {
public:
    Proto();
    void declareAttributes() override;
};

// Registers, once, the tags and prototypes of progress bars and their style
// (the widget base first). Part of the game's type registration, after
// "Style" and "Frame".
void registerProgressTypes();

} // namespace G2
