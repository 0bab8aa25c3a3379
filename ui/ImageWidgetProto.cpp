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
    static AC_Method_GameObjEnum<&ImageWidget::setImageId, &ImageWidget::imageId> imageId(
        TKAL::ImageItem::staticTypeTag());
    static AC_Method_Reference<&ImageWidget::setImageItem, &ImageWidget::getImageItem> image("Image");
    static AC_Method_Scalar<&ImageWidget::setAutoSize, &ImageWidget::autoSize> autoSize("Bool");
    static AC_Method_Scalar<&ImageWidget::setAutoScale, &ImageWidget::autoScale> autoScale("Bool");
    addAttribute("image_id", &imageId, 0, nullptr);
    addAttribute("image", &image, 0, nullptr);
    addAttribute("autosize", &autoSize, 0, nullptr);
    addAttribute("autoscale", &autoScale, 0, nullptr);
}

MovieWidget::Proto::Proto(ImageWidget::Proto& image) : WidgetClassProto("MovieWidget", &image) {}

void MovieWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    ImageWidget::Proto::declareAttributes();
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
