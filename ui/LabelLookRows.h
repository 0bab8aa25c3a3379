#pragma once
// The data rows of a label's look, shared by the prototypes of every class
// that draws one line of text with it (labels, edit fields).

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "script/Prototype.h"
#include "ui/LabelWidget.h"

namespace G2 {

// "font", "color", "h_align" and "v_align" of a class `W` deriving from
// LabelLook, appended to `proto`.
template <class W> void addLookRows(TollbeckScript::Prototype& proto)
{
    using namespace TollbeckScript;
    static constexpr const char* kAlignOptions = "start=0; end=1; center=2";
    static AC_Method_Reference<&LabelLook::setFont, &LabelLook::font, W> font("Font");
    static AC_Method_Scalar<&LabelLook::setColor, &LabelLook::color, W> color("Color");
    static AC_Method_Scalar<&LabelLook::setHAlign, &LabelLook::hAlign, W> hAlign("Enum", kAlignOptions);
    static AC_Method_Scalar<&LabelLook::setVAlign, &LabelLook::vAlign, W> vAlign("Enum", kAlignOptions);
    proto.addAttribute("font", &font, 0, nullptr);
    proto.addAttribute("color", &color, 0, nullptr);
    proto.addAttribute("h_align", &hAlign, 0, nullptr);
    proto.addAttribute("v_align", &vAlign, 0, nullptr);
}

// "margin" of a class `W` deriving from LabelLook.
template <class W> void addMarginRow(TollbeckScript::Prototype& proto)
{
    static TollbeckScript::AC_Method_Scalar<&LabelLook::setMargin, &LabelLook::margin, W> margin(
        "Range", "units=pixels; min=0; max=1000");
    proto.addAttribute("margin", &margin, 0, nullptr);
}

} // namespace G2
