// Demos in the life of levels: loading a demo file, recording a level into a
// new file, playing it back, and the random pick that "StartDemo" makes.

#include "game/DemoSession.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "DemoLevels.h"
#include "GameTestSupport.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "foundation/SBufIO.h"
#include "game/GameMachine.h"
#include "game/PlayerItemStates.h"
#include "profiles/FolderLock.h"
#include "support/FileBytes.h"
#include "support/HexBytes.h"
#include "support/ScriptedInput.h"
#include "support/TempFolder.h"
#include "ui/TextListWidget.h"

using GameTest::LevelTree;
using GameTest::localTimeAt;
using GameTest::MessageCounter;
using TKAL::InputEvent;

TEST_F(DemoLevels, ARecordedLevelBecomesAFileNamedByTheTimeItEnded)
{
    G2::MapStack& uno = *tree.map("Uno");
    profile->setLevelGoldKeys(0, 0, 7);
    EXPECT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
    ASSERT_TRUE(session.levelStarted(uno));
    EXPECT_EQ(G2::Game::input(), &session.recorder());
    EXPECT_TRUE(profile->demoMode()) << "the recorded play runs in the demo slot";
    EXPECT_EQ(profile->levelGoldKeys(0, 0), 7) << "under the value its playback sets";

    real.addFrame({ScriptedInput::keyDown('a'), ScriptedInput::keyUp('a')});
    real.addIdleFrames(2);
    real.addFrame({ScriptedInput::motion(5, 6), ScriptedInput::quit()});
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_FALSE(session.levelFinished(uno));

    EXPECT_EQ(G2::Game::input(), &real) << "the real input is back";
    EXPECT_FALSE(profile->demoMode());
    EXPECT_EQ(session.inputMode(), DEMO_INPUT_NORMAL);
    EXPECT_EQ(session.lastWrittenPath(), demoFolder() + "/20110302100405");
    const std::vector<uint8_t> file = readFileBytes(demoFolder() + "/20110302100405");
    EXPECT_EQ(file.size(), 16u + 3 * 28) << "three input events; the quit is not kept";
    EXPECT_EQ(file, demoBytes(0x11, 0x1, 7,
                              {{1, ScriptedInput::keyDown('a')},
                               {1, ScriptedInput::keyUp('a')},
                               {4, ScriptedInput::motion(5, 6)}}));
    struct ::stat st {};
    ASSERT_EQ(::stat(session.lastWrittenPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DemoLevels, ARecordingNeverReplacesAnotherFromTheSameSecond)
{
    G2::MapStack& uno = *tree.map("Uno");
    ASSERT_EQ(record(uno, {{ScriptedInput::keyDown('a')}}), "20110302100405");
    const std::vector<uint8_t> first = readFileBytes(demoFolder() + "/20110302100405");
    keepNotices();
    EXPECT_EQ(record(uno, {{}, {ScriptedInput::keyDown('b')}}), "");
    EXPECT_EQ(readFileBytes(demoFolder() + "/20110302100405"), first);
    EXPECT_EQ(notices, std::vector<std::string>{"the recording '" + demoFolder() +
                                                "/20110302100405' is not kept: a file of its name exists"});
    ASSERT_NE(session.demoRecord(), nullptr);
    EXPECT_EQ(session.demoRecord()->events.size(), 1u) << "the recording stays in memory";
    now.tm_sec = 6;
    EXPECT_EQ(record(uno, {{ScriptedInput::keyDown('c')}}), "20110302100406");
}

// A game ended by the system within the write of a recording: no file of a
// recording's name is left to be listed cut, and what it left goes with the
// next recording.
TEST_F(DemoLevels, AGameEndedWhileItWritesARecordingLeavesNoneCut)
{
    G2::MapStack& uno = *tree.map("Uno");
    ASSERT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
    ASSERT_TRUE(session.levelStarted(uno));
    for (int i = 0; i < 40; ++i) {
        real.addFrame({ScriptedInput::keyDown('a')});
        frame();
    }
    ++G2::Game::m_frame;
    ASSERT_TRUE(makeDirectories(demoFolder().c_str()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may not grow past the head and the count: the write of the
        // records ends the process (SIGXFSZ), as a kill would.
        const struct rlimit noCore = {0, 0};
        const struct rlimit head = {kDemoHeaderBytes, kDemoHeaderBytes};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &head);
        session.levelFinished(uno);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "ended within the write: " << status;
    std::vector<std::string> names;
    scanDirectory((demoFolder() + "/*").c_str(), names);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return isDemoName(n.c_str()); }),
              0)
        << "no recording cut";
    ASSERT_EQ(names.size(), 1u) << "what the write left";

    // The next game to lock the folder clears it away before anything lists it.
    G2::FolderLock::Outcome outcome;
    const std::unique_ptr<G2::FolderLock> lock = G2::FolderLock::take(programUserFolder(), &outcome, nullptr);
    ASSERT_NE(lock, nullptr);
    DemoSession next;
    next.setUserFolderLock(lock.get());
    names.clear();
    scanDirectory((demoFolder() + "/*").c_str(), names);
    EXPECT_TRUE(names.empty()) << names.front();
    next.setUserFolderLock(nullptr);

    // What the child left is written again, whole.
    session.levelFinished(uno);
    names.clear();
    scanDirectory((demoFolder() + "/*").c_str(), names);
    EXPECT_EQ(names, std::vector<std::string>{"20110302100405"}) << "written whole, and nothing else left";
    EXPECT_EQ(int64_t(readFileBytes(demoFolder() + "/20110302100405").size()), demoFileSize(40));
}

