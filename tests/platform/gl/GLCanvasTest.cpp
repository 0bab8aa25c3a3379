#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "GLWindow.h"
#include "platform/Font.h"
#include "platform/gl/DE_Capture.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/GL_GradientImage.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/GL_TransImage.h"
#include "platform/gl/TextureRects.h"

namespace {

class GLCanvasTest : public GLWindowTest {
protected:
    // A canvas over the whole window, begun.
    std::unique_ptr<GL_Canvas> wholeWindow()
    {
        auto canvas = std::make_unique<GL_Canvas>(TKAL::Rect{0, 0, kWidth, kHeight});
        canvas->begin(false);
        return canvas;
    }
};

TEST_F(GLCanvasTest, FillRectStartsAtTheCanvasCorner)
{
    GL_Canvas canvas(TKAL::Rect{100, 50, 200, 100});
    canvas.begin(false);
    canvas.fillRect(0, 0, 10, 10, 0xFF00FF00);
    // A second rectangle does not inherit the first one's translation.
    canvas.fillRect(20, 0, 10, 10, 0xFFFF0000);
    EXPECT_TRUE(pixelNear(100, 50, 0, 255, 0));
    EXPECT_TRUE(pixelNear(109, 59, 0, 255, 0));
    EXPECT_TRUE(pixelNear(99, 55, 0, 0, 0));
    EXPECT_TRUE(pixelNear(110, 55, 0, 0, 0));
    EXPECT_TRUE(pixelNear(105, 60, 0, 0, 0));
    EXPECT_TRUE(pixelNear(120, 50, 255, 0, 0));
    EXPECT_TRUE(pixelNear(129, 59, 255, 0, 0));
    EXPECT_TRUE(pixelNear(140, 55, 0, 0, 0));
    TKAL::Rect clip{1, 1, 1, 1};
    canvas.getClip(clip);
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.w, 200);
    EXPECT_EQ(clip.h, 100);
    canvas.end();
}

// Opaque fills draw without blending; a translucent fill after one must
// still mix with what lies below, and an opaque one cover it exactly.
TEST_F(GLCanvasTest, FillsCoverOrMixByTheirAlpha)
{
    auto canvas = wholeWindow();
    canvas->fillRect(0, 0, 40, 20, 0xFF0000FF);
    canvas->fillRect(0, 0, 20, 20, 0xFF336699);
    canvas->fillRect(20, 0, 20, 20, 0x80FF0000);
    canvas->fillRect(0, 30, 20, 20, 0x80FF0000);
    EXPECT_TRUE(pixelNear(10, 10, 0x33, 0x66, 0x99));
    EXPECT_TRUE(pixelNear(30, 10, 128, 0, 127));
    EXPECT_TRUE(pixelNear(10, 40, 128, 0, 0));
    canvas->end();
}

TEST_F(GLCanvasTest, ZoomAboutTheCentre)
{
    auto canvas = wholeWindow();
    canvas->setZoom(2.0f);
    EXPECT_EQ(canvas->zoom(), 2.0f);
    canvas->fillRect(310, 230, 20, 20, 0xFFFF0000);
    EXPECT_TRUE(pixelNear(320, 240, 255, 0, 0));
    EXPECT_TRUE(pixelNear(301, 221, 255, 0, 0));
    EXPECT_TRUE(pixelNear(338, 258, 255, 0, 0));
    EXPECT_TRUE(pixelNear(298, 240, 0, 0, 0));
    EXPECT_TRUE(pixelNear(342, 240, 0, 0, 0));
}

TEST_F(GLCanvasTest, ScaleLeavesDepthAlone)
{
    auto canvas = wholeWindow();
    canvas->scale(2.0f, 3.0f);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[5], 3.0f);
    EXPECT_FLOAT_EQ(m[10], 1.0f); // a zero here would make the matrix singular
    canvas->fillRect(10, 10, 5, 5, 0xFF00FF00);
    EXPECT_TRUE(pixelNear(25, 35, 0, 255, 0));
}

