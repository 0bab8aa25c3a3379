#pragma once
// Prototype "SmartFrame": data items describing a nine-patch frame.

#include "platform/gl/GL_PFrame.h"
#include "script/ObjectPrototype.h"

// Parent "Frame"; items get the flags 0x15. The frame's picture comes from a
// referenced "Image" item.
class GL_PFrame::Proto : public TollbeckScript::ObjectPrototypeOf<GL_PFrame> {
public:
    Proto();

    // "image", "filter", "scale", "rect" (read-only), "borders" and the
    // unnamed read-only pixmap that editors show with the three before it.
    void declareAttributes() override;
};
