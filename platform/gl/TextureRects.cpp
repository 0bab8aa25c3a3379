/*
 * Turns texture rectangles into half-texel-inset coordinates and draws them as immediate-mode GL
 * quads, either directly or compiled into display lists that deleteList frees. issueQuad runs
 * applyQuadTexture first, which counts the state change and then binds, filters and sets the blend
 * environment, because texture state cannot change inside glBegin/glEnd. emitQuadVertices then
 * runs inside that pair.
 */
#include "platform/gl/TextureRects.h"

#include <GL/gl.h>

#include <algorithm>

#include "platform/gl/GL_Texture.h"
#include "platform/gl/TextureState.h"

TexCoords texCoordsForRect(uint32_t width, uint32_t height, const TKAL::Rect& rect, bool bottomUp)
{
    if (width == 0 || height == 0)
        return TexCoords{0, 0, 0, 0};
    const float W = float(width);
    const float H = float(height);
    // Edges move half a texel inward: width 64, x 0, w 16 gives u_left 1/128 and u_right 16/64 -
    // 1/128 = 0.2421875.
    const float halfU = 1.0f / (2.0f * W);
    const float halfV = 1.0f / (2.0f * H);
    TexCoords c;
    c.u_left = float(rect.x) / W + halfU;
    c.u_right = float(rect.x + rect.w) / W - halfU;
    if (bottomUp) {
        // Bottom-up rows count from the bottom: H 64, y 0, h 16 gives v_start 48/64 + 1/128.
        c.v_start = (H - float(rect.y) - float(rect.h)) / H + halfV;
        c.v_end = (H - float(rect.y)) / H - halfV;
    } else {
        c.v_start = float(rect.y) / H + halfV;
        c.v_end = float(rect.y + rect.h) / H - halfV;
    }
    return c;
}

namespace {

// One axis of clipToTexture: start and length inside [0, limit].
void clipAxis(int start, int length, int limit, int16_t& outStart, int16_t& outLength)
{
    const int from = start > 0 ? start : 0;
    // The end keeps start + length: start -5, length 10 gives 0, 5; a start past the limit keeps
    // its value with length 0.
    const int span = std::min(start + length, limit) - from;
    outStart = int16_t(from);
    outLength = int16_t(span > 0 ? span : 0);
}

} // namespace

TKAL::Rect clipToTexture(const TKAL::Rect* rect, uint32_t width, uint32_t height)
{
    // Saturated at 0x7FFF so the sizes fit the int16_t fields.
    const int W = int(std::min<uint32_t>(width, 0x7FFF));
    const int H = int(std::min<uint32_t>(height, 0x7FFF));
    if (!rect)
        return TKAL::Rect{0, 0, int16_t(W), int16_t(H)};
    TKAL::Rect out;
    clipAxis(rect->x, rect->w, W, out.x, out.w);
    clipAxis(rect->y, rect->h, H, out.y, out.h);
    return out;
}

void applyQuadTexture(const TexturedQuad& quad)
{
    noteTextureStateChange();
    const GLint filter = quad.linear ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, quad.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    // The current and environment colours stay as applyTint or earlier commands left them.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
}

void emitQuadVertices(const TexturedQuad& quad, float dx, float dy, float z)
{
    const TexCoords& c = quad.coords;
    // With flip the v_start edge is drawn at dy + h; for bottom-up textures that edge is the
    // rectangle's bottom, so the picture stays upright.
    const float top = dy + (quad.flip ? float(quad.h) : 0.0f);
    const float bottom = dy + (quad.flip ? 0.0f : float(quad.h));
    const float left = dx;
    const float right = dx + float(quad.w);
    // Flat quads keep two-component vertices: the driver batches runs of
    // quads whose vertices have one layout.
    const auto vertex = [z](float x, float y) {
        if (z == 0.0f)
            glVertex2f(x, y);
        else
            glVertex3f(x, y, z);
    };
    // Each texture coordinate must precede the vertex that takes it.
    glTexCoord2f(c.u_left, c.v_end);
    vertex(left, bottom);
    glTexCoord2f(c.u_left, c.v_start);
    vertex(left, top);
    glTexCoord2f(c.u_right, c.v_start);
    vertex(right, top);
    glTexCoord2f(c.u_right, c.v_end);
    vertex(right, bottom);
}

void issueQuad(const TexturedQuad& quad, float dx, float dy, float z)
{
    applyQuadTexture(quad);
    glBegin(GL_QUADS);
    emitQuadVertices(quad, dx, dy, z);
    glEnd();
}

uint32_t compileQuadList(const TexturedQuad& quad)
{
    // 0 here matches glGenLists failing, so callers test one value.
    if (quad.w <= 0 || quad.h <= 0)
        return 0;
    const GLuint list = glGenLists(1);
    if (list == 0)
        return 0;
    glNewList(list, GL_COMPILE);
    issueQuad(quad, 0.0f, 0.0f, 0.0f);
    glEndList();
    return list;
}

TexturedQuad textureRectQuad(const GL_Texture* texture, int x, int y, int w, int h, bool linear)
{
    const TKAL::Rect rect{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
    TexturedQuad quad;
    quad.texture = texture->glName();
    quad.coords = texCoordsForRect(texture->width(), texture->height(), rect, texture->bottomUp());
    quad.w = w;
    quad.h = h;
    // Same flag as the coordinates: both inversions together keep the picture upright.
    quad.flip = texture->bottomUp();
    quad.linear = linear;
    return quad;
}

uint32_t compileTextureRectList(const GL_Texture* texture, int x, int y, int w, int h)
{
    if (!texture)
        return 0;
    return compileQuadList(textureRectQuad(texture, x, y, w, h));
}

void deleteList(uint32_t list)
{
    if (list != 0)
        glDeleteLists(list, 1);
}
