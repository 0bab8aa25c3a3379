/*
 * Tests the GL picture frame, which cuts a picture by four borders into corners, edges and centre
 * and draws it into a target rectangle. SetUp builds a texture from generated pixels, wraps it in
 * a GL_Image, gets a frame from the display's newPFrame, sets 8-pixel borders and starts the
 * canvas; draw() then draws into 100 x 50 at (100, 100) and reads the window back. Tests that call
 * SetUp again rebuild the texture, image and frame for a second case.
 */
#include <memory>
#include <vector>

#include "GLWindow.h"
#include "platform/ImageItem.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_PFrame.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/Pixmap.h"

namespace {

// An item whose current image the test chooses.
class FixedImageItem : public TKAL::ImageItem {
public:
    TKAL::Image* image() override { return current; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int[2]) override {}
    void getOrg(int org[2]) override { org[0] = org[1] = 0; }
    TKAL::Image* current = nullptr;
};

// A 32 x 32 picture: red 8-pixel corners, green edges, a blue centre; drawn
// at (100, 100) into 100 x 50 unless a test says otherwise.
class PFrameDrawTest : public GLWindowTest {
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        std::vector<uint8_t> pixels(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Counts the axes on which the pixel is within 8 of a side: 2 for a corner (red),
                // 1 for an edge (green), 0 for the centre (blue); (3, 16) counts 1.
                const int edges = (x < 8 || x >= 24) + (y < 8 || y >= 24);
                uint8_t* p = &pixels[size_t(4 * (y * 32 + x))];
                p[0] = edges == 2 ? 255 : 0;
                p[1] = edges == 1 ? 255 : 0;
                p[2] = edges == 0 ? 255 : 0;
                p[3] = 255;
            }
        const uint32_t name = uploadTexture(Pixmap::Rgba, 32, 32, pixels.data());
        m_texture = std::make_unique<GL_Texture>(name, 32u, 32u, false);
        m_image = std::make_unique<GL_Image>(m_texture.get(), nullptr);
        m_frame.reset(static_cast<GL_PFrame*>(display().newPFrame()));
        m_frame->setImage(m_image.get());
        const int borders[4] = {8, 8, 8, 8};
        m_frame->setBorders(borders);
        m_canvas.begin(false);
    }

    void draw(double alpha = 1.0, bool noFill = false)
    {
        m_frame->draw(&m_canvas, TKAL::Rect{100, 100, 100, 50}, alpha, noFill);
        readDrawnBuffer();
    }

    std::unique_ptr<GL_Texture> m_texture;
    std::unique_ptr<GL_Image> m_image;
    std::unique_ptr<GL_PFrame> m_frame;
    GL_Canvas m_canvas{TKAL::Rect{0, 0, kWidth, kHeight}};
};

TEST_F(PFrameDrawTest, StretchedKeepsCornersAndFillsTheTarget)
{
    ASSERT_NE(TollbeckScript::tagCast<GL_PFrame>(m_frame.get()), nullptr);
    int rect[4] = {};
    m_frame->getRect(rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({0, 0, 32, 32}));
    draw();
    // Corners keep their 8 pixels at each end of the 100 x 50 target while edges and centre
    // stretch between them.
    EXPECT_TRUE(pixelNear(103, 103, 255, 0, 0));
    EXPECT_TRUE(pixelNear(196, 103, 255, 0, 0));
    EXPECT_TRUE(pixelNear(103, 146, 255, 0, 0));
    EXPECT_TRUE(pixelNear(196, 146, 255, 0, 0));
    EXPECT_TRUE(pixelNear(150, 103, 0, 255, 0));
    EXPECT_TRUE(pixelNear(103, 125, 0, 255, 0));
    EXPECT_TRUE(pixelNear(150, 125, 0, 0, 255));
    EXPECT_TRUE(pixelNear(202, 103, 0, 0, 0)); // nothing outside
    EXPECT_TRUE(pixelNear(150, 152, 0, 0, 0));
}

TEST_F(PFrameDrawTest, TiledLastTileReachesPastTheTarget)
{
    m_frame->setScale(0);
    draw();
    // Tiled, the top edge spans 84 pixels between the corners in 16-pixel tiles: 84 / 16 needs 6
    // tiles, and 108 + 6 * 16 = 204 runs past the target's right side at 200.
    EXPECT_TRUE(pixelNear(150, 103, 0, 255, 0));
    EXPECT_TRUE(pixelNear(196, 103, 255, 0, 0)); // corner over the last tile
    EXPECT_TRUE(pixelNear(202, 103, 0, 255, 0)); // the sixth tile ends at 204
    EXPECT_TRUE(pixelNear(206, 103, 0, 0, 0));
}

