/*
 * Builds the hidden "ClipImage" stored-image prototype from its attribute rows.
 */
#include "engine/ClipImageProto.h"


namespace G2 {

namespace {

using namespace TollbeckScript;

// Each row pairs an attribute name with the ClipImage setter and getter it goes through and its
// type name; the clip is four ints.
constexpr AttributeRow kClipImage[] = {
    {"mfilter", accessor<&ClipImage::setMFilter, &ClipImage::mFilter>, "Bool"},
    {"resource", accessor<&ClipImage::setResource, &ClipImage::resource>, "Number"},
    {"clip", vectorAccessor<int, 4, &ClipImage::setClip, &ClipImage::getClip>, "Vector"},
    imageOriginRow(),
};

} // namespace

ClipImage::Proto::Proto(TKAL::Display* display)
    : StoredImageProtoOf("ClipImage", TollbeckScript::PROTO_HIDDEN, display, attributeRows(kClipImage))
{
}

} // namespace G2
