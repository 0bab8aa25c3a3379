/*
 * Declares the SmartFrame script prototype as a child of the frame prototype and binds its
 * attributes to GL_PFrame's accessors and to its m_filter field.
 */
#include "platform/gl/GL_PFrameProto.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Reference.h"
#include "platform/ImageItem.h"
#include "platform/StylePrototype.h"
#include "script/Item.h"

namespace {
constexpr uint32_t kFrameItemFlags = 0x15;
}

GL_PFrame::Proto::Proto() : ObjectPrototypeOf("SmartFrame", &TKAL::framePrototype(), 0) {}

void GL_PFrame::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // The binders are function-local statics, created on the first declaration and shared by every
    // later call.
    static AC_Method_Reference<&GL_PFrame::setImageItem, &GL_PFrame::getImageItem> image("Image");
    static AC_Member_Scalar<&GL_PFrame::m_filter> filter("Color");
    static AC_Method_Scalar<&GL_PFrame::setScale, &GL_PFrame::scaleFlag> scale("Bool");
    // rect is read-only and built from getRect, while borders both reads and writes through the
    // frame.
    static AC_Method_Vector_RO<int, 4, &GL_PFrame::getRect> rect("Vector");
    static AC_Method_Vector<int, 4, &GL_PFrame::setBorders, &GL_PFrame::getBorders> borders("Vector");
    // Its descriptor string links the pixmap view to the image, rect and borders attributes.
    static AC_Method_Scalar_RO<&GL_PFrame::pixmap> pixmap("Pixmap", "image=image; rect=rect; borders=borders");
    addItemFlags(kFrameItemFlags);
    addAttribute("image", &image, 0, nullptr);
    addAttribute("filter", &filter, 0, nullptr);
    addAttribute("scale", &scale, 0, nullptr);
    addAttribute("rect", &rect, 0, nullptr);
    addAttribute("borders", &borders, 0, nullptr);
    addAttribute("", &pixmap, 0, nullptr);
}
