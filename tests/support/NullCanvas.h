/*
 * Every transform and clip call does nothing. The zoom reads 1, the clip reads as an empty
 * rectangle at the origin, and every push and pop reports success. Points pass through toScreen
 * and fromScreen unchanged, so code asking where things land sees the identity. Only drawImage,
 * drawImageEx and drawImageMatrix add to images. Glyphs, rectangles, polylines, circles and fills
 * leave the count as it is.
 */
#pragma once
// A canvas that draws nothing and counts the images it was asked to draw,
// for code whose own cost of drawing is measured or whose draws are counted.

#include <cstdint>

#include "platform/Canvas.h"

class NullCanvas : public TKAL::Canvas {
public:
    void init(const TKAL::Rect&) override {}
    void translate(int, int) override {}
    void scale(float, float) override {}
    void setZoom(float) override {}
    float zoom() override { return 1.0f; }
    bool pushMatrix() override { return true; }
    bool popMatrix() override { return true; }
    void setClip(const TKAL::Rect&) override {}
    void getClip(TKAL::Rect& clip) override { clip = TKAL::Rect{0, 0, 0, 0}; }
    bool pushClip() override { return true; }
    bool popClip() override { return true; }
    TKAL::Point toScreen(TKAL::Point p) override { return p; }
    TKAL::Point fromScreen(TKAL::Point p) override { return p; }
    void begin(bool) override {}
    void end() override {}
    void applyScissor() override {}
    void fill(uint32_t) override {}
    void drawImage(int, int, int, TKAL::Image*) override { ++images; }
    void drawImageEx(int, int, int, TKAL::Image*, double, double, double, double, uint32_t, uint32_t) override
    {
        ++images;
    }
    void reservedDraw() override {}
    void drawGlyph(int, int, const TKAL::GlyphEntry*, int) override {}
    void drawImageMatrix(const float*, TKAL::Image*, uint32_t, uint32_t, const float*) override { ++images; }
    void drawRect(int, int, int, int, int, uint32_t, uint16_t) override {}
    void fillRect(int, int, int, int, uint32_t) override {}
    void drawPolyline(int, const int16_t*, bool, int, uint32_t, uint16_t) override {}
    void drawCircle(int, int, int, int, uint32_t, uint16_t) override {}

    // The canvas never resets this count. It is public, so a test can read it or set it back to 0.
    int64_t images = 0;
};
