#pragma once

#include "foundation/TypeTag.h"
#include "platform/Rect.h"
#include "platform/Resource.h"

namespace TKAL {

class Canvas;
class Image;

// A decorated rectangle drawn behind widgets.
class Frame : public Resource {
public:
    DECLARE_TYPE_TAG();

    // left, top, right, bottom
    virtual void getBorders(int borders[4]) = 0;
    // alpha 0..1; with noFill the centre is left out.
    virtual void draw(Canvas* canvas, const Rect& target, double alpha, bool noFill) = 0;
    // `from` (may be null) at 1 - t, this frame at t.
    virtual void drawBlend(Canvas* canvas, const Rect& target, Frame* from, double t) = 0;
};

// A nine-patch frame cut from an image (referred to, not owned).
class PFrame : public Frame {
public:
    DECLARE_TYPE_TAG();

    virtual void setImage(Image* image) = 0;
    virtual Image* getImage() = 0;
    // left, top, right, bottom
    virtual void setBorders(const int borders[4]) = 0;
    virtual void setScale(int scale) = 0;
    virtual int getScale() = 0;
    // Pixel data of the image, for editors; null here.
    virtual void* getPixmap();
};

} // namespace TKAL
