/*
 * Draws through the fixed-function OpenGL pipeline in immediate mode, on a model-view matrix that
 * begin() resets to the area's corner. Each begin() stamps a process-wide counter, so a canvas
 * trusts its record of a whole-pixel-only matrix only until another canvas begins. While that
 * holds, plain pictures take a fast path that moves vertices and sets texture state once per run,
 * keyed to the shared count of texture state changes. Every other picture is drawn under a pushed
 * matrix and dispatched on its concrete image type. Lines, rectangles and circles share one
 * line-strip routine that turns texturing off while it runs.
 */
#include "platform/gl/GL_Canvas.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Font.h"
#include "platform/gl/GL_GradientImage.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/GL_TransImage.h"
#include "platform/gl/TextureState.h"
#include "platform/gl/TintedDraw.h"

using TollbeckScript::tagCast;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Stored by setDrawMode, process-wide; drawing does not read it.
int g_draw_mode = 0;

// Counts begin() calls of every canvas: a canvas's knowledge of the matrix
// lasts only while no other canvas has begun.
uint64_t g_begins = 0;

// Sine and cosine of k x pi / 32 for k = 0..15: a quarter circle, mirrored
// into the other three.
struct CircleTable {
    float sine[16];
    float cosine[16];
    CircleTable()
    {
        // k = 8 is the angle pi / 4, where both values come out near 0.7071.
        for (int k = 0; k < 16; ++k) {
            sine[k] = float(std::sin(k * kPi / 32.0));
            cosine[k] = float(std::cos(k * kPi / 32.0));
        }
    }
};

const CircleTable& circleTable()
{
    // A function-local static is built once, on the first call, and then shared by every later
    // call.
    static const CircleTable table;
    return table;
}

// Puts alphaByte(alpha) in the top byte and keeps only rgb's low 24 bits, so any alpha bits
// already in rgb are dropped.
uint32_t alphaTint(double alpha, uint32_t rgb)
{
    return (uint32_t(alphaByte(alpha)) << 24) | (rgb & 0xFFFFFF);
}

} // namespace

// For w = 640 and factor 2, tx = 320 - 640 = -320, and the centre x 320 maps to -320 + 2 x 320 =
// 320, so it stays in place.
void zoomTranslation(int w, int h, float factor, float& tx, float& ty)
{
    tx = float(w / 2) - 0.5f * factor * float(w);
    ty = float(h / 2) - 0.5f * factor * float(h);
}

// In y-down coordinates the four 16-vertex passes run from right to bottom, bottom to left, left
// to top and top to right, each flipping the sign of x or y. A last vertex at (cx + r, cy) closes
// the strip: 4 x 16 + 1 = 65.
void circleStrip(int cx, int cy, int radius, float out[2 * GL_Canvas::kCircleVertices])
{
    const CircleTable& t = circleTable();
    const float r = float(radius);
    int n = 0;
    auto put = [&](float x, float y) {
        out[2 * n] = x;
        out[2 * n + 1] = y;
        ++n;
    };
    for (int k = 0; k < 16; ++k)
        put(cx + r * t.cosine[k], cy + r * t.sine[k]);
    for (int k = 15; k >= 0; --k)
        put(cx - r * t.cosine[k], cy + r * t.sine[k]);
    for (int k = 0; k < 16; ++k)
        put(cx - r * t.cosine[k], cy - r * t.sine[k]);
    for (int k = 15; k >= 0; --k)
        put(cx + r * t.cosine[k], cy - r * t.sine[k]);
    put(cx + r, float(cy));
}

GL_Canvas::GL_Canvas(const TKAL::Rect& area) : m_area(area)
{
    // Called from the constructor, init runs this class's version even for a derived canvas,
    // because virtual calls during construction do not reach derived overrides.
    init(area);
}

// The matrix stack is left alone here: a push per canvas (and per re-init
// after every window resize) was never popped and would fill the stack.
void GL_Canvas::init(const TKAL::Rect& area)
{
    m_area = area;
    // The clip is held in canvas coordinates, so it starts at (0, 0) wherever the area sits in the
    // window.
    m_clip = TKAL::Rect{0, 0, area.w, area.h};
    m_clip_depth = 0;
}

void GL_Canvas::translate(int dx, int dy)
{
    // Integer offsets keep the whole-pixel record intact, unlike scale() and setZoom().
    glTranslatef(float(dx), float(dy), 0.0f);
}

