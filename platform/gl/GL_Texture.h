#pragma once

#include <cstdint>

#include "script/Scriptable.h"

// An OpenGL texture name with its size. Textures decoded from files belong
// to the resource cache; textures copied from the screen to their effect.
// Destroying one deletes its texture name, so it needs the context that
// made it.
class GL_Texture : public TollbeckScript::Scriptable {
public:
    // Takes ownership of the texture name (0 = none).
    GL_Texture(uint32_t name, uint32_t width, uint32_t height, bool bottomUp);
    ~GL_Texture() override;

    // Does nothing here; file-backed textures may upload again.
    virtual void reload(int n);
    // Name of the texture's file; "" here.
    virtual const char* textureName();
    // Decoded pixels kept for editors; null here.
    virtual void* getPixmap();

    uint32_t glName() const { return m_name; }
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    // True for copies of the frame buffer, whose rows run bottom-up.
    bool bottomUp() const { return m_bottom_up; }

private:
    uint32_t m_name;
    uint32_t m_width;
    uint32_t m_height;
    bool m_bottom_up;
};

// The texture's size, 0 x 0 for null.
void textureSize(const GL_Texture* texture, uint32_t& width, uint32_t& height);

// Uploads pixels of a pixmap format (1 alpha, 2 luminance-alpha, 3 RGB,
// 4 RGBA; rows of the pitch the pixmap uses) into a new texture name, which
// stays bound. Other formats give 0 and upload nothing.
uint32_t uploadTexture(int format, int width, int height, const void* pixels);
// Deletes one texture name; 0 is ignored.
void deleteTexture(uint32_t name);
