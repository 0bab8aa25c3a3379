#pragma once
// A coloured rectangle as an image item: backgrounds, bars and veils.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "platform/media/OwnedImageItem.h"

namespace TKAL {
class Display;
class GradientImage;
} // namespace TKAL

namespace G2 {

// Every value lives in the owned gradient image; the item only forwards.
// Without a gradient image (no display) setters do nothing and getters
// answer the gradient image's defaults. Main thread only.
class GradientImageItem : public OwnedImageItem<TKAL::GradientImage> {
public:
    // The gradient image comes from `display` (not kept; none for null).
    explicit GradientImageItem(TKAL::Display* display);
    ~GradientImageItem() override;

    DECLARE_TYPE_TAG();

    // The origin (OwnedImageItem) is the rectangle's top-left corner
    // relative to the drawing position.

    using TKAL::ImageItem::getSize;
    void setSize(const int size[2]);
    void getSize(int size[2]);
    // 0xAARRGGBB; the alpha byte is kept but not drawn.
    void setColor(uint32_t argb);
    uint32_t color() const;
    // 0 lineal, 1 radial, 2 flat.
    void setModel(uint32_t model);
    uint32_t model() const;
    void setDispersion(float dispersion);
    float dispersion() const;
    void setCornersUp(const float corners[4]);
    void getCornersUp(float corners[4]);
    void setCornersDown(const float corners[4]);
    void getCornersDown(float corners[4]);

    // Prototype "GradientImage" (engine/GradientImageItemProto.h).
    class Proto;
};

// Registers the "GradientImageItem" tag after its parents.
void registerGradientImageItemTypeTags();

} // namespace G2