TEST_F(DemoLevels, ARecordingPlaysBackTheSameEventsOnTheSameFrames)
{
    G2::MapStack& dos = *tree.map("Dos");
    const std::vector<std::vector<InputEvent>> script = {
        {ScriptedInput::keyDown('a')}, {}, {ScriptedInput::buttonDown(1, 10, 20), ScriptedInput::joyAxis(0, 30000)},
        {}, {ScriptedInput::keyUp('a')}};
    const std::string name = record(dos, script);
    ASSERT_FALSE(name.empty());

    G2::Game::m_frame = 9000;
    setSelectedLevel(nullptr);
    ASSERT_TRUE(session.loadDemo(name.c_str()));
    EXPECT_EQ(selectedLevel(), &dos);
    EXPECT_EQ(session.inputMode(), DEMO_INPUT_PLAYBACK);
    ASSERT_TRUE(session.levelStarted(dos));
    for (const auto& events : script) {
        const std::vector<InputEvent> played = frame();
        ASSERT_EQ(played.size(), events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(played[i].type, events[i].type);
            EXPECT_EQ(played[i].a, events[i].a);
            EXPECT_EQ(played[i].c, events[i].c);
        }
    }
    EXPECT_TRUE(session.levelFinished(dos)) << "the end of a playback";
    EXPECT_EQ(session.inputMode(), DEMO_INPUT_NORMAL);
    EXPECT_EQ(G2::Game::input(), &real);

    // The demo stays loaded: asked again, it plays again.
    ASSERT_TRUE(session.loadDemo(name.c_str()));
    ASSERT_TRUE(session.levelStarted(dos));
    EXPECT_EQ(frame().size(), 1u);
    session.levelFinished(dos);
}

TEST_F(DemoLevels, AReplayStandsStillWhereItsRecordingDidAndShowsItsClock)
{
    // The recorded level's steps, frame by frame: paused on frames 3 to 6
    // (the clock then includes the pause) and from frame 10 to the end on
    // frame 12; frame 9 ran late.
    struct Step {
        bool stepped;
        uint32_t clock;
    };
    const Step course[] = {{true, 0},    {true, 40},   {true, 80},  {false, 0}, {false, 0}, {false, 0},
                           {false, 0},   {true, 760},  {true, 800}, {true, 905}, {false, 0}, {false, 0}};
    // uid, value 0, five records: the key press on frame 1, a hold of 4
    // frames from frame 3, the clock 760 ms on frame 7 and 905 ms on frame
    // 9, and a hold of 2 frames from frame 10.
    const std::vector<uint8_t> golden = hexBytes("11000000 01000000 00000000 05000000"
                                                 " 01000000 02000000 61000000 00000000 00000000 00000000 00000000"
                                                 " 03000000 00000100 04000000 00000000 00000000 00000000 00000000"
                                                 " 07000000 00000200 F8020000 00000000 00000000 00000000 00000000"
                                                 " 09000000 00000200 89030000 00000000 00000000 00000000 00000000"
                                                 " 0A000000 00000100 02000000 00000000 00000000 00000000 00000000");
    G2::MapStack& uno = *tree.map("Uno");
    profile->setLevelGoldKeys(0, 0, 0);
    ASSERT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
    ASSERT_TRUE(session.levelStarted(uno));
    real.addFrame({ScriptedInput::keyDown('a')});
    for (uint32_t f = 0; f < std::size(course); ++f) {
        if (f > 0)
            frame();
        if (course[f].stepped) {
            EXPECT_EQ(session.levelStepped(course[f].clock), course[f].clock) << "a recording shows its own clock";
        }
    }
    ++G2::Game::m_frame;
    session.levelFinished(uno);
    const std::string written = session.lastWrittenPath();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(readFileBytes(written), golden);

    // The file written by hand, played on a machine twice as slow.
    writeDemoFile("20110302100406", golden);
    ASSERT_TRUE(session.loadDemo("20110302100406"));
    ASSERT_TRUE(session.levelStarted(uno));
    for (uint32_t f = 0; f < std::size(course); ++f) {
        const std::vector<InputEvent> played = f > 0 ? frame() : std::vector<InputEvent>();
        EXPECT_EQ(played.size(), f == 1 ? 1u : 0u) << "frame " << f << ": the marks are no input";
        EXPECT_EQ(session.holdsLevel(), !course[f].stepped) << "frame " << f;
        if (course[f].stepped) {
            EXPECT_EQ(session.levelStepped(2 * f * 40), course[f].clock) << "frame " << f;
        }
    }
    session.levelFinished(uno);
    EXPECT_FALSE(session.holdsLevel()) << "only during the replay";
}

