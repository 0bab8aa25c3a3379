// The game's program killed with SIGKILL, round after round, while it plays
// the end-to-end data (which ends a level at a portal and saves its record):
// some kills land at a random moment, others inside a save. After each round
// the player's files must load as the next start loads them, with nothing
// damaged and nothing lost that an earlier round had saved.
//
// VORLA_CRASH_ROUNDS gives the number of rounds (a few by default) and
// VORLA_CRASH_SEED the seed of the kill times; the README tells how to run
// it longer.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "../foundation/RecordingLogSink.h"
#include "GameRun.h"
#include "foundation/XLog2.h"
#include "profiles/Profiles.h"
#include "support/TempFolder.h"

namespace {

constexpr int kDefaultRounds = 6;
constexpr double kRunSeconds = 90;
// Random kills fall within this much of a run's start; a whole run of the
// sanitizer build takes a few seconds.
constexpr int kLongestKillMillis = 8000;
// A kill aimed at a save waits this long at most after the save began.
constexpr int kLongestSaveDelayMicros = 3000;
constexpr int kPlayerSlots = 4;
constexpr uint32_t P = G2::BProps::kPersistentBit;

int settingOr(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// What the player's files hold.
struct Saved {
    uint32_t sn = 0;
    int32_t playTime = 0;
    // Record times by level id.
    std::map<uint64_t, int32_t> records;
};

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            names.emplace_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// Reads a copy of the player's folder as the next start reads it (the files
// themselves stay as the kill left them): nothing may be damaged.
Saved readSaved(const std::string& userRoot)
{
    TempFolder copy;
    EXPECT_EQ(0, std::system(("cp -a '" + userRoot + "/.tollbeck' '" + copy.path() + "/'").c_str()));
    ScopedEnv home("USERPROFILE", copy.path().c_str());
    using Errors = RecordingLogSink<4>;
    Errors::take();
    const int32_t sink = globalLog().addSink(Errors::record, LogLevel::Error);
    Saved saved;
    {
        G2::Profiles store("vorla", kPlayerSlots);
        store.open();
        G2::Profiles::Slot& slot = store.currentSlot();
        saved.sn = slot.sn();
        saved.playTime = slot.get(3 | P, 6);
        for (const auto& level : slot.levels())
            if (const int32_t record = level->get(0 | P, 5))
                saved.records[uint64_t(level->idHigh()) << 32 | level->idLow()] = record;
        store.shutdown();
    }
    globalLog().removeSink(sink);
    for (const LoggedLine& line : Errors::take())
        ADD_FAILURE() << line.text;
    for (const std::string& name : namesIn(copy.path() + "/.tollbeck/vorla"))
        EXPECT_EQ(std::string::npos, name.find(".corrupt")) << name;
    return saved;
}

// Everything `before` held is in `after`: the same player, no record lost
// or worse, no play time taken back.
void expectKept(const Saved& before, const Saved& after)
{
    if (before.sn != 0) {
        EXPECT_EQ(before.sn, after.sn) << "the player was replaced";
    }
    EXPECT_GE(after.playTime, before.playTime);
    for (const auto& [level, record] : before.records) {
        auto kept = after.records.find(level);
        ASSERT_NE(kept, after.records.end()) << "the record of level " << std::hex << level << " was lost";
        EXPECT_LE(uint32_t(kept->second), uint32_t(record)) << std::hex << level;
    }
}

// Waits up to `seconds` for a save to begin in folder (its temporary file
// appears); true when one did.
bool waitForASave(int watch, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    alignas(inotify_event) char events[4096];
    while (std::chrono::steady_clock::now() < end) {
        const ssize_t got = read(watch, events, sizeof events);
        for (ssize_t at = 0; got > 0 && at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const std::string name = event->len ? event->name : "";
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
                return true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        if (got <= 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

TEST(GameCrashTest, KillsAtRandomMomentsAndInsideSavesLoseNothingSaved)
{
    const int rounds = settingOr("VORLA_CRASH_ROUNDS", kDefaultRounds);
    const unsigned seed = unsigned(settingOr("VORLA_CRASH_SEED", int(std::random_device()() & 0x7fffffff)));
    SCOPED_TRACE("VORLA_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    TempFolder user;
    const std::string folder = user.path() + "/.tollbeck/vorla";
    ASSERT_EQ(0, std::system(("mkdir -p -m 700 '" + folder + "'").c_str()));

    Saved last;
    int kills = 0;
    int killsInSaves = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
        E2E::GameRun run(user.path());
        ASSERT_TRUE(run.start({E2E::dataDirectory("e2e-scripted")}));
        // The first round plays to its end, so that there is a record to lose.
        if (round > 0 && round % 2 == 0) {
            // Inside the first or second save of the run.
            const int save = std::uniform_int_distribution<int>(1, 2)(random);
            bool saving = true;
            for (int i = 0; i < save && saving; ++i)
                saving = waitForASave(watch, kRunSeconds);
            if (saving) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, kLongestSaveDelayMicros)(random)));
                run.signal(SIGKILL);
                ++killsInSaves;
            }
        } else if (round > 0) {
            const int millis = std::uniform_int_distribution<int>(0, kLongestKillMillis)(random);
            if (!run.waitForExit(millis / 1000.0))
                run.signal(SIGKILL);
        }
        close(watch);
        ASSERT_TRUE(run.waitForExit(kRunSeconds)) << run.log();
        kills += run.exitStatus() < 0;
        const Saved now = readSaved(user.path());
        expectKept(last, now);
        if (round == 0) {
            EXPECT_FALSE(now.records.empty()) << "the first run keeps its level's record:\n" << run.log();
        }
        if (HasFailure())
            return;
        last = now;
    }
    if (rounds > 2) {
        EXPECT_GT(kills, 0) << "no round was killed";
        EXPECT_GT(killsInSaves, 0) << "no save was under way in the rounds aimed at one";
    }
}

} // namespace
