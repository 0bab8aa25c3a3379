#pragma once
// Images for the user-interface tests: a picture of fixed size and hot spot
// without texture, and an image item that shows one such picture (or none).

#include "platform/Image.h"
#include "platform/ImageItem.h"

namespace UiFakes {

class FixedImage : public TKAL::Image {
public:
    FixedImage(int w, int h, int hotX = 0, int hotY = 0) : width(w), height(h), hotX(hotX), hotY(hotY) {}

    void setHotSpot(int x, int y) override { hotX = x, hotY = y; }
    void getHotSpot(int& x, int& y) override { x = hotX, y = hotY; }
    void getSize(int& w, int& h) override { w = width, h = height; }
    void getBounds(TKAL::Rect& bounds) override
    {
        bounds = TKAL::Rect{static_cast<int16_t>(-hotX), static_cast<int16_t>(-hotY), static_cast<int16_t>(width),
                            static_cast<int16_t>(height)};
    }
    GL_Texture* getTexture(TKAL::Rect*) override { return nullptr; }
    void setTexture(GL_Texture*, const TKAL::Rect*, bool) override {}

    int width, height;
    int hotX, hotY;
};

// Shows `shown` (not owned; null: no image), which a test may swap.
class FixedImageItem : public TKAL::ImageItem {
public:
    explicit FixedImageItem(TKAL::Image* image = nullptr) : shown(image) {}

    TKAL::Image* image() override { return shown; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int*) override {}
    void getOrg(int org[2]) override { org[0] = org[1] = 0; }

    TKAL::Image* shown;
};

} // namespace UiFakes