// A begun canvas draws plain pictures at moved vertices instead of under a
// matrix of their own: the pixels must be those of the matrix path, which a
// scale by 1 forces, wherever translations, hot spots, depths, filters and
// source rectangles put them.
TEST_F(GLCanvasTest, PlainPicturesDrawTheSameWithoutAMatrixOfTheirOwn)
{
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37 + i / 64 * 11);
    GL_Texture sheet(uploadTexture(4, 16, 16, rgba.data()), 16, 16, false);
    GL_Image whole(&sheet, nullptr);
    const TKAL::Rect corner{3, 5, 9, 7};
    GL_Image part(&sheet, &corner);
    part.setTexture(&sheet, &corner, false);
    part.setHotSpot(4, -2);

    const auto drawScene = [&](bool matrixPath) {
        display().clear(0);
        GL_Canvas canvas(TKAL::Rect{7, 3, 300, 200});
        canvas.begin(true);
        if (matrixPath)
            canvas.scale(1.0f, 1.0f);
        canvas.drawImage(10, 20, 0, &whole);
        canvas.drawImage(31, 40, 0, &part);
        canvas.translate(50, 9);
        canvas.pushMatrix();
        canvas.translate(-20, 30);
        canvas.drawImage(5, 5, -1, &whole);
        canvas.popMatrix();
        canvas.drawImage(0, 0, 0, &part);
        canvas.end();
        return pixelsIn(0, 0, 160, 120);
    };
    const std::vector<uint8_t> moved = drawScene(false);
    const std::vector<uint8_t> underMatrix = drawScene(true);
    EXPECT_TRUE(moved == underMatrix);
    EXPECT_NE(std::count(moved.begin(), moved.end(), 0), std::ptrdiff_t(moved.size())) << "nothing was drawn";
}

// A run of plain pictures of one texture sets the texture, its filter and
// the tint once. Whatever is drawn or done between two of them, the second
// must look like the first, and what is drawn between like itself drawn
// alone: every draw that changes that state makes the next picture set it
// again, and a picture of another texture or filter sets its own.
TEST_F(GLCanvasTest, PlainPicturesDrawTheSameAfterAnyOtherDraw)
{
    // A checker of red and green texels: a wrong texture, tint, colour or
    // filter each changes what it looks like.
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (int i = 0; i < 64; ++i) {
        const bool red = (i % 8 + i / 8) % 2 == 0;
        rgba[size_t(4 * i)] = red ? 255 : 0;
        rgba[size_t(4 * i + 1)] = red ? 0 : 255;
        rgba[size_t(4 * i + 3)] = 255;
    }
    GL_Texture checker(uploadTexture(4, 8, 8, rgba.data()), 8, 8, false);
    GL_Image picture(&checker, nullptr);
    GL_Image sharp(&checker, nullptr);
    sharp.setTexture(&checker, nullptr, false);
    auto blue = solidTexture(8, 8, 0x0000FFFF);
    GL_Image other(blue.get(), nullptr);
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 200, 200, 0, 1};
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const TKAL::GlyphEntry glyphs[1] = {{compileTextureRectList(blue.get(), 0, 0, 8, 8), 8}};
    std::vector<std::unique_ptr<GL_Texture>> made;
    DE_Alpha capture(4, display().mapping());

    struct Case {
        const char* between;
        std::function<void(GL_Canvas&)> draw;
    };
    const Case cases[] = {
        {"nothing", [](GL_Canvas&) {}},
        {"a fill", [](GL_Canvas& c) { c.fillRect(200, 200, 8, 8, 0xFFFF00FF); }},
        {"a line", [](GL_Canvas& c) { c.drawRect(200, 200, 8, 8, 1, 0xFFFF00, 0); }},
        {"the picture tinted",
         [&](GL_Canvas& c) { c.drawImageEx(200, 200, 0, &picture, 0.0, 1.0, 1.0, 0.5, 0x0000FF, 0xFF0000); }},
        {"another texture's picture", [&](GL_Canvas& c) { c.drawImage(200, 200, 0, &other); }},
        {"the texture drawn unfiltered", [&](GL_Canvas& c) { c.drawImage(200, 200, 0, &sharp); }},
        {"a glyph", [&](GL_Canvas& c) { c.drawGlyph(200, 200, glyphs, 0); }},
        {"a picture through a matrix",
         [&](GL_Canvas& c) { c.drawImageMatrix(matrix, &other, 0xFF00FF00, 0xFF0000, whole); }},
        {"a texture made", [&](GL_Canvas&) { made.push_back(solidTexture(4, 4, 0xFFFF00FF)); }},
        {"a screen capture", [&](GL_Canvas& c) { ASSERT_TRUE(capture.capture(&c)); }},
        {"a new frame after direct GL commands",
         [&](GL_Canvas& c) {
             c.end();
             glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
             glBindTexture(GL_TEXTURE_2D, blue->glName());
             glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
             c.begin(false);
         }},
    };
    const auto frame = [](const std::function<void(GL_Canvas&)>& draw) {
        display().clear(0);
        GL_Canvas canvas(TKAL::Rect{0, 0, kWidth, kHeight});
        canvas.begin(false);
        draw(canvas);
        canvas.end();
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.between);
        frame(k.draw);
        const std::vector<uint8_t> alone = pixelsIn(200, 200, 8, 8);
        frame([&](GL_Canvas& canvas) {
            canvas.drawImage(10, 10, 0, &picture);
            k.draw(canvas);
            canvas.drawImage(30, 10, 0, &picture);
        });
        EXPECT_EQ(pixelsIn(30, 10, 8, 8), pixelsIn(10, 10, 8, 8));
        // Nor does a picture set up before spoil what is drawn in between.
        EXPECT_EQ(pixelsIn(200, 200, 8, 8), alone);
        const Pixel corner = pixelAt(10, 10);
        EXPECT_TRUE(corner.r > 60 && corner.g > 60 && corner.b < 30) << "the checker was not drawn";
    }
    capture.release();
    deleteList(glyphs[0].list);
}

