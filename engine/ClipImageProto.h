#pragma once
// Prototype "ClipImage": data items that show a rectangle of an image file.

#include "engine/StoredImageItemProto.h"
#include "platform/media/ClipImage.h"

namespace G2 {

// Parent "Image", hidden; items get the flags 0x15. Each item's clip image
// sits in the default image store from create until destroy. Attributes
// "__index__", "mfilter", "resource", "clip", "org": the flag comes before
// the surface, and the surface before the clip, when an item loads.
class ClipImage::Proto : public StoredImageProtoOf<ClipImage> {
public:
    // Images come from `display` (not owned), or from the current GL display
    // at each create for null.
    explicit Proto(TKAL::Display* display = nullptr);
};

} // namespace G2
