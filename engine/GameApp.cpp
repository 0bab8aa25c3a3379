#include "engine/GameApp.h"

#include "engine/DisplayLayer.h"
#include "engine/RedrawGrid.h"
#include "foundation/LangText.h"
#include "foundation/XLog2.h"
#include "platform/Canvas.h"
#include "platform/Display.h"
#include "platform/gl/GL_Display.h"

namespace G2 {

namespace {

constexpr uint32_t kDebugOutlineRgb = 0xFF8000;

TKAL::Rect windowRect(int width, int height)
{
    return {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

// The layers the renders draw: the full redraw, the dirty paths and the
// clear under the grid alike leave out hidden ones.
bool drawn(const DisplayLayer* layer)
{
    return layer && (layer->flags() & DisplayLayer::VISIBLE);
}

// Calls act on each drawn layer of the pass. A layer may delete another (a
// node closing the layer it owns) while it prepares or draws: the pass
// skips it from then on, where a plain copy of the list would not.
template <typename Act>
void forEachDrawn(const Game::LayerPass& pass, Act act)
{
    for (size_t i = 0; i < pass.size(); ++i)
        if (DisplayLayer* layer = pass.at(i); drawn(layer))
            act(*layer);
}

int videoFlags()
{
    int flags = 0;
    if (Game::m_flags & GAME_VIDEO_NO_FRAME)
        flags |= TKAL::Display::NoFrame;
    if (Game::m_flags & GAME_VIDEO_CENTRED)
        flags |= TKAL::Display::Centre;
    if (Game::m_flags & GAME_VIDEO_RESIZABLE)
        flags |= TKAL::Display::Resizable;
    return flags;
}

} // namespace

GameApp::GameApp(const char* caption, TKAL::Display* display) : m_caption(caption), m_display(display)
{
    forgetShownFrame();
}

// The grid and the debug canvas go before the display does.
GameApp::~GameApp() = default;

TKAL::Display* GameApp::display() const
{
    return m_display ? m_display : currentGLDisplay();
}

bool GameApp::SetVideo(int width, int height, int depth)
{
    TKAL::Display* d = display();
    globalLog().log(LogLevel::Info, "SetVideo(%d,%d,%d) '%s'", width, height, depth, d ? d->name() : "");
    input();
    // A refused mode leaves the window as it was, and so the rectangles.
    const TKAL::Rect oldScreen = m_screen_rect;
    const TKAL::Rect oldView = m_view_rect;
    const int32_t oldDepth = m_depth;
    m_screen_rect = windowRect(width, height);
    m_view_rect = windowRect(width, height);
    m_depth = depth;
    m_full_screen = depth != 0;
    createRedrawGrid(0, 0);
    m_debug_canvas.reset();
    // A new mode comes with a new, empty window.
    forgetShownFrame();
    if (!d || !d->setVideoMode(width, height, depth, videoFlags())) {
        m_screen_rect = oldScreen;
        m_view_rect = oldView;
        m_depth = oldDepth;
        m_full_screen = oldDepth != 0;
        return false;
    }
    int w = width, h = height, got_depth = depth;
    if (d->getMode(w, h, got_depth)) {
        m_screen_rect = windowRect(w, h);
        m_view_rect = windowRect(w, h);
        m_depth = got_depth;
        m_full_screen = got_depth != 0;
    }
    d->getVirtualSize(m_view_rect);
    d->setTitle(m_caption ? m_caption : "");
    d->setOption(!(m_flags & GAME_NO_DISPLAY_OPTION));
    return true;
}

bool GameApp::resize(int width, int height)
{
    TKAL::Display* d = display();
    if (!d || !d->resize(width, height))
        return false;
    forgetShownFrame();
    d->getVirtualSize(m_view_rect);
    m_screen_rect.w = static_cast<int16_t>(width);
    m_screen_rect.h = static_cast<int16_t>(height);
    return true;
}

bool GameApp::setLogicalSize(int width, int height)
{
    TKAL::Display* d = display();
    if (d && d->setVirtualSize(width, height))
        d->getVirtualSize(m_view_rect);
    return true;
}

void GameApp::applyDisplayFlags()
{
    if (TKAL::Display* d = display()) {
        d->idleHook();
        d->setOption(!(m_flags & GAME_NO_DISPLAY_OPTION));
    }
}

int GameApp::listVideoModes(TKAL::VideoMode* modes, int capacity)
{
    TKAL::Display* d = display();
    if (!d || !modes || capacity <= 0)
        return 0;
    return d->listModes(modes, capacity);
}

bool GameApp::videoMode(int* width, int* height, int* depth)
{
    TKAL::Display* d = display();
    int w = 0, h = 0, dp = 0;
    const bool ok = d && d->getMode(w, h, dp);
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (depth)
        *depth = dp;
    return ok;
}

bool GameApp::createRedrawGrid(int cellWidth, int cellHeight)
{
    m_grid.reset();
    if (cellWidth <= 0 || cellHeight <= 0)
        return true;
    if (cellWidth > m_screen_rect.w / 2 || cellHeight > m_screen_rect.h / 2)
        return false;
    m_grid.reset(new RedrawGrid);
    m_grid->init(m_screen_rect.w, m_screen_rect.h, cellWidth, cellHeight);
    return true;
}

void GameApp::render()
{
    TKAL::Display* d = display();
    const bool idle = (m_flags & GAME_IDLE_NO_RENDER) && !(m_flags & GAME_ACTIVITY);
    if (d && !idle && !isStillFrame()) {
        if (!m_grid)
            fullRedraw(d);
        else if (m_flags & GAME_DEBUG_DIRTY)
            debugDirtyRedraw(d);
        else
            dirtyRedraw(d);
        // Taken after drawing: the draw lays widgets out and takes up
        // values, which the next frame's look then finds as they are.
        if (m_skip_still)
            m_shown = frameLook();
    }
    clearFlags(GAME_ACTIVITY);
}

void GameApp::setSkipStillFrames(bool on)
{
    m_skip_still = on;
    forgetShownFrame();
}

FrameLook GameApp::frameLook() const
{
    FrameLook look;
    if (m_flags & GAME_CLEAR_ONCE)
        look.setMoving();
    look.add(uint64_t(m_flags & GAME_CLEAR) << 32 | m_background);
    look.add(m_screen_rect);
    look.add(m_view_rect);
    look.add(m_grid.get());
    look.add(textChangeCounter);
    LayerPass pass;
    forEachDrawn(pass, [&look](DisplayLayer& layer) {
        if (!look.moving())
            layer.addLook(look);
    });
    return look;
}

bool GameApp::isStillFrame() const
{
    return m_skip_still && !(m_flags & GAME_ACTIVITY) && frameLook().sameAs(m_shown);
}

bool GameApp::fillHidesClear() const
{
    const TKAL::Rect& view = m_view_rect;
    LayerPass pass;
    for (size_t i = 0; i < pass.size(); ++i) {
        const DisplayLayer* layer = pass.at(i);
        if (!drawn(layer) || !layer->canvas() || !(layer->flags() & (DisplayLayer::FILL_ALWAYS | DisplayLayer::FILL_ONCE)) ||
            (layer->background() >> 24) != 0xFF)
            continue;
        const TKAL::Rect& r = layer->rect();
        if (r.x <= view.x && r.y <= view.y && r.x + r.w >= view.x + view.w && r.y + r.h >= view.y + view.h)
            return true;
    }
    return false;
}

bool GameApp::clearScreen(TKAL::Display* d)
{
    if (!(m_flags & (GAME_CLEAR | GAME_CLEAR_ONCE)))
        return false;
    // A layer filling the whole view with an opaque colour hides the clear:
    // the software renderer would write every pixel once more for nothing.
    if (!fillHidesClear())
        d->clear(m_background);
    if (m_flags & GAME_CLEAR_ONCE)
        clearFlags(GAME_CLEAR | GAME_CLEAR_ONCE);
    return true;
}

void GameApp::fullRedraw(TKAL::Display* d)
{
    {
        LayerPass pass;
        for (size_t i = 0; i < pass.size(); ++i)
            if (DisplayLayer* layer = pass.at(i))
                layer->prepare();
    }
    d->beginUpdate(m_screen_rect);
    clearFlags(GAME_ACTIVITY);
    clearScreen(d);
    LayerPass pass;
    forEachDrawn(pass, [&](DisplayLayer& layer) {
        d->beginUpdate(m_screen_rect);
        layer.draw();
        layer.endFrame();
    });
    d->present();
}

void GameApp::collectDirty()
{
    m_grid->clearAll();
    LayerPass pass;
    forEachDrawn(pass, [this](DisplayLayer& layer) { layer.collectDirty(m_grid.get()); });
}

void GameApp::dirtyRedraw(TKAL::Display* d)
{
    d->beginUpdate(m_screen_rect);
    clearFlags(GAME_ACTIVITY);
    // One pass for the whole frame: a layer deleted in one area is not
    // reached in the next ones, nor at the frame's end.
    LayerPass pass;
    auto drawIn = [&](const TKAL::Rect& area) {
        forEachDrawn(pass, [&](DisplayLayer& layer) {
            d->beginUpdate(area);
            layer.draw();
        });
    };
    if (clearScreen(d)) {
        drawIn(m_screen_rect);
        d->presentRect(m_screen_rect);
        return;
    }
    collectDirty();
    TKAL::Rect area;
    while (m_grid->nextRect(&area)) {
        drawIn(area);
        d->presentRect(area);
    }
    forEachDrawn(pass, [](DisplayLayer& layer) { layer.endFrame(); });
}

void GameApp::debugDirtyRedraw(TKAL::Display* d)
{
    collectDirty();
    fullRedraw(d);
    d->beginUpdate(m_screen_rect);
    if (!m_debug_canvas)
        m_debug_canvas.reset(d->newCanvas(&m_screen_rect));
    if (!m_debug_canvas)
        return;
    m_debug_canvas->begin(false);
    TKAL::Rect area;
    while (m_grid->nextRect(&area))
        m_debug_canvas->drawRect(area.x, area.y, area.w, area.h, 1, kDebugOutlineRgb, 0);
    d->presentRect(m_screen_rect);
    m_debug_canvas->end();
}

} // namespace G2