TEST_F(GLCanvasTest, GlyphsDrawFromTheirTable)
{
    // Two 4 x 4 glyphs side by side in one sheet: green, then red.
    std::vector<uint8_t> rgba(8 * 4 * 4);
    for (int i = 0; i < 32; ++i) {
        rgba[size_t(4 * i)] = (i % 8) < 4 ? 0 : 255;
        rgba[size_t(4 * i + 1)] = (i % 8) < 4 ? 255 : 0;
        rgba[size_t(4 * i + 3)] = 255;
    }
    GL_Texture sheet(uploadTexture(4, 8, 4, rgba.data()), 8, 4, false);
    TKAL::GlyphEntry table[2] = {{compileTextureRectList(&sheet, 0, 0, 4, 4), 4},
                                 {compileTextureRectList(&sheet, 4, 0, 4, 4), 4}};
    auto canvas = wholeWindow();
    canvas->drawGlyph(100, 100, table, 1);
    canvas->drawGlyph(110, 100, table, 0);
    EXPECT_TRUE(pixelNear(102, 102, 255, 0, 0));
    EXPECT_TRUE(pixelNear(112, 102, 0, 255, 0));
    EXPECT_TRUE(pixelNear(105, 102, 0, 0, 0));
    deleteList(table[0].list);
    deleteList(table[1].list);
}

TEST_F(GLCanvasTest, MakingCanvasesLeavesTheMatrixStackAlone)
{
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint before = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &before);
    for (int i = 0; i < 40; ++i)
        std::unique_ptr<TKAL::Canvas>(display().newCanvas(nullptr))->init(TKAL::Rect{0, 0, 10, 10});
    GLint after = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLCanvasTest, TintedImages)
{
    auto white = solidTexture(8, 8, 0xFFFFFFFF);
    auto green = solidTexture(8, 8, 0x00FF00FF);
    GL_Image whiteImage(white.get(), nullptr);
    GL_Image greenImage(green.get(), nullptr);
    auto canvas = wholeWindow();
    // Unchanged with tint white over black.
    canvas->drawImage(10, 10, 0, &greenImage);
    EXPECT_TRUE(pixelNear(14, 14, 0, 255, 0));
    // Alpha 0.5 with red: the red channel at half opacity, the others black.
    canvas->drawImageEx(30, 10, 0, &whiteImage, 0.0, 1.0, 1.0, 0.5, 0xFF0000, 0);
    EXPECT_TRUE(pixelNear(34, 14, 127, 0, 0, 4));
    // The background fills the dark parts of a texture.
    canvas->drawImageEx(50, 10, 0, &greenImage, 0.0, 1.0, 1.0, 1.0, 0xFFFFFF, 0x0000FF);
    EXPECT_TRUE(pixelNear(54, 14, 0, 255, 255));
}

TEST_F(GLCanvasTest, AlphaOnlyPicturesKeepTheirShape)
{
    // Left half opaque, right half clear: a glyph sheet's kind of texture.
    std::vector<uint8_t> alphas(8 * 8);
    for (int i = 0; i < 64; ++i)
        alphas[size_t(i)] = (i % 8) < 4 ? 255 : 0;
    auto sheet = alphaTexture(8, 8, alphas.data());
    ASSERT_NE(sheet, nullptr);
    GL_Image image(sheet.get(), nullptr);
    image.setTexture(sheet.get(), nullptr, false);
    auto canvas = wholeWindow();
    canvas->drawImageEx(100, 100, 0, &image, 0.0, 4.0, 4.0, 1.0, 0xFFFFFF, 0xFF0000);
    EXPECT_TRUE(pixelNear(104, 110, 255, 0, 0));
    EXPECT_TRUE(pixelNear(126, 110, 0, 0, 0));
}