// z keeps scale 1: a zero would make the matrix singular.
void GL_Canvas::scale(float sx, float sy)
{
    // Any scale, even 1, ends the fast path until the next begin() or a pop back to a level that
    // was recorded.
    m_whole_pixels = false;
    glScalef(sx, sy, 1.0f);
}

void GL_Canvas::setZoom(float factor)
{
    // The translate and scale multiply onto the current matrix, so two calls with factor 2 zoom by
    // 4 in effect while zoom() still reports 2.
    m_whole_pixels = false;
    m_zoom = factor;
    float tx = 0.0f;
    float ty = 0.0f;
    zoomTranslation(m_area.w, m_area.h, factor, tx, ty);
    glTranslatef(tx, ty, 0.0f);
    glScalef(factor, factor, 1.0f);
}

void GL_Canvas::setDrawMode(int mode)
{
    g_draw_mode = mode;
}

bool GL_Canvas::pushMatrix()
{
    // Beyond 32 levels the record is not kept, but the depth is still counted so that later pops
    // stay paired with their pushes.
    if (m_matrix_depth < kMatrixStackSize)
        m_matrix_stack[m_matrix_depth] = m_whole_pixels;
    ++m_matrix_depth;
    glPushMatrix();
    return true;
}

bool GL_Canvas::popMatrix()
{
    // A pop beyond what this canvas pushed, or one whose push it could not
    // keep, leaves a matrix it does not know.
    if (m_matrix_depth > 0 && m_matrix_depth <= kMatrixStackSize)
        m_whole_pixels = m_matrix_stack[m_matrix_depth - 1];
    else
        m_whole_pixels = false;
    if (m_matrix_depth > 0)
        --m_matrix_depth;
    glPopMatrix();
    return true;
}

bool GL_Canvas::byWholePixels() const
{
    // If canvas A begins (stamp 5) and canvas B then begins (stamp 6), A's record no longer
    // counts, since 5 != 6, until A begins again.
    return m_whole_pixels && m_begun == g_begins;
}

bool GL_Canvas::untintedStateSetFor(const TexturedQuad& quad) const
{
    // The stored count is compared with the shared one, so a counted change by any code, on any
    // canvas, makes this false.
    return m_untinted_set && m_untinted_at == textureStateChanges() && m_untinted_texture == quad.texture &&
           m_untinted_linear == quad.linear;
}

bool GL_Canvas::pushClip()
{
    // When the stack is full nothing is saved and false is returned; a matching pop would then
    // restore an older level.
    if (m_clip_depth >= kClipStackSize)
        return false;
    m_clip_stack[m_clip_depth++] = m_clip;
    return true;
}

bool GL_Canvas::popClip()
{
    if (m_clip_depth == 0)
        return false;
    --m_clip_depth;
    setClip(m_clip_stack[m_clip_depth]);
    return true;
}