TEST_F(PFrameDrawTest, NoFillLeavesTheCentreAndFilterAlphaCountsTwice)
{
    draw(1.0, true);
    EXPECT_TRUE(pixelNear(150, 125, 0, 0, 0));
    EXPECT_TRUE(pixelNear(150, 103, 0, 255, 0));

    SetUp();
    m_frame->m_filter = 0x80FFFFFF;
    draw();
    // With the filter's alpha 0x80, draw gives 255 * 0.5 * 0.5, about 64: the alpha is applied
    // twice.
    EXPECT_TRUE(pixelNear(103, 103, 64, 0, 0));

    SetUp();
    m_frame->m_filter = 0x80FFFFFF;
    m_frame->drawBlend(&m_canvas, TKAL::Rect{100, 100, 100, 50}, nullptr, 1.0);
    readDrawnBuffer();
    // drawBlend applies the same filter once, about 128.
    EXPECT_TRUE(pixelNear(103, 103, 128, 0, 0));
}

TEST_F(PFrameDrawTest, BorderChangesKeepThePictureSize)
{
    const int borders[4] = {4, 4, 4, 4};
    m_frame->setBorders(borders);
    // The centre is what the borders leave: 32 - 4 - 4 = 24.
    EXPECT_EQ(m_frame->cut().centre_w, 24);
    EXPECT_EQ(m_frame->cut().centre_h, 24);
    int rect[4] = {};
    m_frame->getRect(rect);
    EXPECT_EQ(rect[2], 32);
    EXPECT_EQ(rect[3], 32);
    draw();
    EXPECT_TRUE(pixelNear(101, 101, 255, 0, 0));
    EXPECT_TRUE(pixelNear(150, 101, 0, 255, 0)); // the middle of the top edge
}

TEST_F(PFrameDrawTest, ForeignOrMissingImagesKeepThePicture)
{
    std::unique_ptr<TKAL::GradientImage> gradient(display().newGradientImage());
    m_frame->setImage(gradient.get());
    // A gradient image is not taken: getImage returns null and the earlier picture still draws, as
    // the blue centre below shows.
    EXPECT_EQ(m_frame->getImage(), nullptr);

    FixedImageItem item;
    // An item whose image is null leaves the picture as it was.
    m_frame->setImageItem(&item);
    EXPECT_EQ(m_frame->getImageItem(), &item);
    draw();
    EXPECT_TRUE(pixelNear(150, 125, 0, 0, 255));

    // An item's image is taken and cut with the borders already set.
    auto small = std::make_unique<GL_Image>(m_texture.get(), nullptr);
    const TKAL::Rect source{0, 0, 24, 24};
    small->setTexture(m_texture.get(), &source, true);
    item.current = small.get();
    m_frame->setImageItem(&item);
    EXPECT_EQ(m_frame->getImage(), small.get());
    // The new 24-pixel picture is cut with the 8-pixel borders: 24 - 8 - 8 = 8.
    EXPECT_EQ(m_frame->cut().centre_w, 8);
    EXPECT_EQ(m_frame->getPixmap(), nullptr);
}

TEST_F(PFrameDrawTest, BlendDrawsTheOtherFrameUnderneath)
{
    GL_PFrame blank; // no picture: draws nothing
    m_frame->drawBlend(&m_canvas, TKAL::Rect{100, 100, 100, 50}, &blank, 1.0);
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(150, 125, 0, 0, 255));

    SetUp();
    std::unique_ptr<GL_PFrame> other(static_cast<GL_PFrame*>(display().newPFrame()));
    other->setImage(m_image.get());
    m_frame->m_filter = 0x00FFFFFF; // this frame invisible
    // With this frame's filter alpha at zero, the blue centre can only come from the other frame,
    // drawn even at a blend amount of 0.0.
    m_frame->drawBlend(&m_canvas, TKAL::Rect{100, 100, 100, 50}, other.get(), 0.0);
    readDrawnBuffer();
    EXPECT_TRUE(pixelNear(150, 125, 0, 0, 255));
}

} // namespace
