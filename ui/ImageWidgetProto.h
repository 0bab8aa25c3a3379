#pragma once
// Prototype "ImageWidget" and the registration of the image widgets.

#include "ui/ImageWidget.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows, then "image_id", "image", "autosize", "autoscale". Items
// get a widget without image item under the widget of their parent item.
class ImageWidget::Proto : public Widget::Proto {
public:
    Proto();
    void declareAttributes() override;

protected:
    Proto(const char* name, TollbeckScript::Prototype* parent);
    std::unique_ptr<Widget> createWidget(Widget* parent) const override;
};

// Registers, once, the tags and prototypes of the image widgets (the widget
// base first). Part of the game's type registration.
void registerImageWidgetTypes();

} // namespace G2
