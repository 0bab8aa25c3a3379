#pragma once
// Prototype "TransformImage": data items that show another image item
// scaled, mirrored and rotated.

#include "platform/media/SmartTransImage.h"
#include "engine/StoredImageItemProto.h"

namespace G2 {

// Parent "Image", class flags 0; items get the flags 0x15. Each item's
// transformed image sits in the default image store from create until
// destroy. Attributes "__index__", "image_base", "org", "scale",
// "rotation"; "image_base" retains its target item while it refers to it.
class SmartTransImage::Proto : public StoredImageProtoOf<SmartTransImage> {
public:
    // Trans images come from `display` (not owned), or from the current GL
    // display at each create for null.
    explicit Proto(TKAL::Display* display = nullptr);
};

} // namespace G2
