/*
 * Wraps a display's trans image as an image item. The base item's current image becomes the trans
 * image's source. Rotation and scale are read and written straight on the GL trans image's fields,
 * and only when the trans image is a GL one.
 */
#include "platform/media/SmartTransImage.h"

#include "foundation/TypeTag.h"
#include "foundation/XLog2.h"
#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/gl/GL_TransImage.h"
#include "script/Scriptable.h"

namespace G2 {

DEFINE_TYPE_TAG(SmartTransImage, TKAL::ImageItem, "SmartTransImage")

SmartTransImage::SmartTransImage(TKAL::Display* display)
    : OwnedImageItem(display ? display->newTransImage(nullptr) : nullptr)
{
}

SmartTransImage::~SmartTransImage() = default;

GL_TransImage* SmartTransImage::transform() const
{
    // This is null without a trans image or when the trans image is not a GL one; every setter and
    // getter below checks for that.
    return TollbeckScript::tagCast<GL_TransImage>(m_image.get());
}

void SmartTransImage::setBaseImage(TKAL::ImageItem* base)
{
    // The base is stored before the trans-image check, so baseImage answers it even when there is
    // no trans image.
    m_base = base;
    if (!m_image)
        return;
    // The reference is kept either way, so that saving writes it back.
    if (!m_image->setSource(base ? base->image() : nullptr)) {
        globalLog().log(LogLevel::Error, "TransformImage: base image leads back to itself; nothing shown");
        m_image->setSource(nullptr);
    }
}

void SmartTransImage::setRotation(double radians)
{
    if (GL_TransImage* trans = transform())
        trans->m_angle = static_cast<float>(radians);
}

double SmartTransImage::rotation() const
{
    const GL_TransImage* trans = transform();
    // 0 radians is the value a fresh transform has.
    return trans ? trans->m_angle : 0.0;
}

void SmartTransImage::setScale(const double scale[2])
{
    if (GL_TransImage* trans = transform()) {
        trans->m_scale_x = static_cast<float>(scale[0]);
        trans->m_scale_y = static_cast<float>(scale[1]);
    }
}

void SmartTransImage::getScale(double scale[2])
{
    const GL_TransImage* trans = transform();
    // Factors of 1 and 1 are the values a fresh transform has.
    scale[0] = trans ? trans->m_scale_x : 1.0;
    scale[1] = trans ? trans->m_scale_y : 1.0;
}

void registerSmartTransImageTypeTags()
{
    SmartTransImage::staticTypeTag();
}

} // namespace G2
