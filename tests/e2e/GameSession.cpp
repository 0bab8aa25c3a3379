#include "GameSession.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "GameRun.h"
#include "engine/DisplayLayer.h"
#include "game/GameContext.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "game/StartupSettings.h"
#include "script/Item.h"
#include "script/Machine.h"
#include "ui/Widget.h"

namespace E2E {

namespace {

// A round trip on the game's own connection: what the driver sent (and the
// server took, as the driver syncs) is in the game's queue once it returns,
// for the server writes it to the connection before the reply. Without it
// a busy server may write it frames later than the test expects.
void takeInWhatWasSent()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    if (info.info.x11.lock_func)
        info.info.x11.lock_func();
    XSync(info.info.x11.display, False);
    if (info.info.x11.unlock_func)
        info.info.x11.unlock_func();
}

} // namespace

XImagePixels frontBuffer(int width, int height)
{
    XImagePixels picture;
    picture.width = width;
    picture.height = height;
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t stride = size_t(width) * 4;
    picture.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(height - 1 - y) * stride), stride,
                    picture.rgba.begin() + std::ptrdiff_t(size_t(y) * stride));
    return picture;
}

// Every other pixel of every other row: the creature is over 20 pixels wide
// in the smallest window, and the frames are many.
CreatureSeen findCreature(const XImagePixels& p)
{
    CreatureSeen seen;
    for (int y = 0; y < p.height; y += 2) {
        const uint8_t* px = &p.rgba[size_t(y) * size_t(p.width) * 4];
        for (int x = 0; x < p.width; x += 2, px += 8) {
            // The body 0x3FB45A, as the window's scaling blends it.
            if (std::abs(px[0] - 0x3F) < 28 && std::abs(px[1] - 0xB4) < 28 && std::abs(px[2] - 0x5A) < 28) {
                ++seen.count;
                seen.x0 = std::min(seen.x0, x);
                seen.y0 = std::min(seen.y0, y);
                seen.x1 = std::max(seen.x1, x);
                seen.y1 = std::max(seen.y1, y);
            }
        }
    }
    return seen;
}

GameSession::GameSession(const std::string& display, int width, int height, const char* data)
    : m_driver(display), m_size(std::to_string(width) + "x" + std::to_string(height)), m_height(height)
{
    m_args = {"-w" + std::to_string(width), "-h" + std::to_string(height), dataDirectory(data)};
}

GameSession::~GameSession()
{
    // A test that stopped half way still ends the game as its main loop
    // would: a started game must not be destroyed unfinished.
    if (m_started && !m_finished)
        finish();
}

bool GameSession::start()
{
    m_started = true;
    if (startHere(m_game, m_args) != 0)
        return false;
    if (!m_driver.ok() || !m_driver.findWindow(getpid(), 30))
        return false;
    m_driver.setVirtualHeight(virtualScreenHeight(0, m_height));
    return true;
}

bool GameSession::frame()
{
    if (m_ended)
        return false;
    takeInWhatWasSent();
    if (!m_game.step(SDL_GetTicks(), 1 + E2E::kFrameMs * m_frame++)) {
        m_ended = true;
        return false;
    }
    afterFrame();
    return true;
}

void GameSession::frames(int n)
{
    for (int i = 0; i < n && frame(); ++i) {
    }
}

bool GameSession::waitFor(const char* name)
{
    for (int i = 0; i < kScreenFrames; ++i) {
        if (stateName() == name && !m_game.layer()->hasEffect())
            return frame(), frame();
        if (!frame())
            return false;
    }
    return false;
}

std::string GameSession::stateName() const
{
    TollbeckScript::State* state = gameMachine().currentState();
    return state && state->item() ? state->item()->name() : "";
}

bool GameSession::popUpOpen() const
{
    return m_game.layer()->modal() != nullptr;
}

UserProfile* GameSession::profile() const
{
    return m_game.context().playerProfile();
}

G2::Widget* GameSession::widget(const char* path) const
{
    TollbeckScript::Item* item = resourceRoot() ? resourceRoot()->findPath(path) : nullptr;
    return item ? TollbeckScript::tagCast<G2::Widget>(item->object()) : nullptr;
}

void GameSession::click(const char* path)
{
    G2::Widget* w = widget(path);
    if (!w) {
        ADD_FAILURE() << "no widget " << path;
        return;
    }
    int x = 0, y = 0;
    w->rootPosition(&x, &y);
    m_driver.moveToVirtual(x + w->rect().w / 2, y + w->rect().h / 2);
    frames(2);
    m_driver.click(1, 0);
    frames(3);
}

void GameSession::tap(unsigned long key)
{
    m_driver.tap(key, 0);
    frames(3);
}

void GameSession::hold(unsigned long key, int n)
{
    m_driver.keyDown(key);
    frames(n);
    m_driver.keyUp(key);
}

bool GameSession::step(unsigned long key, const char* name)
{
    tap(key);
    return waitFor(name);
}

CreatureSeen GameSession::creature() const
{
    return findCreature(m_driver.capture());
}

int GameSession::finish()
{
    m_finished = true;
    return m_game.finish(0);
}

SessionTest::SessionTest()
    : m_profile("USERPROFILE", m_user.path().c_str()), m_display("DISPLAY", m_server.name().c_str())
{
}

void SessionTest::SetUp()
{
    ASSERT_FALSE(m_server.name().empty()) << "no private X server";
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    m_build_tree = cwd;
}

void SessionTest::TearDown()
{
    if (m_sdl)
        endGame();
}

bool SessionTest::beginGame()
{
    m_sdl = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) == 0;
    if (!m_sdl)
        ADD_FAILURE() << "SDL: " << SDL_GetError();
    return m_sdl;
}

void SessionTest::endGame()
{
    SDL_Quit();
    m_sdl = false;
    EXPECT_EQ(0, chdir(m_build_tree.c_str()));
}

} // namespace E2E
