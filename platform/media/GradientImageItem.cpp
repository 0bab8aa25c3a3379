#include "platform/media/GradientImageItem.h"

#include "foundation/TypeTag.h"
#include "platform/Display.h"
#include "platform/Image.h"

namespace G2 {

namespace {
// What a fresh gradient image holds; answered when there is none.
constexpr uint32_t kDefaultColor = 0xFFFFFFFFu;
constexpr int kDefaultSize = 100;

void zeroCorners(float corners[4])
{
    for (int i = 0; i < 4; ++i)
        corners[i] = 0.0f;
}
} // namespace

DEFINE_TYPE_TAG(GradientImageItem, TKAL::ImageItem, "GradientImageItem")

GradientImageItem::GradientImageItem(TKAL::Display* display)
    : m_gradient(display ? display->newGradientImage() : nullptr)
{
}

GradientImageItem::~GradientImageItem() = default;

TKAL::Image* GradientImageItem::image()
{
    return m_gradient.get();
}

void* GradientImageItem::getPixmap()
{
    return nullptr;
}

void GradientImageItem::setOrg(const int org[2])
{
    if (m_gradient)
        m_gradient->setOrg(org);
}

void GradientImageItem::getOrg(int org[2])
{
    org[0] = 0;
    org[1] = 0;
    if (m_gradient)
        m_gradient->getOrg(org);
}

void GradientImageItem::setSize(const int size[2])
{
    if (m_gradient)
        m_gradient->setSize(size);
}

void GradientImageItem::getSize(int size[2])
{
    size[0] = kDefaultSize;
    size[1] = kDefaultSize;
    if (m_gradient)
        m_gradient->getSize(size);
}

void GradientImageItem::setColor(uint32_t argb)
{
    if (m_gradient)
        m_gradient->setColor(argb);
}

uint32_t GradientImageItem::color() const
{
    return m_gradient ? m_gradient->color() : kDefaultColor;
}

void GradientImageItem::setModel(uint32_t model)
{
    if (m_gradient)
        m_gradient->setModel(static_cast<int>(model));
}

uint32_t GradientImageItem::model() const
{
    return m_gradient ? static_cast<uint32_t>(m_gradient->model()) : 0u;
}

void GradientImageItem::setDispersion(float dispersion)
{
    if (m_gradient)
        m_gradient->setDispersion(dispersion);
}

float GradientImageItem::dispersion() const
{
    return m_gradient ? m_gradient->dispersion() : 0.0f;
}

void GradientImageItem::setCornersUp(const float corners[4])
{
    if (m_gradient)
        m_gradient->setCornersUp(corners);
}

void GradientImageItem::getCornersUp(float corners[4])
{
    zeroCorners(corners);
    if (m_gradient)
        m_gradient->getCornersUp(corners);
}

void GradientImageItem::setCornersDown(const float corners[4])
{
    if (m_gradient)
        m_gradient->setCornersDown(corners);
}

void GradientImageItem::getCornersDown(float corners[4])
{
    zeroCorners(corners);
    if (m_gradient)
        m_gradient->getCornersDown(corners);
}

void registerGradientImageItemTypeTags()
{
    GradientImageItem::staticTypeTag();
}

} // namespace G2
