/*
 * Describes the "GradientImage" prototype's attributes as rows that pair each attribute name with
 * a setter and getter of GradientImageItem and an editor type. The constructor hands those rows to
 * StoredImageProtoOf, which builds the prototype.
 */
#include "engine/GradientImageItemProto.h"

namespace G2 {

namespace {

using namespace TollbeckScript;
using Gradient = GradientImageItem;

// getSize is overloaded, so the cast picks the form that fills an int array; vectorAccessor reads
// two ints through it.
constexpr auto kGetSize = static_cast<void (Gradient::*)(int*)>(&Gradient::getSize);

constexpr AttributeRow kGradientImage[] = {
    {"model", accessor<&Gradient::setModel, &Gradient::model>, "Enum", "lineal=0; radial=1; flat=2"},
    imageOriginRow(),
    {"size", vectorAccessor<int, 2, &Gradient::setSize, kGetSize>, "Vector"},
    {"color", accessor<&Gradient::setColor, &Gradient::color>, "Color"},
    {"dispersion", accessor<&Gradient::setDispersion, &Gradient::dispersion>, "Number"},
    {"corners_up", vectorAccessor<float, 4, &Gradient::setCornersUp, &Gradient::getCornersUp>, "Vector"},
    {"corners_dn", vectorAccessor<float, 4, &Gradient::setCornersDown, &Gradient::getCornersDown>, "Vector"},
};

} // namespace

// The second argument is the class flags, 0 here.
GradientImageItem::Proto::Proto(TKAL::Display* display)
    : StoredImageProtoOf("GradientImage", 0, display, attributeRows(kGradientImage))
{
}

} // namespace G2
