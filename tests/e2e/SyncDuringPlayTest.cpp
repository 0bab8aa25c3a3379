// The game started in this process plays a level while a hostile stand-in
// for the online service answers its synchronisations. Frames go through the
// game's own step, which takes each finished synchronisation off its queue;
// a reply is parsed and checked on the worker, so no frame merges more than
// one reply within the reply limits, and replies beyond them never reach the
// player's records.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameRun.h"
#include "game/GameContext.h"
#include "game/UserProfile.h"
#include "game/Vorla.h"
#include "profiles/SyncTask.h"
#include "support/HttpCannedReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

namespace {

constexpr double kSyncSeconds = 60;

struct Sync {
    const char* name;
    std::string reply;
    // The reply names levels 1 to `named` (high half 0, which no level of
    // the data has); the player gains `merged` of them.
    uint32_t named;
    size_t merged;
};

void playWhileSyncing()
{
    TempFolder user;
    ScopedEnv profileRoot("USERPROFILE", user.path().c_str());
    const std::vector<Sync> syncs = {
        {"20,000 levels", cannedHttpReply("many_levels"), 20000, 0},
        {"levels at the limit", okReply(manyLevelsBody(G2::kMaxReplyLevels, true)), G2::kMaxReplyLevels,
         size_t(G2::kMaxReplyLevels)},
        {"chunked", cannedHttpReply("chunked_with_length"), 0, 0},
        {"server error", cannedHttpReply("server_error"), 0, 0},
    };
    std::vector<ServerAct> script;
    for (const Sync& sync : syncs)
        script.push_back(ServerAct{ServerAct::Reply, sync.reply});
    LoopbackHttpServer server(script);

    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
    {
        Vorla game;
        ASSERT_EQ(0, E2E::startHere(game, {"-w640", "-h480", "-s127.0.0.1", "-p" + std::to_string(server.port()),
                                           E2E::dataDirectory("e2e-keys")}));
        uint32_t clock = 1;
        auto step = [&] { return game.step(SDL_GetTicks(), clock += 40); };
        for (int frame = 0; frame < 5; ++frame)
            ASSERT_TRUE(step());

        UserProfile& profile = game.context().profile();
        G2::Profiles::Slot& player = *profile.slot(profile.currentIndex());
        // How many of levels 1 to n the player holds.
        auto held = [&](uint32_t n) {
            size_t count = 0;
            for (uint32_t id = 1; id <= n; ++id)
                count += player.findLevel(id, 0) != nullptr;
            return count;
        };
        double longestStepMs = 0;
        for (const Sync& sync : syncs) {
            SCOPED_TRACE(sync.name);
            profile.setOnline(true);
            ASSERT_EQ(1, profile.pendingSyncs());
            size_t mostInAFrame = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSyncSeconds);
            while (profile.pendingSyncs() > 0 && std::chrono::steady_clock::now() < end) {
                const size_t before = held(G2::kMaxReplyLevels);
                const auto start = std::chrono::steady_clock::now();
                ASSERT_TRUE(step());
                longestStepMs = std::max(
                    longestStepMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                mostInAFrame = std::max(mostInAFrame, held(G2::kMaxReplyLevels) - before);
            }
            ASSERT_EQ(0, profile.pendingSyncs()) << "the game's step takes the reply off its queue";
            EXPECT_EQ(sync.merged, held(sync.named));
            EXPECT_LE(mostInAFrame, size_t(G2::kMaxReplyLevels));
        }
        // A figure for a person to read; the bound above is what holds.
        std::fprintf(stderr, "longest step during the synchronisations: %.1f ms\n", longestStepMs);
        EXPECT_EQ(0, game.finish(0));
    }
    SDL_Quit();
}

TEST(SyncDuringPlayTest, EachFrameMergesAtMostOneBoundedReply)
{
    // A process of its own: the game's process-wide state (types, data, the
    // game machine) is made once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            playWhileSyncing();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
