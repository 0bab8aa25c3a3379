#pragma once
// Drawing doubles for the user-interface tests: a canvas that keeps its
// matrix and clip stacks and records every draw call in area coordinates,
// and a frame that records its draws into such a canvas.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Frame.h"

namespace UiFakes {

// One recorded call. Rectangles are in the canvas's area coordinates: the
// translation in force when the call was made is applied.
struct DrawCall {
    // "fill", "fillRect", "rect", "circle", "polyline", "image", "imageEx",
    // "imageMatrix", "glyph", "frame", "blend", "text".
    std::string kind;
    TKAL::Rect rect{0, 0, 0, 0};
    // The clip in force, in area coordinates.
    TKAL::Rect clip{0, 0, 0, 0};
    uint32_t argb = 0;
    // Opacity (frames, images), blend fraction t, line width or point count.
    double value = 0;
    // Frames: the no-fill flag.
    bool noFill = false;
    // "imageEx": the scale factors and the rotation (radians).
    double scaleX = 1, scaleY = 1;
    double angle = 0;
    // The frame, image or font drawn, and the frame a blend starts from.
    const void* object = nullptr;
    const void* from = nullptr;
    // Texts drawn (UTF-8); frames: their name, "name<-from" for blends.
    std::string text;

    // "kind x,y wxh ..." for failure messages.
    std::string str() const;
};

// "x,y wxh".
std::string rectText(const TKAL::Rect& r);

// Like the GL canvas, the clip is bookkeeping only (nothing is cut to it),
// at most kClipCapacity clips are saved and begin() puts the origin at the
// area's corner with the clip over the whole area. The matrix stack holds
// kMatrixCapacity entries (the GL minimum); pushes beyond either capacity
// answer false and are counted, as are pops of an empty stack.
class RecordingCanvas : public TKAL::Canvas {
public:
    static constexpr int kClipCapacity = 16;
    static constexpr int kMatrixCapacity = 32;

    explicit RecordingCanvas(const TKAL::Rect& area = TKAL::Rect{0, 0, 640, 480});

    void init(const TKAL::Rect& area) override;
    void translate(int dx, int dy) override;
    void scale(float sx, float sy) override;
    void setZoom(float factor) override { m_zoom = factor; }
    float zoom() override { return m_zoom; }
    bool pushMatrix() override;
    bool popMatrix() override;
    void setClip(const TKAL::Rect& clip) override;
    void getClip(TKAL::Rect& clip) override { clip = m_clip; }
    bool pushClip() override;
    bool popClip() override;
    TKAL::Point toScreen(TKAL::Point p) override;
    TKAL::Point fromScreen(TKAL::Point p) override;
    void begin(bool clearDepth) override;
    void end() override { ++ended; }
    void applyScissor() override {}
    void fill(uint32_t argb) override;
    void drawImage(int x, int y, int z, TKAL::Image* image) override;
    void drawImageEx(int x, int y, int z, TKAL::Image* image, double angle, double sx, double sy, double alpha,
                     uint32_t rgb, uint32_t background) override;
    void reservedDraw() override {}
    void drawGlyph(int x, int y, const TKAL::GlyphEntry* table, int index) override;
    void drawImageMatrix(const float matrix[16], TKAL::Image* image, uint32_t argb, uint32_t background,
                         const float* texCoords) override;
    void drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t stipple) override;
    void fillRect(int x, int y, int w, int h, uint32_t argb) override;
    void drawPolyline(int count, const int16_t* points, bool closed, int lineWidth, uint32_t rgb,
                      uint16_t stipple) override;
    void drawCircle(int cx, int cy, int radius, int lineWidth, uint32_t rgb, uint16_t stipple) override;

    // Appends a call whose rectangle is in the current coordinates; the
    // translation and the clip in force are applied to it.
    void record(DrawCall call);
    // A rectangle of the current coordinates in area coordinates.
    TKAL::Rect toArea(const TKAL::Rect& r) const;
    // The clip in force, in area coordinates.
    TKAL::Rect areaClip() const { return toArea(m_clip); }
    // The current translation (area coordinates of the current origin).
    int originX() const { return static_cast<int>(m_matrix.tx); }
    int originY() const { return static_cast<int>(m_matrix.ty); }
    int clipDepth() const { return static_cast<int>(m_clips.size()); }
    int matrixDepth() const { return static_cast<int>(m_matrices.size()); }

    // The recorded calls of one kind, in order.
    std::vector<DrawCall> callsOf(const std::string& kind) const;
    // Forgets the calls and the counters.
    void clearCalls();

    const TKAL::Rect& area() const { return m_area; }

    std::vector<DrawCall> calls;
    int begun = 0;
    int ended = 0;
    int refusedPushes = 0;
    int emptyPops = 0;

private:
    struct Matrix {
        double sx = 1, sy = 1, tx = 0, ty = 0;
    };

    TKAL::Rect m_area;
    Matrix m_matrix;
    std::vector<Matrix> m_matrices;
    TKAL::Rect m_clip;
    std::vector<TKAL::Rect> m_clips;
    float m_zoom = 1.0f;
};

// A frame that records "frame" and "blend" calls, named `name`, into the
// canvas it is given when that is a RecordingCanvas (other canvases get
// nothing); its borders are `border` on every side. Counts its draws.
class RecordingFrame : public TKAL::Frame {
public:
    explicit RecordingFrame(std::string name = "frame", int border = 0);

    void getBorders(int borders[4]) override;
    void draw(TKAL::Canvas* canvas, const TKAL::Rect& target, double alpha, bool noFill) override;
    void drawBlend(TKAL::Canvas* canvas, const TKAL::Rect& target, TKAL::Frame* from, double t) override;

    std::string name;
    int border;
    int draws = 0;
    int blends = 0;
};

} // namespace UiFakes
