#pragma once
// The game that owns the connection to the display: video mode, window
// resizes and the once-per-frame rendering of the display layers.

#include <cstdint>
#include <memory>

#include "engine/FrameLook.h"
#include "engine/Game.h"

class RedrawGrid;

namespace TKAL {
class Canvas;
class Display;
struct VideoMode;
} // namespace TKAL

namespace G2 {

// The game's application class derives from this. The window and view
// rectangles live in Game::m_screen_rect and Game::m_view_rect. Main thread only.
class GameApp : public Game {
public:
    // `caption` is kept, not copied, and must outlive the object. `display`
    // is not owned; null means the process's display, fetched at each use.
    explicit GameApp(const char* caption, TKAL::Display* display = nullptr);
    ~GameApp() override;

    // Sets the window (depth 0) or full-screen mode, drops the redraw grid
    // and the debug canvas, and takes back the mode the display gave. False
    // when the display refuses or there is none; the rectangles and the
    // depth then stay those of the previous mode.
    bool SetVideo(int width, int height, int depth);
    // Follows a window resize; false when the display refuses.
    bool resize(int width, int height) override;
    // Sets the display's virtual size (either may be 0); always true.
    bool setLogicalSize(int width, int height);
    // Re-applies the display option after the game flags changed.
    void applyDisplayFlags();
    // Up to `capacity` of the display's modes; the count filled.
    int listVideoModes(TKAL::VideoMode* modes, int capacity);
    // The display's current mode; false without a display.
    bool videoMode(int* width, int* height, int* depth);

    // Replaces the redraw grid: none for a size not positive in either
    // direction (true); none and false for a cell larger than half the
    // window; else a grid of that cell size over the window.
    bool createRedrawGrid(int cellWidth, int cellHeight);
    RedrawGrid* redrawGrid() const { return m_grid.get(); }

    // Draws the visible layers in full, or only their dirty rectangles while
    // a redraw grid is installed (hidden layers neither mark nor draw);
    // nothing in an idle frame under GAME_IDLE_NO_RENDER, nor in a still
    // frame while still frames are skipped. A layer that leaves the list
    // during the frame is not reached again; one added while they draw
    // waits for the next frame. Clears GAME_ACTIVITY.
    void render() override;

    // While on, render neither draws nor presents a still frame: one
    // without GAME_ACTIVITY whose look (the visible layers' and the screen
    // clear's, see FrameLook) is the look of the frame drawn last. Off at
    // construction. A mode change or a resize draws the next frame.
    void setSkipStillFrames(bool on);
    bool skipStillFrames() const { return m_skip_still; }

    const char* caption() const { return m_caption; }
    // 0xRRGGBB of the screen clear under GAME_CLEAR or GAME_CLEAR_ONCE.
    uint32_t backgroundColour() const { return m_background; }
    void setBackgroundColour(uint32_t rgb) { m_background = rgb; }
    int colourDepth() const { return m_depth; }
    bool fullScreen() const { return m_full_screen; }

protected:
    TKAL::Display* display() const;

private:
    void fullRedraw(TKAL::Display* display);
    void dirtyRedraw(TKAL::Display* display);
    void debugDirtyRedraw(TKAL::Display* display);
    // Clears the screen when a clear flag is set, unless a drawn layer's
    // opaque fill covers the view; true when a flag was set.
    bool clearScreen(TKAL::Display* display);
    // A drawn layer fills the whole view with an opaque colour this frame.
    bool fillHidesClear() const;
    void collectDirty();
    // What a frame drawn now would show.
    FrameLook frameLook() const;
    // Skipping is on and the frame would repeat the one on screen.
    bool isStillFrame() const;
    // Nothing is known of what the screen shows: the next frame draws.
    void forgetShownFrame() { m_shown.setMoving(); }

    const char* m_caption;
    uint32_t m_background = 0;
    TKAL::Display* m_display;
    std::unique_ptr<RedrawGrid> m_grid;
    std::unique_ptr<TKAL::Canvas> m_debug_canvas;
    int32_t m_depth = 0;
    bool m_full_screen = false;
    bool m_skip_still = false;
    // The look of the frame drawn last, while still frames are skipped.
    FrameLook m_shown;
};

} // namespace G2
