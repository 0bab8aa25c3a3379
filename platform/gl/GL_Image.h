#pragma once

#include "foundation/TypeTag.h"
#include "platform/Image.h"
#include "platform/gl/TextureRects.h"

// Shows a rectangle of a texture (not owned) through a display list
// compiled when the texture is set. Needs the GL context for setTexture and
// destruction.
class GL_Image : public TKAL::Image {
public:
    // Hot spot (0, 0); the source rectangle as setTexture cuts it, linear.
    GL_Image(GL_Texture* texture, const TKAL::Rect* source);
    ~GL_Image() override;

    DECLARE_TYPE_TAG();

    void setHotSpot(int x, int y) override;
    void getHotSpot(int& x, int& y) override;
    void getSize(int& w, int& h) override;
    // {-hot spot, source size}
    void getBounds(TKAL::Rect& bounds) override;
    GL_Texture* getTexture(TKAL::Rect* source) override;
    // Cuts source to the texture (whole texture for null; empty without a
    // texture) and compiles a new list; the old one is deleted.
    void setTexture(GL_Texture* texture, const TKAL::Rect* source, bool linear) override;
    void* getPixmap() override;
    // Reloads the texture, then shows all of it again.
    void reload(int n) override;
    const char* textureName() override;

    // The list drawing the source rectangle from (0, 0); 0 when empty.
    uint32_t displayList() const { return m_list; }
    // What the list draws, for drawing it without the list.
    const TexturedQuad& quad() const { return m_quad; }
    const TKAL::Rect& sourceRect() const { return m_source; }
    double hotSpotX() const { return m_hot_x; }
    double hotSpotY() const { return m_hot_y; }

private:
    GL_Texture* m_texture = nullptr;
    uint32_t m_list = 0;
    TexturedQuad m_quad;
    double m_hot_x = 0.0;
    double m_hot_y = 0.0;
    TKAL::Rect m_source{0, 0, 0, 0};
    bool m_reload_filter = true;
};

// Registers "GL_Image", "GL_TransImage" and "GL_GradientImage".
void registerGLImageTypeTags();
