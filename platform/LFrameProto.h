#pragma once
// Prototype "LFrame": data items describing a line frame.

#include "platform/LFrame.h"
#include "script/ObjectPrototype.h"

namespace G2 {

// Parent "Frame"; items get the flags 0x15. A new item's frame has fill
// 0x00FF0000, border 0x00FFFF00 and width 2, both colours invisible.
class LFrame::Proto : public TollbeckScript::ObjectPrototype {
public:
    Proto();

    // "width", "fill", "border".
    void declareAttributes() override;

protected:
    TollbeckScript::Scriptable* newObject() override;
};

} // namespace G2
