#include "engine/SmartTransImageProto.h"

namespace G2 {

namespace {

using namespace TollbeckScript;
using Trans = SmartTransImage;

constexpr AttributeRow kTransformImage[] = {
    {"image_base", referenceAccessor<&Trans::setBaseImage, &Trans::baseImage>, "Image"},
    imageOriginRow(),
    {"scale", vectorAccessor<double, 2, &Trans::setScale, &Trans::getScale>, "Vector"},
    {"rotation", accessor<&Trans::setRotation, &Trans::rotation>, "Number"},
};

} // namespace

SmartTransImage::Proto::Proto(TKAL::Display* display)
    : StoredImageProtoOf("TransformImage", 0, display, attributeRows(kTransformImage))
{
}

} // namespace G2