// Stretches without a record longer than a reader takes: a pause, then the
// level left running without a key. The file is written, read and replayed
// to its end all the same.
TEST_F(DemoLevels, ARecordingStillForLongerThanTheBoundBetweenTwoRecordsReplaysToItsEnd)
{
    G2::MapStack& uno = *tree.map("Uno");
    const uint32_t period = stepPeriodMs();
    const uint32_t still = kMaxDemoFrameGap + 100;
    auto step = [&] { session.levelStepped(session.recorder().elapsedFrames() * period); };
    ASSERT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
    ASSERT_TRUE(session.levelStarted(uno));
    real.addFrame({ScriptedInput::keyDown('a')});
    frame();
    step();
    // Paused: no step until the next key.
    G2::Game::m_frame += int32_t(still);
    real.addFrame({ScriptedInput::keyDown('b')});
    frame();
    step();
    const uint32_t paused = session.recorder().elapsedFrames();
    // Running, without a key.
    for (uint32_t i = 0; i < still; ++i) {
        ++G2::Game::m_frame;
        step();
    }
    real.addFrame({ScriptedInput::keyDown('c')});
    frame();
    step();
    const uint32_t last = session.recorder().elapsedFrames();
    ++G2::Game::m_frame;
    session.levelFinished(uno);
    const std::string written = session.lastWrittenPath();
    ASSERT_FALSE(written.empty());

    ASSERT_TRUE(session.loadDemo(written.substr(written.rfind('/') + 1).c_str())) << "the recording reads back";
    ASSERT_TRUE(session.levelStarted(uno));
    const int32_t replay = G2::Game::m_frame;
    // The frame before `f` since the replay's start, then `f` itself.
    auto playFrame = [&](uint32_t f) {
        G2::Game::m_frame = replay + int32_t(f) - 1;
        return frame();
    };
    for (const auto& [f, key] : {std::pair<uint32_t, int>{1, 'a'}, {paused, 'b'}, {last, 'c'}}) {
        const std::vector<InputEvent> played = playFrame(f);
        ASSERT_EQ(played.size(), 1u) << "frame " << f;
        EXPECT_EQ(played[0].a, key) << "frame " << f;
        if (f == 1) {
            playFrame(paused / 2);
            EXPECT_TRUE(session.holdsLevel()) << "the pause is held through its whole length";
        }
    }
    EXPECT_FALSE(session.holdsLevel());
    MessageCounter menu(G2::GOTO_MENU);
    playFrame(last + DemoSession::kReplayTailMs / period);
    EXPECT_EQ(menu.count, 1) << "the replay ends after its last key";
    EXPECT_TRUE(session.levelFinished(uno));
}

TEST_F(DemoLevels, WithoutAFolderOfThePlayersOwnARecordingIsPlayedButNotKeptAndNoneIsFound)
{
    // The working directory, the game's data, holds a demo where the
    // per-user folder would be without HOME or USERPROFILE.
    TempFolder data;
    ScopedWorkingDirectory inData(data.path());
    ASSERT_TRUE(makeDirectories("./.tollbeck/vorla/dd"));
    const std::vector<uint8_t> left = demoBytes(0x11, 0x1, 0, {{1, ScriptedInput::keyDown('a')}});
    ASSERT_TRUE(writeFileBytes("./.tollbeck/vorla/dd/20110302100400", left));
    ScopedEnv noProfile("USERPROFILE", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    std::vector<std::string> told;
    session.setNotice([&told](const std::string& text) { told.push_back(text); });

    EXPECT_FALSE(session.setInputMode(DEMO_INPUT_PLAYBACK)) << "no demo to pick";
    EXPECT_FALSE(session.loadDemo("20110302100400"));
    G2::MapStack& uno = *tree.map("Uno");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(record(uno, {{ScriptedInput::keyDown('a')}, {ScriptedInput::keyUp('a')}}), "");
        EXPECT_EQ(session.demoRecord()->events.size(), 2u) << "played and recorded all the same";
        now.tm_sec += 10;
    }
    EXPECT_EQ(told, (std::vector<std::string>{
                        "the recording '20110302100400' cannot be replayed: no usable home folder (HOME and "
                        "USERPROFILE are unset or empty)",
                        "no usable home folder (HOME and USERPROFILE are unset or empty): recordings are played but "
                        "not kept"}))
        << "the load refused, and the recordings not kept once";
    std::vector<std::string> names;
    scanDirectoryPaths((data.path() + "/*").c_str(), names);
    EXPECT_EQ(names, std::vector<std::string>{data.path() + "/.tollbeck"});
    names.clear();
    scanDirectory("./.tollbeck/vorla/dd/*", names);
    EXPECT_EQ(names, std::vector<std::string>{"20110302100400"}) << "nothing written beside it";
}