TEST_F(GLCanvasTest, ImagesPlaceTheirHotSpotAndCutTheirSource)
{
    auto green = solidTexture(8, 8, 0x00FF00FF);
    GL_Image image(green.get(), nullptr);
    image.setHotSpot(4, 4);
    auto canvas = wholeWindow();
    canvas->drawImage(50, 50, 0, &image);
    EXPECT_TRUE(pixelNear(47, 47, 0, 255, 0));
    EXPECT_TRUE(pixelNear(53, 53, 0, 255, 0));
    EXPECT_TRUE(pixelNear(45, 47, 0, 0, 0));
    EXPECT_TRUE(pixelNear(54, 47, 0, 0, 0));

    // A source outside the texture leaves an empty image that draws nothing.
    const TKAL::Rect outside{20, 20, 5, 5};
    GL_Image empty(green.get(), &outside);
    EXPECT_EQ(empty.displayList(), 0u);
    canvas->drawImage(200, 200, 0, &empty);
    EXPECT_TRUE(pixelNear(201, 201, 0, 0, 0));
    canvas->drawImage(200, 200, 0, nullptr);
}

// A texture that could upload its file again, recording the request.
class ReloadableTexture : public GL_Texture {
public:
    using GL_Texture::GL_Texture;
    void reload(int n) override { m_reloaded = n; }
    const char* textureName() override { return "pic.png"; }
    void* getPixmap() override { return &m_reloaded; }
    int m_reloaded = -1;
};

TEST_F(GLCanvasTest, ReloadShowsTheWholeTextureAgain)
{
    std::vector<uint8_t> rgba(8 * 8 * 4, 0);
    for (size_t i = 1; i < rgba.size(); i += 4) {
        rgba[i] = 255; // green
        rgba[i + 2] = 255;
    }
    ReloadableTexture texture(uploadTexture(4, 8, 8, rgba.data()), 8, 8, false);
    const TKAL::Rect corner{2, 2, 4, 4};
    GL_Image image(&texture, &corner);
    EXPECT_STREQ(image.textureName(), "pic.png");
    EXPECT_EQ(image.getPixmap(), &texture.m_reloaded);
    image.reload(7);
    EXPECT_EQ(texture.m_reloaded, 7);
    TKAL::Rect source{0, 0, 0, 0};
    EXPECT_EQ(image.getTexture(&source), &texture);
    EXPECT_EQ(source.x, 0);
    EXPECT_EQ(source.w, 8);
    EXPECT_EQ(source.h, 8);
    auto canvas = wholeWindow();
    canvas->drawImage(100, 100, 0, &image);
    EXPECT_TRUE(pixelNear(101, 101, 0, 255, 0));
    EXPECT_TRUE(pixelNear(106, 106, 0, 255, 0));
    EXPECT_TRUE(pixelNear(109, 101, 0, 0, 0));

    // Without a texture there is nothing to reload or name.
    GL_Image bare(nullptr, nullptr);
    bare.reload(1);
    EXPECT_EQ(bare.displayList(), 0u);
    EXPECT_STREQ(bare.textureName(), "");
    EXPECT_EQ(bare.getPixmap(), nullptr);
}

TEST_F(GLCanvasTest, TransformedAndFlatImages)
{
    auto green = solidTexture(4, 4, 0x00FF00FF);
    GL_Image source(green.get(), nullptr);
    GL_TransImage doubled(&source);
    doubled.m_scale_x = 2.0f;
    doubled.m_scale_y = 2.0f;
    GL_TransImage sourceless(nullptr);
    GL_GradientImage flat;
    flat.setColor(0x00FFFFFF); // its own alpha is not used
    const int size[2] = {10, 10};
    flat.setSize(size);
    auto canvas = wholeWindow();
    canvas->drawImage(300, 300, 0, &doubled);
    canvas->drawImage(400, 300, 0, &sourceless);
    canvas->drawImage(10, 400, 0, &flat);
    canvas->drawImageEx(30, 400, 0, &flat, 0.0, 1.0, 1.0, 0.5, 0xFFFFFF, 0);
    EXPECT_TRUE(pixelNear(306, 306, 0, 255, 0));
    EXPECT_TRUE(pixelNear(309, 304, 0, 0, 0));
    EXPECT_TRUE(pixelNear(402, 302, 0, 0, 0));
    EXPECT_TRUE(pixelNear(15, 405, 255, 255, 255));
    EXPECT_TRUE(pixelNear(35, 405, 127, 127, 127, 4));
}