void GL_Canvas::begin(bool clearDepth)
{
    // Depth testing is on only when the caller asks for a cleared depth buffer. Clearing to 1.0,
    // the far value, lets the first fragment at each pixel pass.
    if (clearDepth) {
        glEnable(GL_DEPTH_TEST);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    applyScissor();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The driver draws faster under a matrix it knows to be the identity
    // than under one translated by nothing.
    if (m_area.x != 0 || m_area.y != 0)
        glTranslatef(float(m_area.x), float(m_area.y), 0.0f);
    // The stamp is taken after the matrix reset, which voids every other canvas's whole-pixel
    // record and starts this one's afresh.
    m_begun = ++g_begins;
    m_whole_pixels = true;
    // Texture state changed outside begin() and end() need not be counted, so the cached untinted
    // state cannot be trusted into a new frame.
    m_untinted_set = false;
    // Pushes left unbalanced in an earlier frame carry no whole-pixel record into this one.
    m_matrix_depth = 0;
    m_clip_depth = 0;
    m_clip = TKAL::Rect{0, 0, m_area.w, m_area.h};
}

void GL_Canvas::end()
{
    // Both caches are dropped, so any draw after end() takes the general path.
    m_whole_pixels = false;
    m_untinted_set = false;
    glDisable(GL_DEPTH_TEST);
}

void GL_Canvas::applyScissor()
{
    // Negative sizes are clamped to zero, because glScissor rejects a negative width or height.
    glScissor(m_area.x, m_area.y, std::max<int>(m_area.w, 0), std::max<int>(m_area.h, 0));
}

void GL_Canvas::fill(uint32_t argb)
{
    fillRect(0, 0, m_area.w, m_area.h, argb);
}

void GL_Canvas::drawTexturedList(GL_Image* image, uint32_t argb, uint32_t background)
{
    // The hot-spot shift is not undone here: every caller has already pushed a matrix, and its pop
    // discards the shift.
    glTranslated(-image->hotSpotX(), -image->hotSpotY(), 0.0);
    drawTintedList(image->displayList(), argb, background);
}

void GL_Canvas::drawTransformedSource(GL_TransImage* image, double alpha, uint32_t rgb, uint32_t background)
{
    glTranslatef(-image->m_hot_x, -image->m_hot_y, 0.0f);
    // Draws through drawImageEx with the source image and the stored angle and scales. A source
    // that is itself transformed nests a further push.
    drawImageEx(0, 0, 0, image->source(), image->m_angle, image->m_scale_x, image->m_scale_y, alpha, rgb,
                background);
}

void GL_Canvas::drawAtOrigin(TKAL::Image* image, uint32_t argb, double alpha, uint32_t background)
{
    // An image that matches none of the three casts draws nothing.
    if (GL_Image* plain = tagCast<GL_Image>(image))
        drawTexturedList(plain, argb, background);
    else if (GL_GradientImage* flat = tagCast<GL_GradientImage>(image))
        flat->draw(alpha);
    else if (GL_TransImage* trans = tagCast<GL_TransImage>(image))
        drawTransformedSource(trans, alpha, argb, background);
}

void GL_Canvas::drawImage(int x, int y, int z, TKAL::Image* image)
{
    if (!image)
        return;
    GL_Image* plain = tagCast<GL_Image>(image);
    // A hot spot of 3.5 fails the integral test and takes the pushed-matrix path, which keeps its
    // half-pixel shift exact.
    if (plain && plain->displayList() != 0 && byWholePixels() && plain->hotSpotX() == int(plain->hotSpotX()) &&
        plain->hotSpotY() == int(plain->hotSpotY())) {
        // What drawTexturedList would draw under a pushed translation, with
        // whole-pixel offsets added to the vertices instead.
        const TexturedQuad& quad = plain->quad();
        // Set once per run of one texture: every state call costs the
        // driver a validation even when it changes nothing.
        if (!untintedStateSetFor(quad)) {
            applyTint(0xFFFFFFFF, 0);
            applyQuadTexture(quad);
            m_untinted_texture = quad.texture;
            m_untinted_linear = quad.linear;
            // The count is read after both apply calls, so any changes those calls count
            // themselves do not void the record straight away.
            m_untinted_at = textureStateChanges();
            m_untinted_set = true;
        }
        glBegin(GL_QUADS);
        // With x 10, y 20 and hot spot (4, 2), the quad's vertices are offset by (6, 18).
        emitQuadVertices(quad, float(x - int(plain->hotSpotX())), float(y - int(plain->hotSpotY())), float(z));
        glEnd();
        return;
    }
    glPushMatrix();
    glTranslatef(float(x), float(y), float(z));
    drawAtOrigin(image, 0xFFFFFFFF, 1.0, 0);
    glPopMatrix();
}

void GL_Canvas::drawImageEx(int x, int y, int z, TKAL::Image* image, double angle, double sx, double sy,
                            double alpha, uint32_t rgb, uint32_t background)
{
    if (!image)
        return;
    glPushMatrix();
    glTranslatef(float(x), float(y), float(z));
    // glRotated takes degrees, so radians are converted first. Because the hot spot is subtracted
    // last, the picture turns and scales about its hot spot, which lands at (x, y).
    glRotated(angle * 180.0 / kPi, 0.0, 0.0, 1.0);
    glScaled(sx, sy, 1.0);
    drawAtOrigin(image, alphaTint(alpha, rgb), alpha, background);
    glPopMatrix();
}

void GL_Canvas::drawTextureQuad(GL_Image* image, uint32_t argb, uint32_t background, const float* tc)
{
    GL_Texture* texture = image->getTexture(nullptr);
    if (!texture)
        return;
    const float w = float(texture->width());
    const float h = float(texture->height());
    // For a texture stored bottom-up the top and bottom v coordinates swap, so the picture stays
    // upright.
    const float top = texture->bottomUp() ? tc[3] : tc[1];
    const float bottom = texture->bottomUp() ? tc[1] : tc[3];
    // Counted before the bind and filter changes below, which void any cached untinted state.
    noteTextureStateChange();
    glBindTexture(GL_TEXTURE_2D, texture->glName());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    applyTint(argb, background);
    glBegin(GL_QUADS);
    // The quad always spans the texture's full size in units, whatever part tc selects. tc values
    // outside 0..1 repeat because of GL_REPEAT.
    glTexCoord2f(tc[0], top);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(tc[0], bottom);
    glVertex2f(0.0f, h);
    glTexCoord2f(tc[2], bottom);
    glVertex2f(w, h);
    glTexCoord2f(tc[2], top);
    glVertex2f(w, 0.0f);
    glEnd();
}

void GL_Canvas::drawImageMatrix(const float matrix[16], TKAL::Image* image, uint32_t argb, uint32_t background,
                                const float* texCoords)
{
    if (!image || !matrix)
        return;
    glPushMatrix();
    glMultMatrixf(matrix);
    GL_Image* plain = texCoords ? tagCast<GL_Image>(image) : nullptr;
    if (plain) {
        glTranslated(-plain->hotSpotX(), -plain->hotSpotY(), 0.0);
        drawTextureQuad(plain, argb, background, texCoords);
    } else {
        // The alpha for flat pictures comes from argb's top byte: 0x80 gives 128 / 255, about
        // 0.502.
        drawAtOrigin(image, argb, double(argb >> 24) / 255.0, background);
    }
    glPopMatrix();
}

void GL_Canvas::drawGlyph(int x, int y, const TKAL::GlyphEntry* table, int index)
{
    if (!table || index < 0)
        return;
    glPushMatrix();
    glTranslatef(float(x), float(y), 0.0f);
    // Each glyph entry's display list is drawn untinted with its origin at (x, y).
    drawTintedList(table[index].list, 0xFFFFFFFF, 0);
    glPopMatrix();
}

void GL_Canvas::fillRect(int x, int y, int w, int h, uint32_t argb)
{
    fillFlatRect(x, y, w, h, argb);
}

// Texturing is off while lines draw, so the last bound texture cannot tint
// them. Stippled lines invert what lies below them.
void GL_Canvas::drawLineStrip(const float* points, int count, int lineWidth, uint32_t rgb, uint16_t stipple)
{
    noteTextureStateChange();
    glDisable(GL_TEXTURE_2D);
    // Alpha is forced to 255 and the top byte of rgb is ignored.
    glColor4ub(GLubyte(rgb >> 16), GLubyte(rgb >> 8), GLubyte(rgb), 255);
    if (stipple != 0) {
        glLineStipple(1, stipple);
        glEnable(GL_LINE_STIPPLE);
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_XOR);
    }
    // Widths below 1, including 0 and negative values, draw one pixel wide.
    glLineWidth(float(std::max(lineWidth, 1)));
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < count; ++i)
        glVertex2f(points[2 * i], points[2 * i + 1]);
    glEnd();
    // Stipple and the logic op are turned off whether or not they were used, and texturing is
    // turned back on for the draws that follow.
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_COLOR_LOGIC_OP);
    glEnable(GL_TEXTURE_2D);
}

