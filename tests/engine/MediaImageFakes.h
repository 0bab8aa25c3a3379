#pragma once
// A display whose images need no GL context: plain images are fixed-size
// pictures, gradient and trans images are the GL ones (which only draw
// with a context).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "support/NullDisplay.h"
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

class ImageFactoryDisplay : public NullDisplay {
public:
    // A 10 x 10 SizedImage.
    TKAL::Image* newImage(GL_Texture*, const TKAL::Rect*) override;
    TKAL::TransImage* newTransImage(TKAL::Image* source) override;
    TKAL::GradientImage* newGradientImage() override;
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
