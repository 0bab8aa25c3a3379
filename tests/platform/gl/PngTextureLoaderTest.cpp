/*
 * Checks a PNG loader for GL textures through a static resource cache whose files live in a
 * temporary folder. Each test writes PNG files made by the support encoder and asks the cache for
 * "Surface" resources by file name. It checks each texture's size, orientation and GL name, and
 * draws it through a canvas to read back a pixel where colour matters. A repeated get answers the
 * same texture, so each get needs its own release before the cache is empty.
 */
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GLWindow.h"
#include "foundation/ResourceCache.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/Loader_GL_PNG.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"

namespace {

class PngTextureLoaderTest : public GLWindowTest {
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        // The base setup runs first, before this cache is made or anything is loaded.
        m_cache = std::make_unique<RCacheStatic>(m_folder.path().c_str(), nullptr);
    }

    void writeFile(const char* name, const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen(m_folder.file(name).c_str(), "wb");
        // A failed ASSERT here leaves only this helper, so the test goes on and fails later when
        // it looks the file up.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Draws the texture 4 times enlarged at (x, y) and answers the pixel at
    // its centre.
    Pixel drawnCentre(GL_Texture* texture, int x, int y)
    {
        GL_Image image(texture, nullptr);
        GL_Canvas canvas(TKAL::Rect{0, 0, kWidth, kHeight});
        canvas.begin(false);
        canvas.drawImageEx(x, y, 0, &image, 0.0, 4.0, 4.0, 1.0, 0xFFFFFF, 0x0000FF);
        // Scaled 4 times, a w by h texture covers 4w by 4h from (x, y), so its centre is at (x +
        // 2w, y + 2h): the 100 by 50 picture drawn at (10, 10) is read at (210, 110).
        return pixelAt(x + 2 * int(texture->width()), y + 2 * int(texture->height()));
    }

    TempFolder m_folder;
    // Members are destroyed in reverse order, so the cache goes first, then this loader, then the
    // folder holding the files.
    Loader_GL_PNG m_loader;
    std::unique_ptr<RCacheStatic> m_cache;
};

TEST_F(PngTextureLoaderTest, SurfacesLoadOnceAndUploadEveryFormat)
{
    writeFile("rgba.png", encodePng(makePngPicture(100, 50, 8, PNG_COLOR_TYPE_RGB_ALPHA, [](int x, int) {
        // With four samples per pixel, x % 4 of 1 and 3 pick the green and alpha samples, which
        // are set to 255, while red and blue stay 0.
        return x % 4 == 1 ? 255 : x % 4 == 3 ? 255 : 0; // opaque green
    })));
    writeFile("gray.png", encodePng(makePngPicture(4, 4, 8, PNG_COLOR_TYPE_GRAY, [](int, int) { return 255; })));
    writeFile("grayalpha.png",
              encodePng(makePngPicture(4, 4, 8, PNG_COLOR_TYPE_GRAY_ALPHA, [](int, int) { return 255; })));
    writeFile("bits.png", encodePng(makePngPicture(8, 2, 1, PNG_COLOR_TYPE_GRAY, [](int, int) { return 0xFF; })));

    int32_t status = 0;
    auto* rgba = static_cast<GL_Texture*>(m_cache->get("Surface", "rgba.png", &status));
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rgba->width(), 100u);
    EXPECT_EQ(rgba->height(), 50u);
    EXPECT_FALSE(rgba->bottomUp());
    EXPECT_NE(rgba->glName(), 0u);
    // The second get finds the cached entry, and, as the releases below show, it also takes a
    // second reference.
    EXPECT_EQ(m_cache->get("Surface", "rgba.png", &status), rgba); // loaded once
    const Pixel green = drawnCentre(rgba, 10, 10);
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.r, 0);

    // A one-channel picture is alpha only: it takes the background colour.
    auto* gray = static_cast<GL_Texture*>(m_cache->get("Surface", "gray.png", &status));
    ASSERT_NE(gray, nullptr);
    const Pixel alphaOnly = drawnCentre(gray, 300, 10);
    EXPECT_EQ(alphaOnly.b, 255);
    EXPECT_EQ(alphaOnly.r, 0);
    auto* grayAlpha = static_cast<GL_Texture*>(m_cache->get("Surface", "grayalpha.png", &status));
    ASSERT_NE(grayAlpha, nullptr);
    const Pixel white = drawnCentre(grayAlpha, 400, 10);
    EXPECT_EQ(white.r, 255);

    auto* bits = static_cast<GL_Texture*>(m_cache->get("Surface", "bits.png", &status));
    ASSERT_NE(bits, nullptr);
    // The 1-bit picture still answers a texture of its full width, but its GL name is 0.
    EXPECT_EQ(bits->glName(), 0u);
    EXPECT_EQ(bits->width(), 8u);

    // rgba was got twice: the first release only drops one reference and answers false, and the
    // second removes the entry.
    EXPECT_FALSE(m_cache->release(rgba));
    EXPECT_TRUE(m_cache->release(rgba));
    EXPECT_TRUE(m_cache->release(gray));
    EXPECT_TRUE(m_cache->release(grayAlpha));
    EXPECT_TRUE(m_cache->release(bits));
    EXPECT_EQ(m_cache->entryCount(), 0u);
}

TEST_F(PngTextureLoaderTest, MissingAndBrokenFilesFail)
{
    std::vector<uint8_t> file = encodePng(makePngPicture(8, 8, 8, PNG_COLOR_TYPE_RGB, [](int, int) { return 1; }));
    // This file starts as a valid one but ends halfway through.
    writeFile("cut.png", std::vector<uint8_t>(file.begin(), file.begin() + long(file.size() / 2)));
    writeFile("text.png", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    for (const char* name : {"missing.png", "cut.png", "text.png"}) {
        int32_t status = 0;
        EXPECT_EQ(m_cache->get("Surface", name, &status), nullptr) << name;
        EXPECT_EQ(status, RCache::LOAD_FAILED) << name;
    }
}

} // namespace
