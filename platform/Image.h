#pragma once

#include "foundation/TypeTag.h"
#include "platform/Rect.h"
#include "platform/Resource.h"

class GL_Texture;

namespace TKAL {

// A picture that canvases draw. The hot spot is the point of the image that
// lands on the drawing position. Images never own their textures.
class Image : public Resource {
public:
    DECLARE_TYPE_TAG();

    virtual void setHotSpot(int x, int y) = 0;
    virtual void getHotSpot(int& x, int& y) = 0;
    virtual void getSize(int& w, int& h) = 0;
    // The rectangle the image covers, relative to the drawing position.
    virtual void getBounds(Rect& bounds) = 0;
    // The texture shown (not owned), or null; copies the source rectangle
    // into `source` when it is given.
    virtual GL_Texture* getTexture(Rect* source) = 0;
    // Shows `source` of `texture` (both may be null; the texture is not owned).
    virtual void setTexture(GL_Texture* texture, const Rect* source, bool linear) = 0;
    // Pixel data behind the image, for editors; null here.
    virtual void* getPixmap();
    // Passes n on to the texture and rebuilds what depends on it; nothing here.
    virtual void reload(int n);
    // Name of the texture's file, for editors; "" here.
    virtual const char* textureName();
};

// A scaled, rotated view of another image, which it refers to (not owned).
class TransImage : public Image {
public:
    explicit TransImage(Image* source = nullptr) : m_source(source) {}

    DECLARE_TYPE_TAG();

    // The source's texture; null, leaving `source` untouched, without one.
    GL_Texture* getTexture(Rect* source) override;
    // Does nothing: the picture belongs to the source.
    void setTexture(GL_Texture* texture, const Rect* source, bool linear) override;

    Image* source() const { return m_source; }
    // Refuses (false, keeping the old source) a source whose chain of
    // transformed images leads back to this one: drawing and measuring
    // follow the chain and would never end.
    bool setSource(Image* source);

protected:
    Image* m_source;
};

// A rectangle filled with colour, placed at its origin.
class GradientImage : public Image {
public:
    enum Model { Linear = 0, Radial = 1, Flat = 2 };

    DECLARE_TYPE_TAG();

    // No texture: null, `source` untouched.
    GL_Texture* getTexture(Rect* source) override;
    // Does nothing.
    void setTexture(GL_Texture* texture, const Rect* source, bool linear) override;

    virtual void setOrg(const int org[2]) = 0;
    virtual void getOrg(int org[2]) = 0;
    virtual void setSize(const int size[2]) = 0;
    virtual void getSize(int size[2]) = 0;
    using Image::getSize;
    // argb
    virtual uint32_t color() = 0;
    virtual void setColor(uint32_t argb) = 0;
    virtual float dispersion() = 0;
    virtual void setDispersion(float dispersion) = 0;
    virtual void setCornersUp(const float corners[4]) = 0;
    virtual void getCornersUp(float corners[4]) = 0;
    virtual void setCornersDown(const float corners[4]) = 0;
    virtual void getCornersDown(float corners[4]) = 0;
    // A Model value.
    virtual int model() = 0;
    virtual void setModel(int model) = 0;
};

} // namespace TKAL
