#pragma once

#include <cstdint>

#include "platform/Rect.h"

class GL_Texture;

// Texture coordinates of a source rectangle, half a texel inside every
// edge. vStart belongs to the edge drawn at the top for top-down textures
// and at the bottom for bottom-up ones (see compileQuadList).
struct TexCoords {
    float u_left;
    float v_start;
    float u_right;
    float v_end;
};

// Coordinates of rect (y counted from the top) in a texture of width x
// height texels; all zero for an empty texture.
TexCoords texCoordsForRect(uint32_t width, uint32_t height, const TKAL::Rect& rect, bool bottomUp);

// rect cut to a width x height texture; the whole texture for null. A
// rectangle outside the texture gets a width or height of 0.
TKAL::Rect clipToTexture(const TKAL::Rect* rect, uint32_t width, uint32_t height);

// One textured quad: the texture, its filters (linear or nearest), the
// coordinates and a w x h size from (0, 0); flip exchanges top and bottom,
// which keeps bottom-up textures upright.
struct TexturedQuad {
    uint32_t texture = 0;
    TexCoords coords{0, 0, 0, 0};
    int w = 0;
    int h = 0;
    bool flip = false;
    bool linear = true;
};

// Binds the quad's texture, sets its filters and the blend texture
// environment, and draws it moved by (dx, dy, z). Compiled into a list or
// run as it is, the commands are the same.
void issueQuad(const TexturedQuad& quad, float dx, float dy, float z);
// The two halves of issueQuad, for runs of quads of one texture: the state
// once, then each quad's vertices inside one glBegin(GL_QUADS)/glEnd.
void applyQuadTexture(const TexturedQuad& quad);
void emitQuadVertices(const TexturedQuad& quad, float dx, float dy, float z);

// Compiles (without running) issueQuad(quad, 0, 0, 0) into a new list. 0,
// compiling nothing, when w or h is not above 0.
uint32_t compileQuadList(const TexturedQuad& quad);

// A quad of the rectangle of texture, of its size, upright whichever way the
// texture's rows run, filtered linearly or not; texture must not be null.
TexturedQuad textureRectQuad(const GL_Texture* texture, int x, int y, int w, int h, bool linear = true);
// The list of textureRectQuad. 0 without a texture.
uint32_t compileTextureRectList(const GL_Texture* texture, int x, int y, int w, int h);

// Deletes one list; 0 is ignored.
void deleteList(uint32_t list);
