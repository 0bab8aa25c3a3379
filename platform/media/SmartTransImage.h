#pragma once
// Another image item shown scaled, mirrored and rotated, without a copy of
// its pixels.

#include "foundation/TypeTag.h"
#include "platform/media/OwnedImageItem.h"

class GL_TransImage;

namespace TKAL {
class Display;
class TransImage;
} // namespace TKAL

namespace G2 {

// Owns its trans image, which holds rotation, scale and origin; the base
// item is neither owned nor followed and must outlive every draw. Without a
// trans image (no display, or one whose trans images are not GL ones)
// setters do nothing and getters answer a fresh transform's values. Main
// thread only.
class SmartTransImage : public OwnedImageItem<TKAL::TransImage> {
public:
    // The trans image comes from `display` (not kept; none for null), with
    // no source.
    explicit SmartTransImage(TKAL::Display* display);
    // Deletes the trans image; the base item is not touched.
    ~SmartTransImage() override;

    DECLARE_TYPE_TAG();

    // The origin (OwnedImageItem) is the trans image's own hot spot:
    // subtracted from the drawing position.

    // Keeps `base` (not owned; null for none) and shows the image it holds
    // at this moment: later changes of the base's image are not followed. A
    // base whose image would lead back to this one is kept but shows nothing.
    void setBaseImage(TKAL::ImageItem* base);
    TKAL::ImageItem* baseImage() const { return m_base; }
    // Radians, kept as a float.
    void setRotation(double radians);
    double rotation() const;
    // x, y factors, kept as floats; a negative factor mirrors that axis.
    void setScale(const double scale[2]);
    void getScale(double scale[2]);

    // Prototype "TransformImage" (engine/SmartTransImageProto.h).
    class Proto;

private:
    GL_TransImage* transform() const;

    TKAL::ImageItem* m_base = nullptr;
};

// Registers the "SmartTransImage" tag after its parents.
void registerSmartTransImageTypeTags();

} // namespace G2
