/*
 * Logs each display, canvas, font and effect call as one formatted line in the shared call log, so
 * tests compare the calls as strings. Display calls that can be refused log first and only then
 * check acceptMode or acceptResize, so a refused call still shows in the log. The display keeps
 * its size and virtual area as plain fields. setVideoMode, resize and setVirtualSize update those
 * fields, and newCanvas reads them.
 */
#include "RecordingDisplay.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "EngineFakes.h"

namespace EngineFakes {

namespace {

// The format attribute lets the compiler check each record call's arguments against its printf
// format.
void record(const char* format, ...) __attribute__((format(printf, 1, 2)));

void record(const char* format, ...)
{
    // vsnprintf cuts any line longer than 159 characters, so a long text is logged truncated
    // rather than overflowing.
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    callLog().push_back(line);
}

} // namespace

// Writes "x,y,w,h"; a 640 x 480 rect at the origin becomes "0,0,640,480".
std::string rectText(const TKAL::Rect& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.x, r.y, r.w, r.h);
    return text;
}

void RecordingCanvas::init(const TKAL::Rect& a)
{
    area = a;
    record("canvas.init(%s)", rectText(a).c_str());
}

void RecordingCanvas::begin(bool clearDepth)
{
    record("canvas.begin(%d)", clearDepth ? 1 : 0);
}

void RecordingCanvas::end()
{
    record("canvas.end");
}

void RecordingCanvas::applyScissor()
{
    record("canvas.scissor");
}

void RecordingCanvas::fill(uint32_t argb)
{
    record("canvas.fill(%08X)", argb);
}

void RecordingCanvas::drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t stipple)
{
    record("canvas.rect(%d,%d,%d,%d,%d,%06X,%u)", x, y, w, h, lineWidth, rgb, unsigned(stipple));
}

void RecordingFont::drawText(int x, int y, int, const char* text, uint32_t argb, int)
{
    record("font.text(%d,%d,%08X,%s)", x, y, argb, text);
}

RecordingEffect::~RecordingEffect()
{
    record("effect.deleted");
}

bool RecordingEffect::capture(TKAL::Canvas*)
{
    record("effect.capture");
    ready = true;
    return true;
}

bool RecordingEffect::draw(TKAL::Canvas*, bool advance)
{
    record("effect.draw(%d)", advance ? 1 : 0);
    // Counts down to zero and stays there: made with 3 frames it returns true, true, false, then
    // false on every further draw; made with 0 it returns false at once.
    if (framesLeft > 0)
        --framesLeft;
    return framesLeft > 0;
}

void RecordingDisplay::setTitle(const char* title)
{
    record("display.title(%s)", title ? title : "");
}

bool RecordingDisplay::setVideoMode(int w, int h, int d, int flags)
{
    record("display.mode(%d,%d,%d,%d)", w, h, d, flags);
    if (!acceptMode)
        return false;
    width = w;
    height = h;
    depth = d;
    // A new mode resets the virtual area to the whole new window.
    virtualArea = {0, 0, int16_t(w), int16_t(h)};
    return true;
}

bool RecordingDisplay::getMode(int& w, int& h, int& d)
{
    w = width;
    h = height;
    d = depth;
    return true;
}

bool RecordingDisplay::resize(int w, int h)
{
    record("display.resize(%d,%d)", w, h);
    if (!acceptResize)
        return false;
    width = w;
    height = h;
    return true;
}

int RecordingDisplay::listModes(TKAL::VideoMode* out, int capacity)
{
    // Copies at most capacity modes, in order, and returns how many it copied.
    const int count = std::min(capacity, int(modes.size()));
    std::copy_n(modes.begin(), count, out);
    return count;
}

bool RecordingDisplay::setVirtualSize(int w, int h)
{
    record("display.virtual(%d,%d)", w, h);
    // A 0 x 0 size is refused and the virtual area stays as it was.
    if (w == 0 && h == 0)
        return false;
    // Centres the virtual area in the window: 320 x 240 inside 640 x 480 gives origin (160,120); a
    // virtual size larger than the window gives a negative origin.
    virtualArea = {int16_t((width - w) / 2), int16_t((height - h) / 2), int16_t(w), int16_t(h)};
    return true;
}

void RecordingDisplay::setOption(bool on)
{
    record("display.option(%d)", on ? 1 : 0);
}

void RecordingDisplay::beginUpdate(const TKAL::Rect& area)
{
    record("display.begin(%s)", rectText(area).c_str());
}

void RecordingDisplay::presentRect(const TKAL::Rect& area)
{
    record("display.presentRect(%s)", rectText(area).c_str());
}

void RecordingDisplay::present()
{
    record("display.present");
}

void RecordingDisplay::clear(uint32_t rgb)
{
    record("display.clear(%06X)", rgb);
}

TKAL::Canvas* RecordingDisplay::newCanvas(const TKAL::Rect* area)
{
    const TKAL::Rect whole{0, 0, int16_t(width), int16_t(height)};
    // Without an area the canvas covers the whole current window; the display keeps no pointer to
    // it.
    return new RecordingCanvas(area ? *area : whole);
}

TKAL::DisplayEffect* RecordingDisplay::newEffect(int kind, unsigned frames)
{
    // Kinds outside 0 to effectCount() - 1 get no effect.
    if (kind < 0 || kind >= effectCount())
        return nullptr;
    return new RecordingEffect(frames);
}

} // namespace EngineFakes
