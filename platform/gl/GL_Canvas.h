#pragma once

#include "platform/Canvas.h"

class GL_Image;
class GL_TransImage;
struct TexturedQuad;

// The OpenGL canvas. Drawing calls need the display's context and run
// between begin() and end(); construction, the clip stack and the zoom
// bookkeeping need none. Every draw leaves the model-view matrix as it
// found it; callers balance their own pushMatrix and popMatrix. Between
// begin() and end(), GL commands issued around the canvas that change the
// bound texture, its filters, the texture environment or the current colour
// must be counted with noteTextureStateChange() (TextureState.h).
class GL_Canvas : public TKAL::Canvas {
public:
    static constexpr int kClipStackSize = 16;
    static constexpr int kCircleVertices = 65;

    explicit GL_Canvas(const TKAL::Rect& area);

    void init(const TKAL::Rect& area) override;
    void translate(int dx, int dy) override;
    void scale(float sx, float sy) override;
    void setZoom(float factor) override;
    float zoom() override { return m_zoom; }
    void setDrawMode(int mode) override;
    bool pushMatrix() override;
    bool popMatrix() override;
    void setClip(const TKAL::Rect& clip) override { m_clip = clip; }
    void getClip(TKAL::Rect& clip) override { clip = m_clip; }
    bool pushClip() override;
    bool popClip() override;
    TKAL::Point toScreen(TKAL::Point p) override { return p; }
    TKAL::Point fromScreen(TKAL::Point p) override { return p; }
    // Resets the model-view matrix to the area's corner and the clip to the
    // whole area; the zoom is kept as a value, not applied.
    void begin(bool clearDepth) override;
    void end() override;
    void applyScissor() override;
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

    const TKAL::Rect& area() const { return m_area; }
    int clipDepth() const { return m_clip_depth; }

private:
    // Dispatches on the image's type at the current origin: textured
    // pictures take the tint argb, flat ones alpha, transformed ones both.
    void drawAtOrigin(TKAL::Image* image, uint32_t argb, double alpha, uint32_t background);
    // Draws a picture already translated to its drawing position.
    void drawTexturedList(GL_Image* image, uint32_t argb, uint32_t background);
    void drawTransformedSource(GL_TransImage* image, double alpha, uint32_t rgb, uint32_t background);
    void drawTextureQuad(GL_Image* image, uint32_t argb, uint32_t background, const float* texCoords);
    // Line strip of count (x, y) float pairs in rgb with width and stipple.
    void drawLineStrip(const float* points, int count, int lineWidth, uint32_t rgb, uint16_t stipple);
    // True while the model-view matrix is known to translate by whole pixels
    // only: from this canvas's begin(), while no other canvas began, through
    // translate() and balanced pushMatrix()/popMatrix(), until a scale or a
    // zoom. Plain pictures then draw at moved vertices instead of under a
    // matrix of their own, which gives the same pixels and lets the driver
    // batch consecutive quads.
    bool byWholePixels() const;
    // True while what an untinted plain picture of quad's texture and filter
    // needs (tint white over black, the texture bound with its filter) is
    // still set from this canvas's last such picture since begin(): nothing
    // counted as a texture state change since. Runs of one picture then set
    // it once.
    bool untintedStateSetFor(const TexturedQuad& quad) const;

    TKAL::Rect m_area;
    float m_zoom = 1.0f;
    TKAL::Rect m_clip{0, 0, 0, 0};
    uint16_t m_clip_depth = 0;
    TKAL::Rect m_clip_stack[kClipStackSize];
    // What byWholePixels() knows: the begin() it belongs to (0: none), and
    // for each level pushed the knowledge to return to, up to the driver's
    // own stack depth.
    static constexpr int kMatrixStackSize = 32;
    uint64_t m_begun = 0;
    bool m_whole_pixels = false;
    int m_matrix_depth = 0;
    bool m_matrix_stack[kMatrixStackSize] = {};
    // What untintedStateSetFor() knows: whether the state was set, for which
    // texture and filter, and at which count of texture state changes.
    bool m_untinted_set = false;
    bool m_untinted_linear = false;
    uint32_t m_untinted_texture = 0;
    uint64_t m_untinted_at = 0;
};

// Translation that, followed by a scale of factor, zooms a w x h area about
// its centre: (trunc(w / 2) - w x factor / 2, likewise for h).
void zoomTranslation(int w, int h, float factor, float& tx, float& ty);

// The 65 (x, y) vertices of a circle outline, written to out.
void circleStrip(int cx, int cy, int radius, float out[2 * GL_Canvas::kCircleVertices]);
