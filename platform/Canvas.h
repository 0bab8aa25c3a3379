#pragma once

#include <cstdint>

#include "platform/Rect.h"

namespace TKAL {

class Image;
struct GlyphEntry;

// A point of drawing coordinates.
struct Point {
    int x;
    int y;
};

// Draws into one area of the display's drawing coordinates; after begin()
// its own coordinates start at the area's top-left corner. Colours are argb
// (0xAARRGGBB) or rgb (alpha ignored); a stipple is a 16-bit line pattern,
// 0 = solid. Used between begin() and end() on the main thread only.
class Canvas {
public:
    virtual ~Canvas();

    // Takes a new area; resets the clip to the whole area.
    virtual void init(const Rect& area) = 0;
    // Both act on the current matrix until popMatrix or the next begin().
    virtual void translate(int dx, int dy) = 0;
    virtual void scale(float sx, float sy) = 0;
    // Zooms about the area's centre, compounding with earlier zooms.
    virtual void setZoom(float factor) = 0;
    // The last factor given to setZoom.
    virtual float zoom() = 0;
    // Stored only; drawing ignores it.
    virtual void setDrawMode(int mode);
    // Save and restore the current matrix; callers keep them balanced.
    virtual bool pushMatrix() = 0;
    virtual bool popMatrix() = 0;
    // The clip is the callers' bookkeeping, in canvas coordinates; the
    // primitives do not cut to it.
    virtual void setClip(const Rect& clip) = 0;
    virtual void getClip(Rect& clip) = 0;
    // Saves the clip; false when the stack is full.
    virtual bool pushClip() = 0;
    // Restores the last saved clip; false when none is saved.
    virtual bool popClip() = 0;
    // Canvas to screen coordinates and back.
    virtual Point toScreen(Point p) = 0;
    virtual Point fromScreen(Point p) = 0;
    // Starts a frame's drawing: the matrix at the area's corner, the clip
    // over the whole area; with clearDepth, depth testing on a cleared
    // depth buffer.
    virtual void begin(bool clearDepth) = 0;
    // Ends the drawing begun by begin().
    virtual void end() = 0;
    // Sets the scissor box to the area.
    virtual void applyScissor() = 0;
    // Fills the whole area.
    virtual void fill(uint32_t argb) = 0;
    // Draws image (may be null: nothing) with its hot spot at (x, y).
    virtual void drawImage(int x, int y, int z, Image* image) = 0;
    // Rotated (radians) and scaled about the hot spot; alpha 0..1 and an rgb
    // tint over an rgb background.
    virtual void drawImageEx(int x, int y, int z, Image* image, double angle, double sx, double sy,
                             double alpha, uint32_t rgb, uint32_t background) = 0;
    // Does nothing in every implementation.
    virtual void reservedDraw() = 0;
    // Draws the glyph at index of table.
    virtual void drawGlyph(int x, int y, const GlyphEntry* table, int index) = 0;
    // matrix: 16 floats in column-major order. texCoords (may be null): left
    // u, top v, right u, bottom v over the image's whole texture.
    virtual void drawImageMatrix(const float matrix[16], Image* image, uint32_t argb, uint32_t background,
                                 const float* texCoords) = 0;
    // Outline.
    virtual void drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t stipple) = 0;
    // Does nothing here.
    virtual void drawTransformedRect();
    virtual void fillRect(int x, int y, int w, int h, uint32_t argb) = 0;
    // points: count pairs of x, y.
    virtual void drawPolyline(int count, const int16_t* points, bool closed, int lineWidth, uint32_t rgb,
                              uint16_t stipple) = 0;
    // Outline.
    virtual void drawCircle(int cx, int cy, int radius, int lineWidth, uint32_t rgb, uint16_t stipple) = 0;
};

} // namespace TKAL