TEST_F(DemoLevels, WhileTheLockedFolderIsMovedAwayARecordingIsPlayedButNoneGoesIntoANewFolderOfItsName)
{
    const std::string folder = programUserFolder();
    const std::unique_ptr<G2::FolderLock> lock = lockUserFolder();
    ASSERT_NE(lock, nullptr);
    keepNotices();
    G2::MapStack& uno = *tree.map("Uno");
    const std::string kept = record(uno, {{ScriptedInput::keyDown('a')}});
    EXPECT_NE(kept, "") << "kept while the folder is at its name";

    // Another game made a new folder of that name and plays in it, with a
    // file of the name of the recording cut short.
    ASSERT_EQ(::rename(folder.c_str(), (folder + ".moved").c_str()), 0);
    ASSERT_TRUE(makeDirectories((folder + "/dd").c_str()));
    const std::vector<uint8_t> others = {1, 2, 3};
    ASSERT_TRUE(writeFileBytes(folder + "/dd/" + kept, others));
    EXPECT_TRUE(session.levelStarted(uno)) << "the restart records the level again";
    EXPECT_FALSE(session.levelFinished(uno));
    EXPECT_EQ(readFileBytes(folder + "/dd/" + kept), others) << "the recording cut short goes by its name no more";
    for (int i = 0; i < 2; ++i) {
        now.tm_sec += 10;
        EXPECT_EQ(record(uno, {{ScriptedInput::keyDown('a')}, {ScriptedInput::keyUp('a')}}), "");
        EXPECT_EQ(session.demoRecord()->events.size(), 2u) << "played and recorded all the same";
    }
    EXPECT_EQ(notices, std::vector<std::string>{"the per-user folder '" + folder +
                                                "' was moved away or replaced during play: recordings are played "
                                                "but not kept, so that none goes into another game's folder"})
        << "once";
    for (const std::string& dd : {folder + "/dd/*", folder + ".moved/dd/*"}) {
        std::vector<std::string> names;
        scanDirectory(dd.c_str(), names);
        EXPECT_EQ(names, std::vector<std::string>{kept}) << dd;
    }
    session.setUserFolderLock(nullptr);
}

TEST_F(DemoLevels, AFolderRemovedDuringPlayIsTakenAgainAtItsNameForTheRecordingUnlessAnotherGameHoldsIt)
{
    const std::string folder = programUserFolder();
    G2::MapStack& uno = *tree.map("Uno");
    for (const bool anotherGameHoldsIt : {false, true}) {
        SCOPED_TRACE(anotherGameHoldsIt ? "another game holds the new folder" : "nothing at the name");
        G2::FolderLock::Outcome outcome;
        const std::unique_ptr<G2::FolderLock> lock = G2::FolderLock::take(programUserFolder(), &outcome, nullptr);
        ASSERT_NE(lock, nullptr);
        session.setUserFolderLock(lock.get());
        std::vector<std::string> texts;
        session.setNotice([&texts](const std::string& text) { texts.push_back(text); });
        ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
        std::unique_ptr<G2::FolderLock> others;
        if (anotherGameHoldsIt) {
            ASSERT_TRUE(makeDirectories(folder.c_str()));
            others = G2::FolderLock::take(folder, &outcome, nullptr);
            ASSERT_NE(others, nullptr);
        }
        now.tm_sec += 10;
        const std::string kept = record(uno, {{ScriptedInput::keyDown('a')}, {ScriptedInput::keyUp('a')}});
        std::vector<std::string> names;
        scanDirectory((folder + "/dd/*").c_str(), names);
        if (anotherGameHoldsIt) {
            EXPECT_EQ(kept, "");
            EXPECT_TRUE(names.empty()) << "nothing goes into the other game's folder";
            EXPECT_EQ(texts.size(), 1u);
        } else {
            EXPECT_NE(kept, "");
            EXPECT_EQ(names, std::vector<std::string>{kept});
            EXPECT_TRUE(lock->isAtItsPath()) << "the new folder is the game's";
            EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
        }
        session.setUserFolderLock(nullptr);
    }
}

TEST_F(DemoLevels, ARecordingCutShortIsRecordedAgainOnlyWhenItsLevelStartsAgainAtOnce)
{
    G2::MapStack& uno = *tree.map("Uno");
    G2::MapStack& dos = *tree.map("Dos");
    struct Case {
        const char* name;
        bool endedAtAPortal;
        G2::MapStack* between;
        bool recordedAgain;
    };
    const Case cases[] = {
        {"a restart", false, nullptr, true},
        {"another level first", false, &dos, false},
        {"a restart after its portal", true, nullptr, false},
    };
    int second = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now.tm_sec = second++;
        session.setInputMode(DEMO_INPUT_RECORD);
        ASSERT_TRUE(session.levelStarted(uno));
        real.addFrame({ScriptedInput::keyDown('r')});
        frame();
        // A portal selects the level it leads to; the next stage takes it.
        setSelectedLevel(c.endedAtAPortal ? &dos : nullptr);
        session.levelFinished(uno);
        setSelectedLevel(nullptr);
        const std::string cut = session.lastWrittenPath();
        ASSERT_FALSE(cut.empty());
        if (c.between) {
            EXPECT_FALSE(session.levelStarted(*c.between));
            session.levelFinished(*c.between);
        }
        EXPECT_EQ(session.levelStarted(uno), c.recordedAgain);
        EXPECT_EQ(profile->demoMode(), c.recordedAgain);
        EXPECT_EQ(::access(cut.c_str(), F_OK) == 0, !c.recordedAgain) << "the play before a restart goes";
        if (!c.recordedAgain)
            continue;
        // The new recording counts its frames from the restart.
        real.addFrame({ScriptedInput::keyDown('a')});
        frame();
        now.tm_sec = second++;
        setSelectedLevel(&dos);
        session.levelFinished(uno);
        EXPECT_EQ(readFileBytes(session.lastWrittenPath()), demoBytes(0x11, 0x1, 1, {{1, ScriptedInput::keyDown('a')}}));
    }
}

