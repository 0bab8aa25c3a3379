#pragma once
// Prototype "GradientImage": data items that show a coloured rectangle.

#include "platform/media/GradientImageItem.h"
#include "engine/StoredImageItemProto.h"

namespace G2 {

// Parent "Image", class flags 0; items get the flags 0x15. Each item's
// gradient image item sits in the default image store from create until
// destroy. Attributes "__index__", "model", "org", "size", "color",
// "dispersion", "corners_up", "corners_dn".
class GradientImageItem::Proto : public StoredImageProtoOf<GradientImageItem> {
public:
    // Images come from `display` (not owned), or from the current GL display
    // at each create for null.
    explicit Proto(TKAL::Display* display = nullptr);
};

} // namespace G2
