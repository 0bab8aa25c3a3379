/*
 * Measures what each game state's screen needs and checks window sizes against it. screenNeeds
 * combines the visible children's natural sizes according to the screen's flow, and screenTooLarge
 * walks every state of the game machine for the first screen that does not fit. windowShowsScreens
 * joins the minimum size check with that fit on the virtual screen the window implies; the other
 * functions give the message for each failure, empty when there is none.
 */
#include "game/ScreenFit.h"

#include <algorithm>
#include <cstdio>

#include "game/GameMachine.h"
#include "game/GameState.h"
#include "game/StartupSettings.h"
#include "script/Item.h"
#include "script/Machine.h"
#include "ui/Widget.h"
#include "ui/WidgetMessages.h"

void screenNeeds(G2::Widget& screen, int32_t* width, int32_t* height)
{
    // The children's natural sizes, each measured with its own subtree.
    screen.measure();
    // shown counts visible children only, so spacing falls between shown children and never before
    // the first.
    int32_t w = 0, h = 0, shown = 0;
    for (G2::Node* node = screen.firstChild(); node; node = node->nextSibling()) {
        auto* child = TollbeckScript::tagCast<G2::Widget>(node);
        if (!child || !child->isVisible())
            continue;
        const int32_t cw = child->naturalWidth(), ch = child->naturalHeight();
        // Three vertical children of heights 10, 20 and 30 with spacing 5 give h = 10+5+20+5+30 =
        // 70.
        const int32_t gap = shown > 0 ? screen.spacing() : 0;
        switch (screen.flow()) {
        case G2::FLOW_VERTICAL:
            w = std::max(w, cw);
            h += gap + ch;
            break;
        case G2::FLOW_HORIZONTAL:
            w += gap + cw;
            h = std::max(h, ch);
            break;
        case G2::FLOW_STACK:
            w = std::max(w, cw);
            h = std::max(h, ch);
            break;
        // In any other flow a child sits at its hint position, so its far edge is position plus
        // size.
        default: {
            int pos[2] = {0, 0};
            child->getHintPos(pos);
            w = std::max(w, pos[0] + cw);
            h = std::max(h, pos[1] + ch);
            break;
        }
        }
        ++shown;
    }
    *width = w + 2 * screen.border();
    *height = h + 2 * screen.border();
}

bool windowLargeEnough(int32_t width, int32_t height)
{
    return width >= kMinWindowWidth && height >= kMinWindowHeight;
}

bool windowOfScreensShape(int32_t width, int32_t height)
{
    // The aspect test is cross-multiplied in 64 bits so the product of two int32 sizes cannot
    // overflow.
    return windowLargeEnough(width, height) &&
           int64_t(width) * kTallestShapeHeight >= int64_t(height) * kTallestShapeWidth;
}

namespace {

// Why `what` ("window", "desktop") of that size is too small; "" when it is not.
std::string smallerThanTheSmallest(const char* what, int32_t width, int32_t height)
{
    if (windowLargeEnough(width, height))
        return std::string();
    // snprintf truncates the message to 255 characters.
    char text[256];
    std::snprintf(text, sizeof text, "the %s of %dx%d is smaller than the smallest the game shows, %dx%d", what, width,
                  height, kMinWindowWidth, kMinWindowHeight);
    return text;
}

} // namespace

std::string windowTooSmall(int32_t width, int32_t height)
{
    return smallerThanTheSmallest("window", width, height);
}

std::string desktopTooSmall(int32_t width, int32_t height)
{
    return smallerThanTheSmallest("desktop", width, height);
}

std::string screenTooLarge(int32_t width, int32_t height)
{
    TollbeckScript::Machine& machine = gameMachine();
    for (int32_t i = 0; i < machine.stateCount(); ++i) {
        auto* state = TollbeckScript::tagCast<GameState>(machine.state(i));
        G2::Widget* screen = state ? state->screen() : nullptr;
        if (!screen)
            continue;
        int32_t w = 0, h = 0;
        screenNeeds(*screen, &w, &h);
        // A screen fitting in both dimensions is passed over.
        if (w <= width && h <= height)
            continue;
        const TollbeckScript::Item* item = screen->item();
        char text[512];
        std::snprintf(text, sizeof text,
                      "the screen '%s' needs %dx%d of the virtual screen, which is %dx%d in this window: "
                      "a wider window shows it",
                      item ? item->name() : "?", w, h, width, height);
        // Only the first screen that does not fit is reported.
        return text;
    }
    return std::string();
}

bool windowShowsScreens(int32_t width, int32_t height)
{
    if (!windowLargeEnough(width, height))
        return false;
    // As the display derives the virtual width from the window's shape.
    const int32_t virtualHeight = virtualScreenHeight(0, height);
    // The virtual width keeps the window's aspect: a 1600x900 window with a virtual height of 600
    // gives 600*1600/900 = 1066, computed in 64 bits and truncated.
    return screenTooLarge(int32_t(int64_t(virtualHeight) * width / height), virtualHeight).empty();
}