TEST_F(DemoLevels, AReplayWhoseInputRanOutLeavesOnceAsAKeyWould)
{
    G2::MapStack& dos = *tree.map("Dos");
    const std::string name = record(dos, {{}, {ScriptedInput::keyDown('a')}});
    ASSERT_TRUE(session.loadDemo(name.c_str()));
    ASSERT_TRUE(session.levelStarted(dos));
    MessageCounter menu(G2::GOTO_MENU);
    const int tail = int(DemoSession::kReplayTailMs / stepPeriodMs());
    for (int i = 0; i < 2 + tail - 1; ++i)
        frame();
    EXPECT_EQ(menu.count, 0) << "the last event came on frame 2";
    frame();
    EXPECT_EQ(menu.count, 1);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(menu.count, 1) << "once";
    EXPECT_TRUE(session.levelFinished(dos));
}

TEST_F(DemoLevels, AReplayOfAFileWhoseRecordsLieBehindTheirFramesStillEnds)
{
    G2::MapStack& dos = *tree.map("Dos");
    const InputEvent hold = {DEMO_MARK_HOLD, 3, 0, 0, 0, 0};
    const InputEvent clock = {DEMO_MARK_CLOCK, 40, 0, 0, 0, 0};
    const struct {
        const char* what;
        InputRecords records;
    } cases[] = {
        {"a hold on frame 0", {{0, hold}, {2, ScriptedInput::keyDown('a')}}},
        {"a clock mark on frame 0", {{0, clock}, {2, ScriptedInput::keyDown('a')}}},
        {"marks in falling frames", {{2, clock}, {1, hold}, {2, ScriptedInput::keyDown('a')}}},
    };
    const int tail = int(DemoSession::kReplayTailMs / stepPeriodMs());
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "2020010100000" + std::to_string(second++);
        writeDemoFile(name, demoBytes(dos.uidLow(), dos.uidHigh(), 1, c.records));
        ASSERT_TRUE(session.loadDemo(name.c_str()));
        ASSERT_TRUE(session.levelStarted(dos));
        MessageCounter menu(G2::GOTO_MENU);
        std::vector<InputEvent> played;
        for (int i = 0; i < 2 + tail + 1; ++i)
            for (const InputEvent& e : frame())
                played.push_back(e);
        ASSERT_EQ(played.size(), 1u) << "the key after the marks is played";
        EXPECT_EQ(played[0].type, TKAL::EVENT_KEY_DOWN);
        EXPECT_EQ(menu.count, 1) << "the input ran out, and the replay leaves";
        EXPECT_TRUE(session.levelFinished(dos));
    }
}

TEST_F(DemoLevels, AfterAPlaybackThePlayersOwnLevelIsSelectedAgain)
{
    G2::MapStack& uno = *tree.map("Uno");
    G2::MapStack& dos = *tree.map("Dos");
    profile->selectLevelRecord(uno.uidLow(), uno.uidHigh());
    writeDemoFile("20200101000000", demoBytes(dos.uidLow(), dos.uidHigh(), 1, {}));
    ASSERT_TRUE(session.loadDemo("20200101000000"));
    ASSERT_TRUE(session.levelStarted(dos));
    // The demo's play reaches a portal, which selects the level it leads to.
    setSelectedLevel(&dos);
    EXPECT_TRUE(session.levelFinished(dos));
    EXPECT_EQ(selectedLevel(), &uno) << "the player's current level, not the demo's";
}

// A recorded play finishes levels in the demo slot only: a portal's level
// it chose that the player has not opened gives way to the player's own
// level, which Play on the level select then plays; an opened one stays.
TEST_F(DemoLevels, ARecordingsPortalSelectsOnlyALevelThePlayerHasOpened)
{
    G2::MapStack& uno = *tree.map("Uno");
    G2::MapStack* const portal = tree.map("Dos");
    const struct {
        const char* what;
        bool playerFinishedUno;
        G2::MapStack* selected;
    } cases[] = {
        {"the player's level 1 not finished", false, &uno},
        {"the player's level 1 finished", true, portal},
    };
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        now.tm_sec = second++;
        profile->resetCurrentSlot();
        profile->setLevelLocked(uno.uidLow(), uno.uidHigh(), !c.playerFinishedUno);
        profile->selectLevelRecord(uno.uidLow(), uno.uidHigh());
        ASSERT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
        ASSERT_TRUE(session.levelStarted(uno));
        real.addFrame({ScriptedInput::keyDown('a')});
        frame();
        // Level 1's portal, as it ends a recorded play: level 1 unlocked in
        // the demo slot, level 2 selected.
        profile->setLevelLocked(uno.uidLow(), uno.uidHigh(), false);
        setSelectedLevel(portal);
        session.levelFinished(uno);
        EXPECT_EQ(selectedLevel(), c.selected);
        EXPECT_FALSE(session.lastWrittenPath().empty()) << "the recording is kept";
        EXPECT_FALSE(session.levelStarted(uno)) << "and not taken for one cut short";
        session.levelFinished(uno);
    }
}

