#pragma once
// The sample game run in this process, in a window of its own on a private X
// server, stepped frame by frame as its main loop steps it and driven by real
// key and pointer events sent through that server (XTEST), so that every
// frame can be looked at.
//
// Usage, in a test of a SessionTest fixture:
//
//     ASSERT_TRUE(beginGame());
//     E2E::GameSession game(display(), 1280, 720);
//     game.start();
//     game.waitFor("title");
//     game.step(XK_Return, "levels");   // a tap, then the screen waited for
//     game.hold(XK_Left, 14);           // held for 14 frames

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XDriver.h"
#include "game/Vorla.h"
#include "support/TempFolder.h"

class UserProfile;

namespace G2 {
class Widget;
}

namespace E2E {

// Where the creature shows in a picture: the pixels of its body's green.
struct CreatureSeen {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
CreatureSeen findCreature(const XImagePixels& picture);

// The front buffer of the window of the game in this process (its GL context
// current), of width x height, top row first: what the window shows.
XImagePixels frontBuffer(int width, int height);

// Frames a screen may take to come up, its transition included.
constexpr int kScreenFrames = 120;

// The game lives and is stepped in this process; one at a time, between
// SDL_Init and SDL_Quit. The driver's display must be the one SDL opens.
class GameSession {
public:
    // A window of width x height on the sample data ("gamedata/<data>").
    GameSession(const std::string& display, int width, int height, const char* data = "sample");
    virtual ~GameSession();

    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Starts the game and finds its window; false when either failed. A game
    // started is finished by finish, else by the destructor.
    bool start();
    // Steps one frame (false once the game ended), then afterFrame.
    bool frame();
    void frames(int n);
    // Frames until the game state `name` is current and its transition
    // over; false when it did not come within kScreenFrames.
    bool waitFor(const char* name);
    // The game machine's current state's name; "" for none.
    std::string stateName() const;
    // A pop-up (the pause menu, a level's result) is open over the screen.
    bool popUpOpen() const;
    // The running game's profile; null before the start and after the end.
    UserProfile* profile() const;
    bool ended() const { return m_ended; }

    // The widget of the item at `path` ("SCREENS:levels:stage:top:play").
    G2::Widget* widget(const char* path) const;
    // A press and release of the left button in the middle of the widget.
    void click(const char* path);
    // A key pressed and released together, then three frames.
    void tap(unsigned long key);
    // The key held for `n` frames.
    void hold(unsigned long key, int n);
    // A tap, then the screen of game state `name` waited for.
    bool step(unsigned long key, const char* name);
    // Where the creature shows now.
    CreatureSeen creature() const;

    // Finishes the game as its main loop does after a stop; its exit code.
    // Once; the destructor finishes a game started and not yet finished.
    int finish();

    XDriver& driver() { return m_driver; }
    const XDriver& driver() const { return m_driver; }
    Vorla& game() { return m_game; }
    // "1280x720".
    const std::string& sizeName() const { return m_size; }
    // Frames stepped so far.
    uint32_t frameCount() const { return m_frame; }

protected:
    // Called after every frame stepped while the game runs.
    virtual void afterFrame() {}

private:
    Vorla m_game;
    XDriver m_driver;
    std::string m_size;
    int m_height;
    // The command line after the program's name.
    std::vector<std::string> m_args;
    uint32_t m_frame = 0;
    bool m_ended = false;
    bool m_started = false;
    bool m_finished = false;
};

// What a test needs to run games in its own process: a private X server,
// which DISPLAY names, and a player's folder of its own (USERPROFILE),
// kept for every game of the test. Each game runs between beginGame and
// endGame, which also puts back the working directory the game's start
// changed.
class SessionTest : public ::testing::Test {
protected:
    SessionTest();
    void SetUp() override;
    // Ends SDL when a failed test left it running.
    void TearDown() override;

    // SDL initialised for one game; false (with SDL's reason in the test's
    // log) when it was not.
    bool beginGame();
    void endGame();
    // The server's name, for the sessions' drivers.
    const std::string& display() const { return m_server.name(); }
    // The working directory before the first game: the build tree.
    const std::string& buildTree() const { return m_build_tree; }

private:
    XServer m_server;
    TempFolder m_user;
    ScopedEnv m_profile;
    ScopedEnv m_display;
    std::string m_build_tree;
    bool m_sdl = false;
};

} // namespace E2E
