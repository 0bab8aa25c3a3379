// A small screen of widgets drawn by the GL display and read back: a styled
// panel whose two children are laid out by the panel's flow, one of them
// captioned in the generated font. The frame is also written to
// "widget_screen.png" in the test's working folder (the build tree) for a
// person to look at.

#include <fstream>
#include <memory>

#include "engine/DisplayLayer.h"
#include "foundation/ResourceCache.h"
#include "platform/LFrame.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/GL_PMFont.h"
#include "platform/gl/Loader_GL_FontMetric.h"
#include "platform/gl/Loader_GL_PNG.h"
#include "support/GeneratedMedia.h"
#include "support/PngWriter.h"
#include "support/TestLayer.h"
#include "support/gl/GLWindow.h"
#include "ui/Widget.h"

namespace {

// A widget that writes its caption at (4, 4) of its inner rectangle.
class CaptionWidget : public G2::Widget {
public:
    CaptionWidget(G2::Node* parent, TKAL::Font* font, const char* caption)
        : Widget(parent), m_font(font), m_caption(caption)
    {
    }

protected:
    void drawContent(TKAL::Canvas*, int) override { m_font->drawText(4, 4, 0, m_caption, 0xFFFFFFFF, 0); }

private:
    TKAL::Font* m_font;
    const char* m_caption;
};

class WidgetScreenReadBackTest : public GLWindowTest {
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        UiFakes::resetUiState();
        ASSERT_TRUE(GeneratedFont().load()) << "generated font missing in " VORLA_TEST_MEDIA;
        m_cache = std::make_unique<RCacheStatic>(VORLA_TEST_MEDIA, nullptr);
        m_font = std::make_unique<GL_PMFont>();
        m_font->setPath("font.fm4");
    }
    void TearDown() override
    {
        m_font.reset();
        m_cache.reset();
        UiFakes::resetUiState();
    }

    // The whole window as a PNG file at `path`.
    static void writeScreenPng(const char* path);
    // Window pixels of the area that are nearly white.
    static int whitePixelsIn(int x, int y, int w, int h);

    Loader_GL_PNG m_png_loader;
    Loader_GL_FontMetric m_metric_loader;
    std::unique_ptr<RCacheStatic> m_cache;
    std::unique_ptr<GL_PMFont> m_font;
};

void WidgetScreenReadBackTest::writeScreenPng(const char* path)
{
    // GL reads rows bottom first; a PNG stores them top first.
    const std::vector<uint8_t> bottomUp = pixelsIn(0, 0, kWidth, kHeight);
    PngPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    const size_t stride = pngRowBytes(picture);
    picture.rows.resize(stride * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(picture.height - 1 - y) * stride), stride,
                    picture.rows.begin() + std::ptrdiff_t(size_t(y) * stride));
    const std::vector<uint8_t> png = encodePng(picture);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

int WidgetScreenReadBackTest::whitePixelsIn(int x, int y, int w, int h)
{
    const std::vector<uint8_t> rgba = pixelsIn(x, y, w, h);
    int white = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        white += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200;
    return white;
}

} // namespace

TEST_F(WidgetScreenReadBackTest, AStyledPanelLaysOutAndDrawsItsChildren)
{
    // Fill, border colour, border width.
    G2::LFrame panelStyle(0xFF0000C0, 0xFFFFFFFF, 4);
    G2::LFrame redStyle(0xFFE00000, 0xFF400000, 2);
    G2::LFrame greenStyle(0xFF00E000, 0xFF004000, 2);

    // 300 x 200 at (20, 30), border 10: children flow across 280 x 180 with
    // equal gaps of 40 around a 100 x 80 captioned box and a 60-wide column
    // that takes the whole height.
    auto panel = std::make_unique<G2::Widget>(nullptr);
    panel->resizeTo(300, 200);
    panel->placeAt(20, 30);
    panel->setBorder(10);
    panel->setStyle(&panelStyle);
    panel->setFlow(G2::FLOW_HORIZONTAL);
    const char* caption = "S\xC3\xAD"; // "Sí", UTF-8 as the data holds it
    auto* box = new CaptionWidget(panel.get(), m_font.get(), caption);
    box->resizeTo(100, 80);
    box->setBorder(2);
    box->setStyle(&redStyle);
    auto* column = new G2::Widget(panel.get());
    column->resizeTo(60, 120);
    column->setExpand(G2::EXPAND_VERTICAL);
    column->setStyle(&greenStyle);

    {
        G2::DisplayLayer layer(0, 0, kWidth, kHeight, &display());
        layer.setRoot(panel.get(), nullptr);
        layer.draw();
    }
    readDrawnBuffer();
    writeScreenPng("widget_screen.png");

    // Inside the panel's inner rectangle, whose origin is (30, 40).
    EXPECT_EQ("40,50 100x80", UiFakes::rectText(box->rect()));
    EXPECT_EQ("180,0 60x180", UiFakes::rectText(column->rect()));
    EXPECT_TRUE(pixelNear(21, 100, 255, 255, 255)) << "panel border";
    EXPECT_TRUE(pixelNear(50, 60, 0, 0, 192)) << "panel fill";
    EXPECT_TRUE(pixelNear(150, 150, 224, 0, 0)) << "box";
    EXPECT_TRUE(pixelNear(71, 91, 64, 0, 0)) << "box border";
    EXPECT_TRUE(pixelNear(68, 130, 0, 0, 192)) << "the gap before the box";
    EXPECT_TRUE(pixelNear(240, 42, 0, 224, 0)) << "the column from the top of the inner rectangle";
    EXPECT_TRUE(pixelNear(240, 216, 0, 224, 0)) << "to its bottom";
    EXPECT_TRUE(pixelNear(240, 35, 0, 0, 192)) << "the panel's border room above the column";
    EXPECT_TRUE(pixelNear(400, 300, 0, 0, 0)) << "nothing outside the panel";

    // The caption stands at (4, 4) of the box's inner rectangle, (76, 96) on
    // the screen, and nowhere else in the box.
    const int textX = 76, textY = 96;
    const int width = m_font->textWidth(caption, 0);
    const int height = m_font->lineHeight();
    ASSERT_GT(width, 0);
    EXPECT_GT(whitePixelsIn(textX, textY, width, height), 10);
    EXPECT_EQ(0, whitePixelsIn(textX + width, textY, 166 - textX - width, 72)) << "right of the caption";
    EXPECT_EQ(0, whitePixelsIn(textX, textY + height, 90, 72 - height)) << "below the caption";
}
