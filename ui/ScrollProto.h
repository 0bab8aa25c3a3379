#pragma once
// Prototypes "ScrollWidget" and "ScrollStyle", and their registration.

#include "ui/ScrollWidget.h"
#include "ui/StyleProto.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows without "style", "expand", "flow", "gravity", "align" and
// "spacing" (the style sets the bar's flow and expand), then "sstyle",
// "auto_position", "auto_marker", "marker_size", "show_buttons", "step",
// "max", "position", "value_id". No child items. Items get a bar under the
// widget of their parent item.
class ScrollWidget::Proto : public WidgetClassProto<ScrollWidget> {
public:
    Proto();
    void declareAttributes() override;
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
};

// "horizontal", "icosize", "frame", "marker", "up", "down", "show_buttons".
class ScrollWidget::Style::Proto : public StyleProto<ScrollWidget::Style> {
public:
    Proto();
    void declareAttributes() override;
};

// Registers, once, the tags and prototypes of scroll bars and their style
// (the widget base and the buttons first). Part of the game's type
// registration, after "Style" and "Frame".
void registerScrollTypes();

} // namespace G2