// Back on the level select after a recorded play, however it ended, the
// level Play plays is the player's own, as after the next start of the
// game; on the way a restart still records the recorded level again, and
// Continue still plays the level the portal chose.
TEST_F(DemoLevels, AfterARecordedPlayTheLevelSelectGetsThePlayersOwnLevelBack)
{
    G2::MapStack& uno = *tree.map("Uno");
    G2::MapStack& dos = *tree.map("Dos");
    // Its own map, no level of the catalogue; recordable, as the data leaves it.
    G2::MapStack select;
    const struct {
        const char* what;
        G2::MapStack* recorded;
        bool restarted;
        // The level its portal chose; null when left before it.
        G2::MapStack* portal;
        bool continued;
    } cases[] = {
        {"left at once", &uno, false, nullptr, false},
        {"left after a restart", &uno, true, nullptr, false},
        {"its portal, then Menu", &dos, false, &uno, false},
        {"its portal, then Continue and Menu", &dos, false, &uno, true},
    };
    // The player has finished level 1 and goes on with level 2.
    profile->setLevelLocked(uno.uidLow(), uno.uidHigh(), false);
    profile->selectLevelRecord(dos.uidLow(), dos.uidHigh());
    // A stage with no map of its own plays what was selected, else the level
    // it played last.
    auto startNextLevel = [this] {
        G2::MapStack* level = levelToPlayNext();
        setPlayingLevel(level);
        setSelectedLevel(nullptr);
        return session.levelStarted(*level);
    };
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        now.tm_sec = second++;
        // The recording's level select chose the level to record.
        ASSERT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
        setSelectedLevel(c.recorded);
        ASSERT_TRUE(startNextLevel());
        real.addFrame({ScriptedInput::keyDown('a')});
        frame();
        if (c.restarted) {
            session.levelFinished(*c.recorded);
            ASSERT_TRUE(startNextLevel()) << "recorded again";
            ASSERT_EQ(playingLevel(), c.recorded);
        }
        setSelectedLevel(c.portal);
        session.levelFinished(*c.recorded);
        if (c.continued) {
            EXPECT_FALSE(startNextLevel()) << "played, not recorded";
            EXPECT_EQ(playingLevel(), c.portal) << "the portal's level";
            session.levelFinished(*c.portal);
        }
        EXPECT_FALSE(session.levelStarted(select));
        EXPECT_EQ(levelToPlayNext(), &dos) << "the player's level 2";
        EXPECT_EQ(profile->currentLevelId().low, dos.uidLow()) << "the player's current level stays";
        session.levelFinished(select);
    }
}

TEST_F(DemoLevels, OnlyWholeDemoFilesOfKnownLevelsAreLoaded)
{
    const std::vector<uint8_t> good = demoBytes(0x22, 0x2, 4, {{1, ScriptedInput::keyDown('a')}});
    writeDemoFile("20200101000000", good);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    writeDemoFile("20200101000001", longer);
    writeDemoFile("20200101000002", std::vector<uint8_t>(good.begin(), good.end() - 1));
    writeDemoFile("20200101000003", demoBytes(0x99, 0x9, 4, {}));
    writeDemoFile("not-a-demo", good);
    writeDemoFile("2020010100000", good);
    // A FIFO nobody writes to: opening it as a file would wait for ever.
    ASSERT_EQ(::mkfifo((demoFolder() + "/20200101000004").c_str(), 0600), 0);
    // Whole, but with a record no replay would reach: before the start, or
    // years of frames ahead. Each would keep the replay from ending.
    const InputEvent key = ScriptedInput::keyDown('a');
    writeDemoFile("20200101000005", demoBytes(0x22, 0x2, 4, {{1, key}, {uint32_t(-1), key}, {3, key}}));
    writeDemoFile("20200101000006", demoBytes(0x22, 0x2, 4, {{1, key}, {0x7FFFFFFF, key}}));

    std::vector<std::string> told;
    session.setNotice([&told](const std::string& text) { told.push_back(text); });
    const std::string folder = demoFolder() + "/";
    struct Refused {
        const char* name;
        // The file as said, and why.
        std::string file;
        const char* why;
    };
    const Refused refused[] = {
        {"20200101000001", folder + "20200101000001",
         "its count of 1 records does not match its size of 45 bytes (44 expected)"},
        {"20200101000002", folder + "20200101000002",
         "its count of 1 records does not match its size of 43 bytes (44 expected)"},
        {"20200101000003", folder + "20200101000003", "it names no level of the game (uid 0000000900000099)"},
        {"20200101000004", folder + "20200101000004", "it is not a regular file"},
        {"20200101000005", folder + "20200101000005", "record 2 of 3 lies before the start (frame -1)"},
        {"20200101000006", folder + "20200101000006",
         "record 2 of 2 lies at frame 2147483647, more than 360000 frames after the latest before it (1)"},
        {"20200101000009", folder + "20200101000009", "it is missing"},
        {"not-a-demo", folder + "not-a-demo", "its name is not a recording's (14 digits: the date and time it ended)"},
        {"2020010100000", folder + "2020010100000", "its name is not a recording's"},
        {"../dd/20200101000000", folder + "../dd/20200101000000", "its name is not a recording's"},
        {"", "", "its name is not a recording's"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        told.clear();
        EXPECT_FALSE(session.loadDemo(r.name));
        EXPECT_EQ(session.demoRecord(), nullptr);
        EXPECT_EQ(session.inputMode(), DEMO_INPUT_NORMAL);
        EXPECT_EQ(selectedLevel(), nullptr);
        EXPECT_FALSE(profile->demoMode());
        ASSERT_EQ(told.size(), 1u) << "said once";
        EXPECT_EQ(told[0].rfind("the recording '" + r.file + "' cannot be replayed: " + r.why, 0), 0u) << told[0];
    }
    EXPECT_FALSE(session.loadDemo(nullptr));

    ASSERT_TRUE(session.loadDemo("20200101000000"));
    EXPECT_EQ(selectedLevel(), tree.map("Dos"));
    EXPECT_EQ(session.inputMode(), DEMO_INPUT_PLAYBACK);
    EXPECT_TRUE(profile->demoMode());
    EXPECT_EQ(profile->levelGoldKeys(0, 0), 4) << "the demo slot takes the demo's value";
    ASSERT_NE(session.demoRecord(), nullptr);
    EXPECT_EQ(session.demoRecord()->events.size(), 1u);
}

// A name read from the disk (a list's row, the folder's path) may hold
// bytes a terminal acts on: the refusal prints them escaped, in the notice
// (the game's stderr) and in the log alike.
TEST_F(DemoLevels, ARefusedRecordingIsNamedEscapedInTheNoticeAndInTheLog)
{
    struct Case {
        const char* what;
        // Where the per-user folder's home lies within the test's, and as said.
        const char* home;
        const char* homeShown;
        const char* name;
        const char* nameShown;
        const char* why;
    };
    const Case cases[] = {
        {"a name with controls", "", "", "2026\x1b]0;title\x07\\", "2026\\x1B]0;title\\x07\\\\",
         "its name is not a recording's"},
        {"a folder with controls", "/a\x1b[2J\xc2\x9b", "/a\\x1B[2J\\xC2\\x9B", "20200101000000", "20200101000000",
         "it is missing"},
    };
    keepNotices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv elsewhere("USERPROFILE", (home.home() + c.home).c_str());
        notices.clear();
        DemoWarnings warnings;
        EXPECT_FALSE(session.loadDemo(c.name));
        const std::string line = "the recording '" + home.home() + c.homeShown + "/.tollbeck/vorla/dd/" +
                                 c.nameShown + "' cannot be replayed: " + c.why;
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].rfind(line, 0), 0u) << notices[0];
        const std::vector<std::string> logged = warnings.take();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], "[Demo] " + notices[0]) << "the same line";
    }
}

