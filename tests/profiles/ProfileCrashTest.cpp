// A child process saves a changing profile in a loop and is killed at seeded
// random moments; after every kill each file must hold either its previous
// or its new content and no record may be lost.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "../foundation/RecordingLogSink.h"
#include "ProfileTestSupport.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"
#include "profiles/Profiles.h"

using G2::Profiles;
using G2::ProfileSettings;

namespace {

constexpr uint32_t P = G2::BProps::kPersistentBit;
constexpr int kPairs = 20;            // values per slot, all set to the generation
constexpr int kRoundsPerMode = 10;
constexpr int kLongestDelayMicros = 60000; // a save makes three files durable: ~20 ms here

// The generation each file holds, and the level records of slot 0.
struct Snapshot {
    int32_t root = 0;
    int32_t slot0 = 0;
    int32_t slot1 = 0;
    std::set<uint32_t> levels;
};

int threadCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(dir);
    }
    return count;
}

// ThreadSanitizer keeps a thread of its own once any other was started.
#if defined(__SANITIZE_THREAD__)
constexpr int kSanitizerThreads = 1;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kSanitizerThreads = 1;
#else
constexpr int kSanitizerThreads = 0;
#endif
#else
constexpr int kSanitizerThreads = 0;
#endif

// Threads that earlier tests abandoned finish on their own; fork only once
// they have, so the child starts with no thread of the program but its own.
bool waitSingleThreaded()
{
    // Starts the sanitizer's thread, if any, so that it is always there.
    std::thread([] {}).join();
    return eventually([] { return threadCount() == 1 + kSanitizerThreads; });
}

// The child: generation after generation, every value of the store changes
// and is saved; slot 0 gains one level record per generation.
[[noreturn]] void saveForever(const ProfileSettings& settings, int readyPipe)
{
    Profiles store("vorla", 2, settings);
    store.open();
    Profiles::Slot& first = store.currentSlot();
    Profiles::Slot& second = *store.slot(1);
    if (!second.inUse())
        second.create("Second");
    // Slot 1 is written last, so it holds the oldest generation.
    int32_t generation = second.get(2 | P, 0);
    for (int saves = 0;; ++saves) {
        // The parent's clock starts after the first save, however slow the
        // machine is, so every round kills the loop itself.
        const char ready = 1;
        if (saves == 1 && ::write(readyPipe, &ready, 1) != 1)
            ::_exit(3);
        ++generation;
        store.set(1 | P, 0, generation);
        for (int k = 0; k < kPairs; ++k) {
            first.set(2 | P, k, generation);
            second.set(2 | P, k, generation);
        }
        first.level(static_cast<uint32_t>(generation), 0).set(1 | P, 1, generation);
        if (!store.save())
            ::_exit(4);
    }
}

// The generation of a slot tree, which must be the same in every pair.
int32_t slotGeneration(const Properties& tree, const char* name)
{
    Profiles::Level values(0, 0);
    values.read(tree);
    const int32_t generation = values.get(2 | P, 0);
    for (int k = 0; k < kPairs; ++k)
        EXPECT_EQ(values.get(2 | P, k), generation) << name << " holds a mixture";
    return generation;
}

Snapshot check(const ProfileHome& home, const ProfileSettings& settings, const Snapshot& before)
{
    const G2::ProfileKey* key = settings.key ? &*settings.key : nullptr;
    Profiles names("vorla", 2, settings);
    Snapshot now;
    auto read = [&](const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        G2::ProfileFileResult file = G2::readProfileFile(*home.open(), name, key, nullptr);
        EXPECT_NE(file.status, G2::ProfileFileStatus::Damaged) << name;
        return std::move(file.tree);
    };
    std::unique_ptr<Properties> root = read(names.rootPath());
    std::unique_ptr<Properties> slot0 = read(names.slotPath(0));
    std::unique_ptr<Properties> slot1 = read(names.slotPath(1));

    Profiles::Level rootValues(0, 0);
    rootValues.read(*root);
    now.root = rootValues.get(1 | P, 0);
    now.slot0 = slotGeneration(*slot0, "slot 0");
    now.slot1 = slotGeneration(*slot1, "slot 1");
    if (const Property* levels = slot0->find("levels"))
        for (const Property& level : levels->children())
            now.levels.insert(static_cast<uint32_t>(parseHex64(level.name().c_str())));

    // Saves write the root file, then slot 0, then slot 1.
    EXPECT_GE(now.root, now.slot0);
    EXPECT_GE(now.slot0, now.slot1);
    EXPECT_LE(now.root - now.slot1, 1);
    EXPECT_GE(now.root, before.root);
    EXPECT_GE(now.slot0, before.slot0);
    EXPECT_GE(now.slot1, before.slot1);
    EXPECT_TRUE(std::includes(now.levels.begin(), now.levels.end(), before.levels.begin(),
                              before.levels.end()))
        << "a level record was lost";
    if (now.slot0 > 0) {
        EXPECT_EQ(now.levels.count(static_cast<uint32_t>(now.slot0)), 1u);
    }

    // And the store itself loads it, with nothing moved aside.
    const int32_t errorSink = globalLog().addSink(RecordingLogSink<3>::record, LogLevel::Error);
    RecordingLogSink<3>::take();
    {
        Profiles store("vorla", 2, settings);
        store.open();
        EXPECT_EQ(store.get(1 | P, 0), now.root);
        EXPECT_EQ(store.slot(0)->get(2 | P, 0), now.slot0);
        store.shutdown();
    }
    globalLog().removeSink(errorSink);
    EXPECT_TRUE(RecordingLogSink<3>::take().empty());
    return now;
}

void killSaverRepeatedly(const ProfileSettings& settings, uint32_t seed)
{
    ProfileHome home;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kLongestDelayMicros);
    Snapshot last;
    for (int round = 0; round < kRoundsPerMode; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(waitSingleThreaded());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            saveForever(settings, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the saver did not start";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        last = check(home, settings, last);
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GE(last.slot1, kRoundsPerMode) << "every round saves at least once";
}

} // namespace

TEST(ProfileCrash, PlainFilesSurviveKillsAtRandomMoments)
{
    killSaverRepeatedly(ProfileSettings(), 28);
}

TEST(ProfileCrash, EncipheredFilesSurviveKillsAtRandomMoments)
{
    ProfileSettings settings;
    settings.key = G2::ProfileKey{'c', 'r', 'a', 's', 'h', 'k', 'e', 'y'};
    killSaverRepeatedly(settings, 2828);
}
