#pragma once
// Pictures for the image widget tests: fixed-size images with a hot spot,
// image items showing one of them, and a data prototype of such items.

#include "engine/ImageStore.h"
#include "platform/Image.h"
#include "platform/ImageItem.h"
#include "script/Item.h"
#include "script/Prototype.h"

namespace ImageFakes {

// A w x h picture with no texture; its bounds follow the hot spot.
class FixedImage : public TKAL::Image {
public:
    FixedImage(int w, int h, int hotX = 0, int hotY = 0) : width(w), height(h), hotX(hotX), hotY(hotY) {}
    void setHotSpot(int x, int y) override { hotX = x, hotY = y; }
    void getHotSpot(int& x, int& y) override { x = hotX, y = hotY; }
    void getSize(int& w, int& h) override { w = width, h = height; }
    void getBounds(TKAL::Rect& b) override
    {
        b = TKAL::Rect{static_cast<int16_t>(-hotX), static_cast<int16_t>(-hotY), static_cast<int16_t>(width),
                       static_cast<int16_t>(height)};
    }
    GL_Texture* getTexture(TKAL::Rect*) override { return nullptr; }
    void setTexture(GL_Texture*, const TKAL::Rect*, bool) override {}

    int width, height, hotX, hotY;
};

// Shows `shown` (not owned; may change, may be null).
class FixedItem : public TKAL::ImageItem {
public:
    explicit FixedItem(TKAL::Image* image = nullptr) : shown(image) {}
    TKAL::Image* image() override { return shown; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int*) override {}
    void getOrg(int* org) override { org[0] = org[1] = 0; }

    TKAL::Image* shown;
};

// "UiPicture", an "Image" item class whose items hold a FixedItem showing
// `picture` (not owned; it must outlive the items).
class PictureProto : public TollbeckScript::Prototype {
public:
    explicit PictureProto(TKAL::Image* picture)
        : Prototype("UiPicture", &G2::imagePrototype(), 0), m_picture(picture)
    {
    }
    bool create(TollbeckScript::Item& item) override
    {
        item.attachObject(new FixedItem(m_picture));
        return true;
    }
    void destroy(TollbeckScript::Item& item) override { delete item.detachObjects(); }

private:
    TKAL::Image* m_picture;
};

} // namespace ImageFakes
