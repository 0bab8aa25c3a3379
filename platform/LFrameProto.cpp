/*
 * Declares the script prototype of line frames under "Frame". Its three attributes are bound to
 * the LFrame's width and its two colour fields, and each new item starts from a fixed frame.
 */
#include "platform/LFrameProto.h"

#include "bindings/AC_Member_Scalar.h"
#include "platform/StylePrototype.h"
#include "script/Item.h"

namespace G2 {

namespace {
constexpr uint32_t kFrameItemFlags = 0x15;
}

LFrame::Proto::Proto() : ObjectPrototype("LFrame", &TKAL::framePrototype(), 0) {}

void LFrame::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // These bindings are function-local statics, built on the first call and kept after it; width
    // ranges over 0..1000 pixels.
    static AC_Member_Scalar<&LFrame::m_frame_width> width("Range", "units=pixels; min=0; max=1000");
    static AC_Member_Scalar<&LFrame::m_backgr_color> fill("Color");
    static AC_Member_Scalar<&LFrame::m_frame_color> border("Color");
    addItemFlags(kFrameItemFlags);
    addAttribute("width", &width, 0, nullptr);
    addAttribute("fill", &fill, 0, nullptr);
    addAttribute("border", &border, 0, nullptr);
}

TollbeckScript::Scriptable* LFrame::Proto::newObject()
{
    return new LFrame(0x00FF0000, 0x00FFFF00, 2);
}

} // namespace G2
