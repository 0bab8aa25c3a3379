#pragma once
// Base of the image items that own the one image they show.

#include <memory>

#include "platform/Image.h"
#include "platform/ImageItem.h"

namespace G2 {

// Owns its image of type OwnedImage, made by the derived class's display;
// null without one, and then the origin reads 0, 0 and setting it does
// nothing. The origin is the image's hot spot. Main thread only.
template <class OwnedImage>
class OwnedImageItem : public TKAL::ImageItem {
public:
    // The owned image, or null.
    TKAL::Image* image() override { return m_image.get(); }
    // None: the pixels are the display's.
    void* getPixmap() override { return nullptr; }
    void setOrg(const int org[2]) override
    {
        if (m_image)
            m_image->setHotSpot(org[0], org[1]);
    }
    void getOrg(int org[2]) override
    {
        org[0] = 0;
        org[1] = 0;
        if (m_image)
            m_image->getHotSpot(org[0], org[1]);
    }

protected:
    // Takes ownership of `image` (may be null), as the display's
    // newImage, newTransImage or newGradientImage hands it over.
    explicit OwnedImageItem(OwnedImage* image) : m_image(image) {}

    std::unique_ptr<OwnedImage> m_image;
};

} // namespace G2
