/*
 * Checks that a display layer set to FILL_ALWAYS paints its background only inside its rectangle
 * of the window, and that setRect moves where it paints. The global game flags are saved before
 * the layer's scope and restored after it.
 */
#include <gtest/gtest.h>

#include "GLWindow.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"

namespace {

using DisplayLayerDrawGLTest = GLWindowTest;

TEST_F(DisplayLayerDrawGLTest, ALayerFillsOnlyItsRectangleOfTheWindow)
{
    const uint32_t savedFlags = G2::Game::m_flags;
    {
        // Covers x 100 to 299 and y 50 to 149, the bounds the checks probe from both sides.
        G2::DisplayLayer layer(100, 50, 200, 100); // on the process's display
        ASSERT_NE(layer.canvas(), nullptr);
        layer.setFlags(G2::DisplayLayer::FILL_ALWAYS);
        layer.setBackground(0xFF00FF00);
        layer.draw();
        EXPECT_TRUE(pixelNear(100, 50, 0, 255, 0));
        EXPECT_TRUE(pixelNear(299, 149, 0, 255, 0));
        EXPECT_TRUE(pixelNear(99, 55, 0, 0, 0));
        EXPECT_TRUE(pixelNear(300, 100, 0, 0, 0));
        EXPECT_TRUE(pixelNear(150, 150, 0, 0, 0));

        // Moving the layer moves its canvas.
        layer.setRect(0, 0, 50, 50);
        layer.setBackground(0xFFFF0000);
        layer.draw();
        EXPECT_TRUE(pixelNear(0, 0, 255, 0, 0));
        EXPECT_TRUE(pixelNear(49, 49, 255, 0, 0));
        EXPECT_TRUE(pixelNear(60, 60, 0, 0, 0));
    }
    G2::Game::m_flags = savedFlags;
}

} // namespace
