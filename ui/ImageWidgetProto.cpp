/*
 * Builds the prototypes of the image widget and of the movie widget derived from it, and registers
 * both. The movie prototype starts from the image rows, drops two of them and adds its own, so it
 * takes the image prototype as its parent. Registration builds the image prototype first for that
 * reason.
 */
#include "ui/ImageWidgetProto.h"

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
#include "platform/ImageItem.h"
#include "ui/WidgetTypes.h"

namespace G2 {

ImageWidget::Proto::Proto() : Proto("ImageWidget", &widgetPrototype()) {}

ImageWidget::Proto::Proto(const char* name, TollbeckScript::Prototype* parent) : WidgetClassProto(name, parent) {}

void ImageWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    using ImageId = AC_Method_GameObjEnum<&ImageWidget::setImageId, &ImageWidget::imageId>;
    static constexpr AttributeRow kRows[] = {
        {"image_id", &taggedController<ImageId, &TKAL::ImageItem::staticTypeTag>},
        {"image", referenceAccessor<&ImageWidget::setImageItem, &ImageWidget::getImageItem>, "Image"},
        {"autosize", accessor<&ImageWidget::setAutoSize, &ImageWidget::autoSize>, "Bool"},
        {"autoscale", accessor<&ImageWidget::setAutoScale, &ImageWidget::autoScale>, "Bool"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

MovieWidget::Proto::Proto(ImageWidget::Proto& image) : WidgetClassProto("MovieWidget", &image) {}

void MovieWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    ImageWidget::Proto::declareAttributes();
    // Runs after the image rows are declared, since findAttribute must find the rows it removes.
    removeAttribute(findAttribute("image_id"));
    removeAttribute(findAttribute("image"));
    using Movie = AC_Method_Reference<&ImageWidget::setImageItem, &ImageWidget::getImageItem, MovieWidget>;
    static constexpr AttributeRow kRows[] = {
        {"movie", &sharedController<Movie>, "Movie"},
        {"frame_id", &sharedController<AC_Member_GameFloatEnum<&MovieWidget::m_frame_id>>},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

void registerImageWidgetTypes()
{
    static ImageWidget::Proto image;
    static MovieWidget::Proto movie(image);
    registerWidgetFamily({&ImageWidget::staticTypeTag, &MovieWidget::staticTypeTag}, {&image, &movie});
}

} // namespace G2