TEST_F(GLCanvasTest, MatrixDrawWithTextureCoordinates)
{
    // 8 x 1 texels: four red, then four green.
    std::vector<uint8_t> rgba(32);
    for (int i = 0; i < 8; ++i) {
        rgba[size_t(4 * i)] = i < 4 ? 255 : 0;
        rgba[size_t(4 * i + 1)] = i < 4 ? 0 : 255;
        rgba[size_t(4 * i + 3)] = 255;
    }
    GL_Texture strip(uploadTexture(4, 8, 1, rgba.data()), 8, 1, false);
    GL_Image image(&strip, nullptr);
    // Column-major: scale 5 by 20, moved to (100, 100); the quad spans 40 x 20.
    const float matrix[16] = {5, 0, 0, 0, 0, 20, 0, 0, 0, 0, 1, 0, 100, 100, 0, 1};
    const float mirrored[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    auto canvas = wholeWindow();
    canvas->drawImageMatrix(matrix, &image, 0xFFFFFFFF, 0, mirrored);
    EXPECT_TRUE(pixelNear(110, 110, 0, 255, 0, 8));
    EXPECT_TRUE(pixelNear(130, 110, 255, 0, 0, 8));
    EXPECT_TRUE(pixelNear(145, 110, 0, 0, 0));
}

TEST_F(GLCanvasTest, LinesIgnoreTheLastTexture)
{
    auto white = solidTexture(8, 8, 0xFFFFFFFF);
    GL_Image image(white.get(), nullptr);
    auto canvas = wholeWindow();
    // Leaves the white texture bound with a black tint.
    canvas->drawImageEx(10, 10, 0, &image, 0.0, 1.0, 1.0, 1.0, 0x000000, 0);
    canvas->drawRect(200, 200, 50, 50, 3, 0xFFFFFF, 0);
    const int16_t points[] = {300, 300, 350, 300};
    canvas->drawPolyline(2, points, false, 3, 0x00FF00, 0);
    canvas->drawCircle(450, 300, 20, 3, 0x0000FF, 0);
    EXPECT_TRUE(pixelNear(225, 200, 255, 255, 255));
    EXPECT_TRUE(pixelNear(250, 225, 255, 255, 255));
    EXPECT_TRUE(pixelNear(325, 300, 0, 255, 0));
    EXPECT_TRUE(pixelNear(470, 300, 0, 0, 255));
    EXPECT_TRUE(pixelNear(225, 225, 0, 0, 0));
}

TEST_F(GLCanvasTest, StippledLinesDrawnTwiceRestoreTheScreen)
{
    auto canvas = wholeWindow();
    canvas->fillRect(0, 0, 100, 100, 0xFF336699);
    canvas->fillRect(50, 0, 50, 100, 0xFFCC8800);
    const std::vector<uint8_t> before = pixelsIn(0, 0, 100, 100);
    canvas->drawRect(10, 10, 80, 80, 1, 0xFFFFFF, 0xF0F0);
    EXPECT_NE(before, pixelsIn(0, 0, 100, 100));
    canvas->drawRect(10, 10, 80, 80, 1, 0xFFFFFF, 0xF0F0);
    EXPECT_EQ(before, pixelsIn(0, 0, 100, 100));
    // Solid lines after a stippled one are drawn plainly again.
    canvas->drawRect(10, 10, 80, 80, 3, 0xFFFFFF, 0);
    EXPECT_TRUE(pixelNear(50, 10, 255, 255, 255));
}

TEST_F(GLCanvasTest, CircleOfRadiusZeroIsAtMostAPoint)
{
    auto canvas = wholeWindow();
    canvas->drawCircle(320, 240, 0, 1, 0xFFFFFF, 0);
    const std::vector<uint8_t> area = pixelsIn(310, 230, 21, 21);
    int lit = 0;
    for (size_t i = 0; i < area.size(); i += 4)
        lit += area[i] > 0 ? 1 : 0;
    EXPECT_LE(lit, 1);
}

} // namespace
