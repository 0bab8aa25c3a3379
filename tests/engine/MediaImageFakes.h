#pragma once
// A display whose images need no GL context: plain images are fixed-size
// pictures, gradient and trans images are the GL ones (which only draw
// with a context).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/ImageItem.h"
#include "script/Item.h"
#include "script/Prototype.h"

namespace MediaImageFakes {

// A w x h picture with a settable hot spot and no texture.
class SizedImage : public TKAL::Image {
public:
    SizedImage(int w, int h) : width(w), height(h) {}
    void setHotSpot(int x, int y) override { hotX = x, hotY = y; }
    void getHotSpot(int& x, int& y) override { x = hotX, y = hotY; }
    void getSize(int& w, int& h) override { w = width, h = height; }
    void getBounds(TKAL::Rect& bounds) override;
    GL_Texture* getTexture(TKAL::Rect*) override { return nullptr; }
    void setTexture(GL_Texture*, const TKAL::Rect*, bool) override {}

    int width, height;
    int hotX = 0, hotY = 0;
};

class ImageFactoryDisplay : public TKAL::Display {
public:
    const char* name() override { return "test"; }
    void setTitle(const char*) override {}
    uintptr_t windowHandle() override { return 0; }
    bool setVideoMode(int, int, int, int) override { return false; }
    bool getMode(int&, int&, int&) override { return false; }
    void idleHook() override {}
    int reservedQuery() override { return 0; }
    bool resize(int, int) override { return false; }
    bool setVirtualSize(int, int) override { return false; }
    void getVirtualSize(TKAL::Rect& area) override { area = TKAL::Rect{0, 0, 0, 0}; }
    void setOption(bool) override {}
    void beginUpdate(const TKAL::Rect&) override {}
    void presentRect(const TKAL::Rect&) override {}
    void present() override {}
    void clear(uint32_t) override {}
    TKAL::Canvas* newCanvas(const TKAL::Rect*) override { return nullptr; }
    void* reservedFactoryA() override { return nullptr; }
    void* reservedFactoryB() override { return nullptr; }
    // A 10 x 10 SizedImage.
    TKAL::Image* newImage(GL_Texture*, const TKAL::Rect*) override;
    TKAL::TransImage* newTransImage(TKAL::Image* source) override;
    TKAL::GradientImage* newGradientImage() override;
    TKAL::PFrame* newPFrame() override { return nullptr; }
    TKAL::DisplayEffect* newEffect(int, unsigned) override { return nullptr; }
    int effectCount() override { return 0; }
    const char* effectName(int) override { return ""; }
};

// "x,y,w,h", so that a failure shows the whole rectangle.
std::string rectText(const TKAL::Rect& r);
// The image's bounds over a background of (-1, -1, -1, -1).
std::string boundsText(TKAL::Image* image);

// Sets attributes from text in declaration order, as a load does; false
// names the first text the controller refused in `failed`.
bool loadAttributes(TollbeckScript::Prototype& proto, TollbeckScript::Item* item,
                    const std::vector<std::pair<const char*, const char*>>& values, std::string& failed);
// Checks names and editor types in declaration order, "__index__" first
// with entry flags 2, the image item flags 0x15, the "Image" parent and
// class flags 0.
void expectImageItemAttributes(TollbeckScript::Prototype& proto, const std::vector<const char*>& names,
                               const std::vector<const char*>& editors);
// Checks that `item` casts to itself as `Class`, ImageItem and Scriptable
// only, under the tag `tagName` whose parent is "ImageItem".
void expectImageItemChain(TKAL::ImageItem& item, void* asClass, const char* tagName);
// The attribute's saved text; "<none>" when nothing is written.
std::string savedAttribute(TollbeckScript::Prototype& proto, TollbeckScript::Item* item, const char* name);

} // namespace MediaImageFakes
