// The room a screen's widgets need, which the start compares with the
// virtual screen, and the smallest window the game opens.

#include "game/ScreenFit.h"

#include <gtest/gtest.h>

#include "ui/Widget.h"
#include "ui/WidgetMessages.h"

namespace {

// A child of `parent` of the natural size w x h.
G2::Widget* sized(G2::Widget& parent, int w, int h)
{
    auto* child = new G2::Widget(&parent);
    child->resizeTo(w, h);
    return child;
}

} // namespace

// Each case puts the same three children under a 1600x900 screen with border 10 and spacing 5. The
// 20 in every sum is the border on both sides, and the 5 appears only between two children laid
// out along the flow.
TEST(ScreenFitTest, AScreenNeedsItsChildrenAlongItsFlowAndItsBorderButNotItsOwnSize)
{
    const struct {
        int flow;
        int width;
        int height;
    } cases[] = {
        {G2::FLOW_VERTICAL, 300 + 20, 100 + 5 + 50 + 20},
        {G2::FLOW_HORIZONTAL, 300 + 5 + 200 + 20, 100 + 20},
        {G2::FLOW_STACK, 300 + 20, 100 + 20},
        // At their positions: the first at (0, 0), the second at (40, 60).
        {G2::FLOW_NONE, 300 + 20, 60 + 50 + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flow);
        G2::Widget screen(nullptr);
        // The screen's own size never reaches the result: every expected need stays far below
        // 1600x900.
        screen.resizeTo(1600, 900);
        screen.setFlow(c.flow);
        screen.setBorder(10);
        screen.setSpacing(5);
        sized(screen, 300, 100);
        const int at[2] = {40, 60};
        // The hint position counts only under FLOW_NONE. There the second child reaches down to 60
        // + 50 = 110, past the first's 100, so the height is 130, while its right edge at 240
        // stays inside the first's 300.
        sized(screen, 200, 50)->setHintPos(at);
        // Hidden: takes no room.
        sized(screen, 5000, 5000)->setVisible(false);
        int32_t w = 0, h = 0;
        screenNeeds(screen, &w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
}

TEST(ScreenFitTest, WindowsAndDesktopsBelowTheSmallestAreRefusedWithTheirSize)
{
    const struct {
        const char* what;
        std::string (*tooSmall)(int32_t, int32_t);
    } kinds[] = {{"window", windowTooSmall}, {"desktop", desktopTooSmall}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // 2560x1080 passes too: only the 640x480 floor is checked here, not the shape.
        EXPECT_EQ("", kind.tooSmall(640, 480));
        EXPECT_EQ("", kind.tooSmall(2560, 1080));
        for (const auto& size : {std::pair{639, 480}, std::pair{640, 479}, std::pair{320, 200}}) {
            const std::string why = kind.tooSmall(size.first, size.second);
            EXPECT_EQ(0u, why.find(std::string("the ") + kind.what + " of " + std::to_string(size.first) + "x" +
                                   std::to_string(size.second)))
                << why;
            EXPECT_NE(std::string::npos, why.find("640x480")) << why;
        }
    }
}

// The shape is 5:4 multiplied out. 640x512 gives 2560 = 2560 and fits, while 640x513 gives 2560 <
// 2565 and fails. The width has no upper bound, as 5120x1440 shows.
TEST(ScreenFitTest, AWindowOfTheScreensShapeIsLargeEnoughAndNoNarrowerThanFiveByFour)
{
    const struct {
        int32_t width, height;
        bool fits;
    } cases[] = {
        {640, 512, true},   {640, 513, false}, {639, 480, false}, {1920, 1080, true},
        {810, 1440, false}, {1080, 1920, false}, {5120, 1440, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fits, windowOfScreensShape(c.width, c.height)) << c.width << "x" << c.height;
}
