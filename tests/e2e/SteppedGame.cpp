/*
 * Runs the sample game inside the test process and advances it one frame at a time on a fixed game
 * clock, with input sent through the X driver. start must come first: it hands the game its
 * command line and finds the window by this process's id. Each input helper steps frames
 * afterwards so the game has handled the events before the test looks.
 */
#include "SteppedGame.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "GameRun.h"
#include "engine/DisplayLayer.h"
#include "game/GameContext.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "script/Item.h"
#include "script/Machine.h"
#include "ui/Widget.h"

namespace E2E {

namespace {

// Game-clock milliseconds added per frame.
constexpr uint32_t kFrameMs = 40;

} // namespace

SteppedGame::SteppedGame(const std::string& display, int width, int height)
    : m_driver(display), m_size(std::to_string(width) + "x" + std::to_string(height))
{
    m_args = {"vorla", "-w" + std::to_string(width), "-h" + std::to_string(height), dataDirectory("sample")};
}

SteppedGame::~SteppedGame() = default;

bool SteppedGame::start()
{
    // argv points into m_args' own strings, so m_args must stay unchanged while the game runs.
    std::vector<char*> argv;
    for (std::string& a : m_args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (m_game.start(int(m_args.size()), argv.data(), SDL_GetTicks()) != 0)
        return false;
    if (!m_driver.ok() || !m_driver.findWindow(getpid(), 30))
        return false;
    m_driver.setVirtualHeight(kVirtualHeight);
    return true;
}

bool SteppedGame::frame()
{
    if (m_ended)
        return false;
    // Game time is 1 + 40 × frame index: 1, 41, 81 ms. After a failed step m_ended stays set, so
    // later calls return false without stepping.
    if (!m_game.step(SDL_GetTicks(), 1 + kFrameMs * m_frame++)) {
        m_ended = true;
        return false;
    }
    afterFrame();
    return true;
}

void SteppedGame::frames(int n)
{
    for (int i = 0; i < n && frame(); ++i) {
    }
}

bool SteppedGame::waitFor(const char* name)
{
    for (int i = 0; i < kScreenFrames; ++i) {
        // A transition effect still playing means the screen is not settled. Only the second extra
        // frame's result is returned.
        if (stateName() == name && !m_game.layer()->hasEffect())
            return frame(), frame();
        if (!frame())
            return false;
    }
    return false;
}

std::string SteppedGame::stateName() const
{
    TollbeckScript::State* state = gameMachine().currentState();
    return state && state->item() ? state->item()->name() : "";
}

bool SteppedGame::popUpOpen() const
{
    return m_game.layer()->modal() != nullptr;
}

UserProfile* SteppedGame::profile() const
{
    return m_game.context().playerProfile();
}

G2::Widget* SteppedGame::widget(const char* path) const
{
    TollbeckScript::Item* item = resourceRoot() ? resourceRoot()->findPath(path) : nullptr;
    return item ? TollbeckScript::tagCast<G2::Widget>(item->object()) : nullptr;
}

void SteppedGame::click(const char* path)
{
    G2::Widget* w = widget(path);
    ASSERT_NE(nullptr, w) << path;
    int x = 0, y = 0;
    w->rootPosition(&x, &y);
    m_driver.moveToVirtual(x + w->rect().w / 2, y + w->rect().h / 2);
    // Two frames let the game see the pointer move before the press.
    frames(2);
    m_driver.click(1, 0);
    frames(3);
}

void SteppedGame::tap(unsigned long key)
{
    m_driver.tap(key, 0);
    frames(3);
}

bool SteppedGame::step(unsigned long key, const char* name)
{
    tap(key);
    return waitFor(name);
}

void SteppedGame::hold(unsigned long key, int n)
{
    // No frames follow the release.
    m_driver.keyDown(key);
    frames(n);
    m_driver.keyUp(key);
}

} // namespace E2E