TEST_F(DemoLevels, ARequestWaitsForTheNextRecordableLevel)
{
    G2::MapStack& uno = *tree.map("Uno");
    G2::MapStack& dos = *tree.map("Dos");
    dos.setRecordable(false);
    session.setInputMode(DEMO_INPUT_RECORD);
    EXPECT_FALSE(session.levelStarted(dos));
    EXPECT_FALSE(session.levelFinished(dos));
    EXPECT_EQ(session.inputMode(), DEMO_INPUT_RECORD);
    EXPECT_EQ(G2::Game::input(), &real);

    // Asked during a recordable level (a portal that records the next one),
    // the request outlives that level's end, which writes nothing.
    session.setInputMode(DEMO_INPUT_NORMAL);
    EXPECT_FALSE(session.levelStarted(uno));
    session.setInputMode(DEMO_INPUT_RECORD);
    EXPECT_FALSE(session.levelFinished(uno));
    EXPECT_EQ(session.lastWrittenPath(), "");
    EXPECT_EQ(session.inputMode(), DEMO_INPUT_RECORD);
    EXPECT_TRUE(session.levelStarted(uno));
    session.levelFinished(uno);
    EXPECT_EQ(session.inputMode(), DEMO_INPUT_NORMAL);
}

TEST_F(DemoLevels, TheReplayListShowsWhenEachRecordingEndedAndItsLevel)
{
    writeDemoFile("20261215184150", demoBytes(0x22, 0x2, 0, {}));
    writeDemoFile("20261215184209", demoBytes(0x99, 0x9, 0, {}));
    writeDemoFile("20261215184210", {1, 2, 3});
    writeDemoFile("notes.txt", demoBytes(0x22, 0x2, 0, {}));
    const std::string list = std::string(kDemoFolder) + "/*";
    struct Case {
        std::string pattern;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {list, "20261215184150", "2026-12-15 18:41:50   2. Agua y viento"},
        {list, "20261215184209", "2026-12-15 18:42:09"},
        {list, "20261215184210", "2026-12-15 18:42:10"},
        {list, "20261215184211", "2026-12-15 18:42:11"},
        {list, "notes.txt", ""},
        {"dd/*", "20261215184150", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(session.fileRowText(c.pattern, c.name), c.shown) << c.pattern << " " << c.name;
}

// What a write left unfinished stays where the per-user folder cannot be
// locked (the game plays on without a lock, and only a lock clears it away):
// the replay list and the random pick hold to the recordings by themselves,
// whatever else lies in the folder.
TEST_F(DemoLevels, TheReplayListAndTheRandomPickTakeOnlyRecordingsWhateverElseLiesInTheFolder)
{
    const std::vector<uint8_t> whole = demoBytes(0x22, 0x2, 0, {});
    // Damaged, but a recording all the same: its pick says why it cannot be replayed.
    writeDemoFile("20261216171649", {1, 2, 3});
    for (const char* other : {"20261216171648", "20261216171648.part", "202612161716480", "20261216171648 ",
                              "2026121617164", "notes.txt"})
        writeDemoFile(other, whole);
    const std::string dd = demoFolder() + "/";
    ASSERT_EQ(::mkdir((dd + "20261216171650").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("20261216171648", (dd + "20261216171651").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dd + "20261216171652").c_str()), 0);
    ASSERT_EQ(::mkfifo((dd + "20261216171653").c_str(), 0600), 0);
    auto rows = [](const G2::FileListWidget& list) {
        std::vector<std::string> names;
        for (int32_t row = 0; row < list.rowCount(); ++row)
            names.push_back(list.cellValue(row, 0).asText());
        return names;
    };
    const std::vector<std::string> recordings = {"20261216171648", "20261216171649"};

    // As the game's data makes the list of the player's recordings, either
    // way data may spell its folder: the same rows, and each shown by its
    // date, not by its bare name.
    G2::FileListWidget list{nullptr};
    list.setRowTexts(&session);
    list.setPattern("user:dd/*");
    EXPECT_EQ(rows(list), recordings);
    G2::FileListWidget backslashed{nullptr};
    backslashed.setRowTexts(&session);
    backslashed.setPattern("user:dd\\*");
    EXPECT_EQ(rows(backslashed), recordings);
    EXPECT_EQ(session.fileRowText(backslashed.pattern(), "20261216171648"), "2026-12-16 17:16:48   2. Agua y viento")
        << "the row text the list asks for";
    writeDemoFile("20261216171654.part", whole);
    list.reset(false);
    EXPECT_EQ(rows(list), recordings) << "read again as the screen shows it";
    // The pick loads one or says why not; either way the folder was listed.
    session.setInputMode(DEMO_INPUT_PLAYBACK);
    EXPECT_EQ(session.listing(), recordings);

    // A list of another pattern lists what it finds.
    G2::FileListWidget parts{nullptr};
    parts.setRowTexts(&session);
    parts.setPattern("user:dd/*.part");
    EXPECT_EQ(rows(parts), (std::vector<std::string>{"20261216171648.part", "20261216171654.part"}));
}

TEST_F(DemoLevels, TheRandomPickLoadsOneOfTheDemosInTheFolder)
{
    EXPECT_FALSE(session.setInputMode(DEMO_INPUT_PLAYBACK)) << "no folder";
    writeDemoFile("stray.txt", {1, 2, 3});
    EXPECT_FALSE(session.setInputMode(DEMO_INPUT_PLAYBACK)) << "listed once, until a demo is written";

    // A written demo makes the folder listed again.
    ASSERT_EQ(record(*tree.map("Uno"), {{ScriptedInput::keyDown('a')}}), "20110302100405");
    ASSERT_TRUE(session.setInputMode(DEMO_INPUT_PLAYBACK));
    writeDemoFile("20110302100406", demoBytes(0x22, 0x2, 0, {}));
    std::vector<std::string> loaded;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(session.setInputMode(DEMO_INPUT_PLAYBACK));
        loaded.push_back(selectedLevel() == tree.map("Uno") ? "Uno" : "Dos");
    }
    EXPECT_EQ(session.listing(), (std::vector<std::string>{"20110302100405"}))
        << "listed after the recording was written, not since";
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "Uno"), 20);

    now.tm_sec = 7;
    record(*tree.map("Uno"), {{}});
    loaded.clear();
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(session.setInputMode(DEMO_INPUT_PLAYBACK));
        loaded.push_back(selectedLevel() == tree.map("Uno") ? "Uno" : "Dos");
    }
    EXPECT_EQ(session.listing().size(), 3u) << "the stray file is no demo";
    EXPECT_GT(std::count(loaded.begin(), loaded.end(), "Dos"), 0);
    EXPECT_GT(std::count(loaded.begin(), loaded.end(), "Uno"), 0);
}

TEST_F(DemoLevels, StartDemoAnnouncesAPlaybackOnlyWhenADemoWasLoaded)
{
    registerPlayerItemStates(GameTest::sharedContext());
    MessageCounter play(G2::PLAY_LEVEL);
    StartDemoState state("StartDemo", nullptr);
    state.bindScope(&GameTest::sharedBinding());
    {
        ScopedEnv elsewhere("USERPROFILE", (home.home() + "/other").c_str());
        EXPECT_FALSE(state.canEnter(nullptr, nullptr));
        EXPECT_EQ(play.count, 0) << "no demo, no signal";
    }
    writeDemoFile("20200101000000", demoBytes(0x11, 0x1, 0, {}));
    writeDemoFile("20200101000001", demoBytes(0x22, 0x2, 0, {}));
    EXPECT_FALSE(state.canEnter(nullptr, nullptr)) << "the machine stays where it is";
    EXPECT_EQ(play.count, 1);
    EXPECT_EQ(GameTest::demoSession().inputMode(), DEMO_INPUT_PLAYBACK);
    EXPECT_TRUE(selectedLevel() == tree.map("Uno") || selectedLevel() == tree.map("Dos"));
    GameTest::demoSession().setInputMode(DEMO_INPUT_NORMAL);
}
