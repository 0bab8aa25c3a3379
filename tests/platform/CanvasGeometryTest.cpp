/*
 * Checks the GL canvas geometry helpers against concrete numbers: the clip stack, the zoom
 * translation, the circle vertex strip, and the texture helpers that cut source rectangles and
 * derive half-texel-inset coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl/GL_Canvas.h"
#include "platform/gl/TextureRects.h"

namespace {

// Compares all four fields, so each expectation can check a whole rectangle at once.
bool sameRect(const TKAL::Rect& a, const TKAL::Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(GLCanvasClip, SixteenSavedClipsRestoredInReverse)
{
    // The canvas sits at 100,50, yet its clip reads back from 0,0 with the canvas size, so the
    // clip is relative to the canvas origin.
    GL_Canvas canvas(TKAL::Rect{100, 50, 640, 480});
    // Starts with values no result would give, so the check proves getClip overwrote all four
    // fields.
    TKAL::Rect clip{1, 1, 1, 1};
    canvas.getClip(clip);
    EXPECT_TRUE(sameRect(clip, TKAL::Rect{0, 0, 640, 480}));
    // Each level gets its own x = i, so the pops below can show the order in which levels come
    // back.
    for (int i = 0; i < GL_Canvas::kClipStackSize; ++i) {
        canvas.setClip(TKAL::Rect{int16_t(i), 0, 10, 10});
        ASSERT_TRUE(canvas.pushClip()) << i;
    }
    canvas.setClip(TKAL::Rect{99, 0, 10, 10});
    // A push past kClipStackSize is refused, and the current clip (x = 99) stays.
    EXPECT_FALSE(canvas.pushClip());
    canvas.getClip(clip);
    EXPECT_EQ(clip.x, 99); // the refused push changed nothing
    for (int i = GL_Canvas::kClipStackSize - 1; i >= 0; --i) {
        ASSERT_TRUE(canvas.popClip()) << i;
        canvas.getClip(clip);
        EXPECT_EQ(clip.x, i);
    }
    // Popping an empty stack reports failure.
    EXPECT_FALSE(canvas.popClip());
    // init replaces the clip with the new size and leaves the stack empty.
    canvas.init(TKAL::Rect{0, 0, 20, 30});
    canvas.getClip(clip);
    EXPECT_TRUE(sameRect(clip, TKAL::Rect{0, 0, 20, 30}));
    EXPECT_EQ(canvas.clipDepth(), 0);
}

TEST(GLCanvasZoom, KeepsTheCentreAndScalesDistances)
{
    float tx = 0.0f;
    float ty = 0.0f;
    // For 640 x 480 at zoom 2, tx is -320, so the centre 320 maps to 640 - 320 = 320 and 330 maps
    // to 340, 10 from the centre becoming 20.
    zoomTranslation(640, 480, 2.0f, tx, ty);
    // A point p lands at p * 2 + t.
    EXPECT_FLOAT_EQ(320 * 2.0f + tx, 320.0f);
    EXPECT_FLOAT_EQ(240 * 2.0f + ty, 240.0f);
    EXPECT_FLOAT_EQ(330 * 2.0f + tx, 340.0f);
    // Odd sizes keep the truncated centre.
    zoomTranslation(641, 481, 1.0f, tx, ty);
    EXPECT_FLOAT_EQ(tx, -0.5f);
    EXPECT_FLOAT_EQ(ty, -0.5f);
}

TEST(GLCanvasCircle, SixtyFiveVerticesClosingOnTheRight)
{
    // Holds x,y pairs for all kCircleVertices vertices; the last pair repeats the first, which
    // closes the strip.
    float points[2 * GL_Canvas::kCircleVertices];
    circleStrip(100, 50, 10, points);
    EXPECT_FLOAT_EQ(points[0], 110.0f);
    EXPECT_FLOAT_EQ(points[1], 50.0f);
    EXPECT_FLOAT_EQ(points[2 * 64], 110.0f);
    EXPECT_FLOAT_EQ(points[2 * 64 + 1], 50.0f);
    for (int i = 0; i < GL_Canvas::kCircleVertices; ++i)
        EXPECT_NEAR(std::hypot(points[2 * i] - 100.0f, points[2 * i + 1] - 50.0f), 10.0f, 1e-3f) << i;
    // Quarters run down-right, down-left, up-left, up-right.
    EXPECT_GT(points[2 * 8 + 1], 50.0f);
    EXPECT_LT(points[2 * 24], 100.0f);
    EXPECT_LT(points[2 * 40 + 1], 50.0f);
    EXPECT_GT(points[2 * 56], 100.0f);

    // A zero radius puts every vertex exactly on the centre.
    circleStrip(7, 9, 0, points);
    for (int i = 0; i < GL_Canvas::kCircleVertices; ++i) {
        EXPECT_EQ(points[2 * i], 7.0f);
        EXPECT_EQ(points[2 * i + 1], 9.0f);
    }
}

TEST(TextureRects, SourceRectanglesCutToTheTexture)
{
    struct Case {
        TKAL::Rect asked;
        TKAL::Rect cut;
    } cases[] = {
        {{-10, 250, 50, 50}, {0, 250, 40, 6}},
        {{0, 0, 256, 256}, {0, 0, 256, 256}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{300, 0, 10, 10}, {300, 0, 0, 10}},
        {{-50, -50, 20, 20}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // For {-10,250,50,50} the cut drops the 10 columns left of 0 (w 40) and keeps the 6 rows
        // below 256 (h 6). A rectangle starting past the right edge keeps its x with width 0, and
        // one wholly above-left becomes all zero.
        const TKAL::Rect cut = clipToTexture(&c.asked, 256, 256);
        EXPECT_TRUE(sameRect(cut, c.cut)) << c.asked.x << "," << c.asked.y << " -> " << cut.x << "," << cut.y << ","
                                          << cut.w << "," << cut.h;
    }
    // With no source rectangle the whole texture is used.
    EXPECT_TRUE(sameRect(clipToTexture(nullptr, 64, 32), TKAL::Rect{0, 0, 64, 32}));
}

TEST(TextureRects, HalfTexelInsetBothRowOrders)
{
    // Each edge moves half a texel inward: u_left = 0.5 / 256 = 1/512, u_right = 255.5 / 256 =
    // 511/512.
    const TexCoords whole = texCoordsForRect(256, 256, TKAL::Rect{0, 0, 256, 256}, false);
    EXPECT_FLOAT_EQ(whole.u_left, 1.0f / 512);
    EXPECT_FLOAT_EQ(whole.u_right, 511.0f / 512);
    EXPECT_FLOAT_EQ(whole.v_start, 1.0f / 512);
    EXPECT_FLOAT_EQ(whole.v_end, 511.0f / 512);

    // The top 32 rows of a 64-row texture: v from the top down, or, with rows
    // stored bottom-up, the upper half of v.
    const TKAL::Rect top{0, 0, 16, 32};
    // The 32 top rows of 64 give v from 0.5 / 64 = 1/128 to 32/64 - 1/128.
    const TexCoords down = texCoordsForRect(16, 64, top, false);
    EXPECT_FLOAT_EQ(down.v_start, 1.0f / 128);
    EXPECT_FLOAT_EQ(down.v_end, 0.5f - 1.0f / 128);
    const TexCoords up = texCoordsForRect(16, 64, top, true);
    EXPECT_FLOAT_EQ(up.v_start, 0.5f + 1.0f / 128);
    EXPECT_FLOAT_EQ(up.v_end, 1.0f - 1.0f / 128);

    // A zero-sized texture yields 0 for the coordinates instead of a computed value.
    const TexCoords none = texCoordsForRect(0, 0, top, false);
    EXPECT_EQ(none.u_right, 0.0f);
}

} // namespace
