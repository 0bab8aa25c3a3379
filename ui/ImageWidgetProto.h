#pragma once
// Prototypes "ImageWidget" and "MovieWidget" and their registration.

#include "ui/ImageWidget.h"
#include "ui/MovieWidget.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows, then "image_id", "image", "autosize", "autoscale". Items
// get a widget without image item under the widget of their parent item.
class ImageWidget::Proto : public WidgetClassProto<ImageWidget> {
public:
    Proto();
    void declareAttributes() override;

protected:
    Proto(const char* name, TollbeckScript::Prototype* parent);
};

// The image widget's rows without "image_id" and "image", then "movie" (the
// image item, a "Movie") and "frame_id". Items get a movie widget without
// movie under the widget of their parent item.
class MovieWidget::Proto : public WidgetClassProto<MovieWidget, ImageWidget::Proto> {
public:
    // `image`: the registered "ImageWidget" prototype, the parent.
    explicit Proto(ImageWidget::Proto& image);
    void declareAttributes() override;
};

// Registers, once, the tags and prototypes of the image widgets (the widget
// base first). Part of the game's type registration.
void registerImageWidgetTypes();

} // namespace G2
