/*
 * Implements the image widget: picking the image to show, sizing the widget to it and drawing it.
 * currentImage chooses the image, and fitToImage resizes the widget to that image while autosize
 * is on; the constructor, both setters and the end of each draw run it. draw hands the image to
 * drawImage, which keeps it in m_drawn_image only while the base draw runs, so drawContent can
 * centre it. imageOfValue turns a pointer to an image or an image item into an image, for the
 * widget's game object values and its bound row cells.
 */
#include "ui/ImageWidget.h"

#include <algorithm>

#include "bindings/GameValues.h"
#include "engine/FrameLook.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/ImageItem.h"
#include "platform/media/ClipImage.h"

namespace G2 {

TKAL::Image* imageOfValue(void* value)
{
    auto* object = static_cast<TollbeckScript::Scriptable*>(value);
    if (TKAL::Image* image = TollbeckScript::tagCast<TKAL::Image>(object))
        return image;
    if (TKAL::ImageItem* item = TollbeckScript::tagCast<TKAL::ImageItem>(object))
        return item->image();
    return nullptr;
}

ImageWidget::ImageWidget(Node* parent, TKAL::ImageItem* item) : Widget(parent), m_image_item(item)
{
    // Autosize is on by default, so a given item sizes the widget at once; with no item there is
    // no image yet and nothing changes.
    fitToImage();
}

DEFINE_TYPE_TAG(ImageWidget, Widget, "ImageWidget")

TKAL::Image* ImageWidget::currentImage() const
{
    if (m_ii_id != 0)
        return imageOfValue(currentObjectOf(TKAL::ImageItem::staticTypeTag(), m_ii_id, group()));
    if (m_image_item)
        return m_image_item->image();
    return m_bound_image;
}

void ImageWidget::setImageItem(TKAL::ImageItem* item)
{
    m_image_item = item;
    fitToImage();
}

void ImageWidget::setAutoSize(bool on)
{
    m_autosize = on ? 1 : 0;
    fitToImage();
}

void ImageWidget::fitToImage()
{
    if (!m_autosize)
        return;
    TKAL::Image* image = currentImage();
    if (!image)
        return;
    TKAL::Rect bounds{0, 0, 0, 0};
    image->getBounds(bounds);
    int bx = 0;
    int by = 0;
    // With a 32×20 image and borderExtent giving 4 and 2, the widget becomes 36×22.
    borderExtent(&bx, &by);
    // Marks every ancestor for layout when the size changes.
    resizeTo(bounds.w + bx, bounds.h + by);
}

void ImageWidget::draw(TKAL::Canvas* canvas, int, int, int scene)
{
    drawImage(canvas, currentImage(), scene);
}

void ImageWidget::drawImage(TKAL::Canvas* canvas, TKAL::Image* image, int scene)
{
    VORLA_CONTRACT(canvas != nullptr);
    if (!isVisible())
        return;
    m_drawn_image = image;
    Widget::draw(canvas, 0, 0, scene);
    m_drawn_image = nullptr;
    // After the draw: a new size changes the rectangle and marks layouts,
    // which must neither happen while the old one is drawn nor be cleared
    // by its endDraw.
    fitToImage();
}

void ImageWidget::drawContent(TKAL::Canvas* canvas, int)
{
    TKAL::Image* image = m_drawn_image;
    TKAL::Rect bounds{0, 0, 0, 0};
    if (image)
        image->getBounds(bounds);
    if (bounds.w > 0 && bounds.h > 0) {
        const TKAL::Rect inner = innerRect();
        // Centred around the hot spot, unscaled; a scaled image keeps that
        // position.
        const int x = (inner.w - bounds.w) / 2 - bounds.x;
        // With an inner width of 100, an image 40 wide and bounds.x of -20, x is 30 + 20 = 50.
        const int y = (inner.h - bounds.h) / 2 - bounds.y;
        if (m_autoscale) {
            // For a 200×100 image in a 100×60 rectangle, s is min(0.5, 0.6) = 0.5, so both sides
            // fit.
            const double s = std::min(double(inner.w) / bounds.w, double(inner.h) / bounds.h);
            canvas->drawImageEx(x, y, 0, image, 0.0, s, s, 1.0, 0xFFFFFF, 0);
        } else {
            canvas->drawImage(x, y, 0, image);
        }
    }
}

void ImageWidget::bindValue(int32_t typeCode, const AttributeValue& value)
{
    if (typeCode == VALUE_IMAGE_CELL)
        m_bound_image = imageOfValue(value.asPointer());
}

std::unique_ptr<Widget> ImageWidget::clone() const
{
    return cloneAs<ImageWidget>();
}

bool ImageWidget::copyFrom(const Widget& source)
{
    const ImageWidget* other = TollbeckScript::tagCast<ImageWidget>(&source);
    if (!other)
        return false;
    // The id is copied before the item so that the fit setImageItem runs sees the source's image.
    m_ii_id = other->m_ii_id;
    setImageItem(other->m_image_item);
    setAutoSize(other->autoSize());
    setAutoScale(other->autoScale());
    return Widget::copyFrom(source);
}

void ImageWidget::addContentLook(FrameLook& look) const
{
    TKAL::Image* image = currentImage();
    if ((m_image_item && !TollbeckScript::tagCast<ClipImage>(m_image_item)) ||
        TollbeckScript::tagCast<TKAL::TransImage>(image) || TollbeckScript::tagCast<TKAL::GradientImage>(image)) {
        look.setMoving();
        return;
    }
    look.add(image);
    TKAL::Rect bounds{0, 0, 0, 0};
    if (image)
        image->getBounds(bounds);
    look.add(bounds);
    // Both flags go into one value, autoscale at bit 8 and autosize in the low byte, so both on
    // give 0x101.
    look.add(uint64_t(m_autoscale) << 8 | m_autosize);
}

} // namespace G2
