#include "platform/gl/TintedDraw.h"

#include <GL/gl.h>

#include "platform/gl/TextureState.h"

namespace {

float channel(uint32_t word, int shift)
{
    return float((word >> shift) & 0xFF) / 255.0f;
}

} // namespace

void applyTint(uint32_t argb, uint32_t background)
{
    noteTextureStateChange();
    glColor4f(channel(background, 16), channel(background, 8), channel(background, 0), channel(argb, 24));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    const GLfloat tint[4] = {channel(argb, 16), channel(argb, 8), channel(argb, 0), 0.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, tint);
}

void drawTintedList(uint32_t list, uint32_t argb, uint32_t background)
{
    if (list == 0)
        return;
    applyTint(argb, background);
    glCallList(list);
}

void fillFlatRect(int x, int y, int w, int h, uint32_t argb)
{
    noteTextureStateChange();
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glColor4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(argb >> 24));
    glTranslatef(float(x), float(y), 0.0f);
    // An opaque colour hides what lies below it with or without blending;
    // without, the renderer writes the pixels instead of reading and mixing
    // them (a window-sized background fill each frame).
    const bool opaque = (argb >> 24) == 0xFF;
    if (opaque)
        glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(0, h);
    glVertex2i(w, h);
    glVertex2i(w, 0);
    glEnd();
    if (opaque)
        glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}
