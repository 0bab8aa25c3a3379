#pragma once
// A display, canvas and effect that log their calls into EngineFakes'
// call log ("display.<call>", "canvas.<call>", "effect.<call>").

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "support/NullDisplay.h"

namespace EngineFakes {

std::string rectText(const TKAL::Rect& r);

class RecordingCanvas : public TKAL::Canvas {
public:
    // area is the rectangle getClip reports; init replaces it and logs the change.
    explicit RecordingCanvas(const TKAL::Rect& area) : area(area) {}
    void init(const TKAL::Rect& a) override;
    void translate(int, int) override {}
    void scale(float, float) override {}
    void setZoom(float) override {}
    // Zoom reads 1 whatever setZoom was given.
    float zoom() override { return 1.0f; }
    bool pushMatrix() override { return true; }
    bool popMatrix() override { return true; }
    void setClip(const TKAL::Rect&) override {}
    void getClip(TKAL::Rect& clip) override { clip = area; }
    bool pushClip() override { return true; }
    bool popClip() override { return true; }
    TKAL::Point toScreen(TKAL::Point p) override { return p; }
    TKAL::Point fromScreen(TKAL::Point p) override { return p; }
    void begin(bool clearDepth) override;
    void end() override;
    void applyScissor() override;
    void fill(uint32_t argb) override;
    void drawImage(int, int, int, TKAL::Image*) override {}
    // Empty here; a subclass can override it to capture image draws, as a drawing log does.
    void drawImageEx(int, int, int, TKAL::Image*, double, double, double, double, uint32_t, uint32_t) override {}
    void reservedDraw() override {}
    void drawGlyph(int, int, const TKAL::GlyphEntry*, int) override {}
    void drawImageMatrix(const float*, TKAL::Image*, uint32_t, uint32_t, const float*) override {}
    void drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t stipple) override;
    void fillRect(int, int, int, int, uint32_t) override {}
    void drawPolyline(int, const int16_t*, bool, int, uint32_t, uint16_t) override {}
    void drawCircle(int, int, int, int, uint32_t, uint16_t) override {}

    // The canvas rectangle, set at construction or by init and handed back by getClip as the clip.
    TKAL::Rect area;
};

// Logs "font.text(x,y,argb,text)" for every 8-bit text drawn.
class RecordingFont : public TKAL::Font {
public:
    void setUtf8(bool) override {}
    // Fixed metrics: every line is 10 pixels high and every character 8 wide, while measured text
    // widths are 0.
    int lineHeight() override { return 10; }
    int advance(int) override { return 8; }
    int textWidth(const char*, int) override { return 0; }
    int fitText(int, const char*&, int&, int&) override { return 0; }
    void drawText(int x, int y, int z, const char* text, uint32_t argb, int length) override;
    int textWidth16(const uint16_t*, int) override { return 0; }
    int fitText16(int, const uint16_t*&, int&, int&) override { return 0; }
    void drawText16(int, int, int, const uint16_t*, uint32_t, int) override {}
    uint32_t glyph(int, int&) override { return 0; }
    uint32_t glyphUtf8(const char*&, int&) override { return 0; }
};

// Finishes after `frames` draws; ready once it has captured.
class RecordingEffect : public TKAL::DisplayEffect {
public:
    explicit RecordingEffect(unsigned frames) : framesLeft(frames) {}
    ~RecordingEffect() override;
    bool isReady() override { return ready; }
    bool capture(TKAL::Canvas* canvas) override;
    bool release() override { return true; }
    bool draw(TKAL::Canvas* canvas, bool advance) override;

    // Draws still to go; each draw decrements it and reports whether any remain.
    unsigned framesLeft;
    // Set by capture and never cleared, so isReady turns true after the first capture.
    bool ready = false;
};

// A window of a settable size that maps the virtual screen one to one.
class RecordingDisplay : public NullDisplay {
public:
    const char* name() override { return "recording"; }
    void setTitle(const char* title) override;
    bool setVideoMode(int width, int height, int depth, int flags) override;
    bool getMode(int& width, int& height, int& depth) override;
    bool resize(int width, int height) override;
    int listModes(TKAL::VideoMode* out, int capacity) override;
    bool setVirtualSize(int width, int height) override;
    void getVirtualSize(TKAL::Rect& area) override { area = virtualArea; }
    void setOption(bool on) override;
    void beginUpdate(const TKAL::Rect& area) override;
    void presentRect(const TKAL::Rect& area) override;
    void present() override;
    void clear(uint32_t rgb) override;
    TKAL::Canvas* newCanvas(const TKAL::Rect* area) override;
    // Kinds below effectCount() make an effect of `frames` draws.
    TKAL::DisplayEffect* newEffect(int kind, unsigned frames) override;
    int effectCount() override { return 2; }
    // Every kind reports the same name, "fade".
    const char* effectName(int) override { return "fade"; }

    // Tests clear these so setVideoMode or resize return false; the call is logged either way.
    bool acceptMode = true;
    bool acceptResize = true;
    // depth starts at 0 and changes only through setVideoMode; resize keeps it.
    int width = 640, height = 480, depth = 0;
    // Starts equal to the default 640 x 480 window, as setVideoMode would set it.
    TKAL::Rect virtualArea{0, 0, 640, 480};
    // The modes listModes copies out, in order; empty unless a test fills it.
    std::vector<TKAL::VideoMode> modes;
};

} // namespace EngineFakes
