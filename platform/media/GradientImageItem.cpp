/*
 * GradientImageItem forwards each setting to the gradient image made by the display and reads each
 * value back from it. Without that image, setters do nothing and getters give fixed answers:
 * white, 100 x 100, model 0, dispersion 0 and zero corners.
 */
#include "platform/media/GradientImageItem.h"

#include "foundation/TypeTag.h"
#include "platform/Display.h"
#include "platform/Image.h"

namespace G2 {

namespace {
// What a fresh gradient image holds; answered when there is none.
constexpr uint32_t kDefaultColor = 0xFFFFFFFFu;
// The size reported when there is no gradient image.
constexpr int kDefaultSize = 100;

void zeroCorners(float corners[4])
{
    // The corner getters zero their output first, so the array is defined even without an image.
    for (int i = 0; i < 4; ++i)
        corners[i] = 0.0f;
}
} // namespace

DEFINE_TYPE_TAG(GradientImageItem, TKAL::ImageItem, "GradientImageItem")

GradientImageItem::GradientImageItem(TKAL::Display* display)
    : OwnedImageItem(display ? display->newGradientImage() : nullptr)
{
}

GradientImageItem::~GradientImageItem() = default;

void GradientImageItem::setSize(const int size[2])
{
    if (m_image)
        m_image->setSize(size);
}

void GradientImageItem::getSize(int size[2])
{
    // The default is written first and the image overwrites it when present.
    size[0] = kDefaultSize;
    size[1] = kDefaultSize;
    if (m_image)
        m_image->getSize(size);
}

void GradientImageItem::setColor(uint32_t argb)
{
    if (m_image)
        m_image->setColor(argb);
}

uint32_t GradientImageItem::color() const
{
    return m_image ? m_image->color() : kDefaultColor;
}

void GradientImageItem::setModel(uint32_t model)
{
    // Stored as int in the image; model() casts it back.
    if (m_image)
        m_image->setModel(static_cast<int>(model));
}

uint32_t GradientImageItem::model() const
{
    // Without an image the answer is 0, the lineal model.
    return m_image ? static_cast<uint32_t>(m_image->model()) : 0u;
}

void GradientImageItem::setDispersion(float dispersion)
{
    if (m_image)
        m_image->setDispersion(dispersion);
}

float GradientImageItem::dispersion() const
{
    return m_image ? m_image->dispersion() : 0.0f;
}

void GradientImageItem::setCornersUp(const float corners[4])
{
    if (m_image)
        m_image->setCornersUp(corners);
}

void GradientImageItem::getCornersUp(float corners[4])
{
    zeroCorners(corners);
    if (m_image)
        m_image->getCornersUp(corners);
}

void GradientImageItem::setCornersDown(const float corners[4])
{
    if (m_image)
        m_image->setCornersDown(corners);
}

void GradientImageItem::getCornersDown(float corners[4])
{
    zeroCorners(corners);
    if (m_image)
        m_image->getCornersDown(corners);
}

void registerGradientImageItemTypeTags()
{
    // Calling staticTypeTag registers the tag.
    GradientImageItem::staticTypeTag();
}

} // namespace G2