void GL_Canvas::drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t stipple)
{
    const float fx = float(x);
    const float fy = float(y);
    // Repeating the first point closes the outline: x 0, y 0, w 10, h 5 gives (0,0), (10,0),
    // (10,5), (0,5), (0,0).
    const float points[10] = {fx, fy, fx + w, fy, fx + w, fy + h, fx, fy + h, fx, fy};
    drawLineStrip(points, 5, lineWidth, rgb, stipple);
}

void GL_Canvas::drawPolyline(int count, const int16_t* points, bool closed, int lineWidth, uint32_t rgb,
                             uint16_t stipple)
{
    if (count <= 0 || !points)
        return;
    std::vector<float> strip;
    // count pairs, plus one more pair when closed, so the vector never reallocates.
    strip.reserve(2 * (size_t(count) + 1));
    for (int i = 0; i < 2 * count; ++i)
        strip.push_back(float(points[i]));
    if (closed) {
        strip.push_back(float(points[0]));
        strip.push_back(float(points[1]));
    }
    drawLineStrip(strip.data(), int(strip.size() / 2), lineWidth, rgb, stipple);
}

void GL_Canvas::drawCircle(int cx, int cy, int radius, int lineWidth, uint32_t rgb, uint16_t stipple)
{
    float points[2 * kCircleVertices];
    circleStrip(cx, cy, radius, points);
    drawLineStrip(points, kCircleVertices, lineWidth, rgb, stipple);
}
