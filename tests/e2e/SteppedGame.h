#pragma once
// The sample game run in this process in a window of its own on a private X
// server, stepped frame by frame as its main loop steps it, and driven by
// real key and pointer events sent through that server (XTEST), so that a
// test can look at the game between any two frames.
//
// Usage (SDL initialised by the test, the per-user folder set in
// USERPROFILE, DISPLAY naming the server):
//
//     E2E::SteppedGame game(server.name(), 1280, 720);
//     ASSERT_TRUE(game.start());
//     ASSERT_TRUE(game.waitFor("title"));
//     game.tap(XK_Return);
//     ...
//     game.finish();

#include <cstdint>
#include <string>
#include <vector>

#include "XDriver.h"
#include "game/Vorla.h"

class GameContext;
class UserProfile;

namespace G2 {
class Widget;
}

namespace E2E {

// One run of the game in this process. Its frames advance the game clock by
// exactly one frame period each; the real clock is SDL's. Single-threaded.
class SteppedGame {
public:
    // The virtual height the game chooses for the windows these tests use
    // (from 600 to 720 pixels high).
    static constexpr int kVirtualHeight = 850;
    // Frames a screen may take to come up, its transition included.
    static constexpr int kScreenFrames = 120;

    // A window of width x height on `display`, the sample data.
    SteppedGame(const std::string& display, int width, int height);
    virtual ~SteppedGame();

    SteppedGame(const SteppedGame&) = delete;
    SteppedGame& operator=(const SteppedGame&) = delete;

    // Starts the game and finds its window; false when either failed.
    bool start();
    // Ends the game (its profile saves); the exit code.
    int finish() { return m_game.finish(0); }

    // Steps the game one frame, then afterFrame; false once it ended.
    bool frame();
    void frames(int n);
    // Frames until the game state `name` is current and its transition
    // over, then two more; false when it did not come within kScreenFrames.
    bool waitFor(const char* name);
    // Frames until `done` holds, at most `n`; whether it held.
    template <class Done> bool framesUntil(int n, Done done)
    {
        for (int i = 0; i < n; ++i) {
            if (done())
                return true;
            if (!frame())
                return false;
        }
        return done();
    }

    // The item name of the game machine's current state; "" for none.
    std::string stateName() const;
    bool popUpOpen() const;
    bool ended() const { return m_ended; }
    // The running game's profile; null before the start and after the finish.
    UserProfile* profile() const;
    GameContext& context() const { return m_game.context(); }
    // The widget of the item at `path` ("SCREENS:title:menu:play"); null when
    // there is none.
    G2::Widget* widget(const char* path) const;

    // A press and release of the left button sent together in the middle of
    // the widget at `path`, then three frames.
    void click(const char* path);
    // A key's press and release sent together, then three frames.
    void tap(unsigned long key);
    // tap, then waitFor(name).
    bool step(unsigned long key, const char* name);
    // The key held for `n` frames.
    void hold(unsigned long key, int n);

    XDriver& driver() { return m_driver; }
    const XDriver& driver() const { return m_driver; }
    // "<width>x<height>": for messages and file names.
    const std::string& size() const { return m_size; }
    // Frames stepped so far.
    uint32_t frameCount() const { return m_frame; }

protected:
    // Runs after every frame the game stepped.
    virtual void afterFrame() {}
    const Vorla& game() const { return m_game; }

private:
    Vorla m_game;
    XDriver m_driver;
    std::string m_size;
    std::vector<std::string> m_args;
    uint32_t m_frame = 0;
    bool m_ended = false;
};

} // namespace E2E
