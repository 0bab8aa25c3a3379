#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/Receiver.h"
#include "platform/MainLoop.h"
#include "platform/ProcessEntry.h"
#include "platform/sdl/SDL_Input.h"

namespace {

// Drops whatever the window system queued so far.
void drainEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

SDL_Event keyEvent(Uint8 type, SDLKey sym)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

void pushKey(SDLKey sym)
{
    SDL_Event e = keyEvent(SDL_KEYDOWN, sym);
    ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError();
}

// Reads what the input source has queued so far, over the breaks of the
// window's own untranslated events.
void drainInput(SDL_Input& input)
{
    input.beginFrame();
    for (;;) {
        TKAL::InputEvent event = {-1, 0, 0, 0, 0, 0};
        if (!input.poll(event) && event.type == -1)
            return;
    }
}

TEST(SdlInputSmoke, EveryEventSdlHasComesInItsOrderAndAnUntranslatedOneEndsTheFramesPolling)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "run under xvfb-run: " << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(160, 120, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    SDL_Input& input = SDL_Input::instance();
    drainInput(input);

    // Events in SDL's own queue (a program pushed them) come at the next
    // frame, before those read from the window system then.
    pushKey(SDLK_a);
    SDL_Event active;
    std::memset(&active, 0, sizeof active);
    active.type = SDL_ACTIVEEVENT;
    active.active.gain = 1;
    active.active.state = SDL_APPINPUTFOCUS;
    ASSERT_EQ(SDL_PushEvent(&active), 0);
    pushKey(SDLK_b);
    input.beginFrame();
    TKAL::InputEvent event = {0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(input.poll(event));
    EXPECT_EQ(event.type, TKAL::EVENT_KEY_DOWN);
    EXPECT_EQ(event.a, 'a');
    EXPECT_TRUE(input.isKeyEvent(event));
    EXPECT_FALSE(input.poll(event)) << "the untranslated event ends the frame's polling";
    EXPECT_EQ(event.type, 0);
    ASSERT_TRUE(input.poll(event));
    EXPECT_EQ(event.a, 'b');

    // What SDL reads from the window system goes through the event filter
    // into the game's queue, none into SDL's own, which holds 128.
    drainInput(input);
    const SDL_EventFilter filter = SDL_GetEventFilter();
    ASSERT_NE(filter, nullptr);
    constexpr int kEvents = 1000;
    for (int i = 0; i < kEvents; ++i) {
        const SDL_Event e = keyEvent(i % 2 == 0 ? SDL_KEYDOWN : SDL_KEYUP, SDLKey(SDLK_a + i / 2 % 26));
        EXPECT_EQ(filter(&e), 0);
    }
    for (int i = 0; i < kEvents; ++i) {
        ASSERT_TRUE(input.poll(event)) << i;
        EXPECT_EQ(event.type, i % 2 == 0 ? TKAL::EVENT_KEY_DOWN : TKAL::EVENT_KEY_UP) << i;
        EXPECT_EQ(event.a, SDLK_a + i / 2 % 26) << i;
    }

    // An empty queue leaves the record as it was.
    event = {2, 99, 0, 0, 0, 0};
    EXPECT_FALSE(input.poll(event));
    EXPECT_EQ(event.a, 99);

    // Ending SDL's video drops the filter; the next frame sets it again.
    SDL_SetEventFilter(nullptr);
    input.beginFrame();
    EXPECT_EQ(SDL_GetEventFilter(), filter);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A game that opens a small GL window, clears it every frame and closes
// itself after a few frames through a real quit event.
class WindowGame : public G2::Game {
public:
    int start(int argc, char** argv, uint32_t) override
    {
        startArgc = argc;
        for (int i = 0; i < argc; ++i)
            startArgs.push_back(argv[i]);
        argvTerminated = argv[argc] == nullptr;
        if (!SDL_SetVideoMode(160, 120, 0, SDL_OPENGL))
            return 1;
        m_screen_rect = {0, 0, 160, 120};
        m_view_rect = {0, 0, 160, 120};
        m_flags = G2::GAME_ESCAPE_IS_KEY;
        TKAL::setStepPeriod(5);
        drainEvents();
        return 0;
    }
    int finish(int code) override
    {
        finishedWith = code;
        return code;
    }
    void render() override
    {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        gameClocks.push_back(m_game_time);
        if (gameClocks.size() == 3) {
            SDL_Event quit;
            std::memset(&quit, 0, sizeof quit);
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        clearFlags(G2::GAME_ACTIVITY);
    }

    int startArgc = 0;
    bool argvTerminated = false;
    std::vector<std::string> startArgs;
    std::vector<uint32_t> gameClocks;
    int finishedWith = -1;
};

TEST(FrameLoopSmoke, TheProcessRunsRealFramesUntilTheWindowIsClosed)
{
    WindowGame game;
    G2::Game::setInput(nullptr);
    std::vector<std::string> texts = {"vorla"};
    for (int i = 1; i <= 11; ++i)
        texts.push_back("arg" + std::to_string(i));
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(&t[0]);
    argv.push_back(nullptr);

    const int result = TKAL::runProcess(static_cast<int>(texts.size()), argv.data(), [](int code) { return code; });

    EXPECT_EQ(result, G2::EXIT_QUIT_EVENT);
    EXPECT_EQ(game.finishedWith, 401);
    EXPECT_EQ(game.startArgc, 10);
    EXPECT_TRUE(game.argvTerminated);
    ASSERT_EQ(game.startArgs.size(), 10u);
    EXPECT_EQ(game.startArgs[0], TKAL::programPath());
    EXPECT_EQ(game.startArgs[9], "arg9");
    EXPECT_EQ(game.gameClocks, (std::vector<uint32_t>{1, 6, 11}));
    TKAL::setStepPeriod(40);
}

} // namespace
