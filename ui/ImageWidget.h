#pragma once
// A widget showing one image centred in its inner rectangle: a fixed image
// item of the data, the image a game object value gives, or the image a list
// row binds to it. It can take the image's size and scale the image to fit.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "ui/Widget.h"

namespace TKAL {
class Image;
class ImageItem;
} // namespace TKAL

namespace G2 {

// The value type of an image cell of a row (an image object pointer).
constexpr int32_t VALUE_IMAGE_CELL = 486400;

// The image of an image value: the game's tables and rows hand out images
// and image items alike, each as a pointer to its Scriptable base, told
// apart by type tag; an item gives its current image. Null for null or any
// other class.
TKAL::Image* imageOfValue(void* value);

// The image item and the bound image are referenced, not owned, and must
// outlive the widget. Main thread only.
class ImageWidget : public Widget {
public:
    class Proto;

    // Takes the image's size at once when autosized.
    explicit ImageWidget(Node* parent, TKAL::ImageItem* item = nullptr);

    DECLARE_TYPE_TAG();

    // drawImage with the current image.
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;
    // An image cell of a row (type code VALUE_IMAGE_CELL) becomes the bound
    // image; other codes are ignored. No redraw mark.
    void bindValue(int32_t typeCode, const AttributeValue& value) override;
    // A new widget of the class without parent or image item.
    std::unique_ptr<Widget> clone() const override;
    // From another image widget only: image_id and the image item, fit,
    // autosize, fit, autoscale, then the widget settings. The bound image
    // is not copied.
    bool copyFrom(const Widget& source) override;

    // The image to show, by precedence: the game object value image_id (at
    // group()) while it is set, even when it is none or the values table
    // does not list it as an image item; else the image item's current
    // image; else the bound image. Null for none.
    TKAL::Image* currentImage() const;

    // 0 unbinds.
    void setImageId(int id) { m_ii_id = id; }
    int imageId() const { return m_ii_id; }
    // Stores the item (null for none), then fits.
    virtual void setImageItem(TKAL::ImageItem* item);
    TKAL::ImageItem* getImageItem() const { return m_image_item; }
    // Stores the flag, then fits.
    void setAutoSize(bool on);
    bool autoSize() const { return m_autosize != 0; }
    void setAutoScale(bool on) { m_autoscale = on ? 1 : 0; }
    bool autoScale() const { return m_autoscale != 0; }
    TKAL::Image* boundImage() const { return m_bound_image; }

    // When autosized and showing an image: the widget takes the image's size
    // plus its border on each side.
    void fitToImage();

protected:
    // The picture shown and how it is fitted; moving for an item other than a
    // clip image and for transformed or gradient pictures, which their owners
    // change in place.
    void addContentLook(FrameLook& look) const override;

    // Unless invisible: the widget's draw showing `image`, then the fit.
    void drawImage(TKAL::Canvas* canvas, TKAL::Image* image, int scene);
    // The image of the draw under way centred about its hot spot (scaled by
    // the smaller of the two ratios with autoscale) when it has an area.
    void drawContent(TKAL::Canvas* canvas, int scene) override;

private:
    int32_t m_ii_id = 0;
    // Set by drawImage for the length of one draw only.
    TKAL::Image* m_drawn_image = nullptr;
    TKAL::ImageItem* m_image_item;
    TKAL::Image* m_bound_image = nullptr;
    uint8_t m_autosize = 1;
    uint8_t m_autoscale = 0;
};

} // namespace G2
