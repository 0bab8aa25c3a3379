// Recordings made and watched as a player makes and watches them, with real
// key and pointer events (GameSession.h): Replays, Record, a portal of the
// recording's level select, the level recorded to its end; then the
// recording picked in the replay list and played. A recording keeps no
// record of the player's, shows the player's record and opens no level, nor
// leads into one: Continue and Play after it go only where the player could
// go, and Play plays the player's own level as after the next start, while
// Continue after an ordinary level 1 starts level 2; R
// in a recording records the level again from its start; a replay names its
// level to its end; a replay whose input runs out before its level ends
// goes back to the list by itself. A recording the game cannot replay is
// said, its file and why, and its screen leaves on a key or a click. The
// list shows when each recording ended and its level, and a line while there
// is none: pictures of it at 16:9 and 4:3 are written to the build tree
// ("replays_<size>_<what>.png").

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GameSession.h"
#include "XDriver.h"
#include "bindings/GameValues.h"
#include "engine/Emitter.h"
#include "engine/Messages.h"
#include "engine/Receiver.h"
#include "engine/maps/MapStack.h"
#include "foundation/FileDiskIO.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "foundation/TextEncoding.h"
#include "game/DemoSession.h"
#include "game/GameContext.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"
#include "game/WorldValues.h"
#include "ui/LabelWidget.h"
#include "ui/TextListWidget.h"

namespace {

// The sample maps' uids: "VORL" and the level number.
constexpr uint32_t kUidHigh = 0x564F524C;
// Frames a level may take from the jump to its result.
constexpr int kLevelFrames = 250;
// Frames a replay may take to its end.
constexpr int kReplayFrames = 500;
constexpr const char* kReplayList = "SCREENS:demos:panel:box:recordings";
constexpr const char* kReplayTitle = "SCREENS:replay:stage:top:title";
constexpr const char* kLevelRecord = "SCREENS:level:stage:top:hud:record";

class ReplayRunTest : public E2E::SessionTest {
protected:
    // A window of 16:9.
    ReplayRunTest() : ReplayRunTest(1280, 720) {}
    ReplayRunTest(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        SessionTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(beginGame());
        m_game.emplace(display(), m_width, m_height);
        ASSERT_TRUE(m_game->start());
        ASSERT_TRUE(m_game->waitFor("title"));
        ASSERT_NE(nullptr, m_game->profile());
    }

    void TearDown() override
    {
        // The session finishes its game.
        m_game.reset();
        SessionTest::TearDown();
    }

    // The game finished, SDL ended, and a new one started on the same files,
    // on its title.
    void startAgain()
    {
        m_game.reset();
        endGame();
        ASSERT_TRUE(beginGame());
        m_game.emplace(display(), m_width, m_height);
        ASSERT_TRUE(m_game->start());
        ASSERT_TRUE(m_game->waitFor("title"));
    }

    E2E::GameSession& game() { return *m_game; }
    UserProfile& player() { return *m_game->profile(); }
    DemoSession& demos() { return m_game->game().context().demo(); }

    // Frames until `done` holds, at most `n`; whether it held.
    template <class Done> bool framesUntil(int n, Done done)
    {
        for (int i = 0; i < n && !done(); ++i)
            if (!game().frame())
                return false;
        return done();
    }

    // The player has finished level n with the record `time` (tenths).
    void finished(uint32_t level, uint32_t time)
    {
        player().setLevelLocked(level, kUidHigh, false);
        player().recordLevelTime(level, kUidHigh, time);
    }

    uint32_t recordOf(uint32_t level) { return player().levelRecordTime(level, kUidHigh); }

    // The title, the level select, Play, and the player's level 1 to its
    // portal, which opens level 2 and makes it current.
    void finishLevelOne()
    {
        ASSERT_TRUE(game().step(XK_Return, "levels"));
        ASSERT_TRUE(game().step(XK_Return, "level")) << "Play";
        ASSERT_TRUE(jumpToTheEnd(22)) << "level 1 ends at its portal";
    }

    // From the level select: Play, and the number of the level it plays (0
    // for none); then Menu, back on the level select.
    uint32_t levelPlayPlays()
    {
        if (!game().step(XK_Return, "level"))
            return 0;
        const uint32_t number = playingLevel() ? playingLevel()->levelNumber() : 0;
        EXPECT_FALSE(player().demoMode()) << "played, not recorded";
        EXPECT_TRUE(game().step(XK_Escape, "levels"));
        return number;
    }

    // From the level select: Play plays level n now, and after the next
    // start of the game on the same files.
    void playPlaysLevel(uint32_t n)
    {
        EXPECT_EQ(n, levelPlayPlays()) << "in this session";
        ASSERT_NO_FATAL_FAILURE(startAgain());
        ASSERT_TRUE(game().step(XK_Return, "levels"));
        EXPECT_EQ(n, levelPlayPlays()) << "after the next start";
    }

    // The title, the level select, Replays.
    void openReplays()
    {
        ASSERT_TRUE(game().step(XK_Return, "levels"));
        game().click("SCREENS:levels:stage:top:demos");
        ASSERT_TRUE(game().waitFor("demos"));
    }

    // From the replay list: Record, and the jump into the portal of level 1
    // (on the left) or level 2 (on the right); the recorded level shows.
    void record(unsigned long side)
    {
        game().click("SCREENS:demos:panel:record");
        ASSERT_TRUE(game().waitFor("levels_rec"));
        game().hold(side, 14);
        ASSERT_TRUE(game().waitFor("level")) << "the portal opens the recorded level";
        EXPECT_TRUE(player().demoMode()) << "a recording plays in the demo slot";
    }

    // A charged jump of `charge` frames to the right; true when the level's
    // result opened within kLevelFrames.
    bool jumpToTheEnd(int charge)
    {
        game().hold(XK_Right, charge);
        return framesUntil(kLevelFrames, [&] { return game().popUpOpen(); });
    }

    // The recordings in the player's folder.
    std::vector<std::string> recordings()
    {
        std::vector<std::string> names;
        scanDirectory((demoFolder() + "/*").c_str(), names);
        return names;
    }

    G2::FileListWidget* replayList()
    {
        return TollbeckScript::tagCast<G2::FileListWidget>(game().widget(kReplayList));
    }

    // A picture of the window, "replays_<size>_<what>.png" in the build tree.
    void shot(const char* what)
    {
        game().driver().capture().writePng(buildTree() + "/replays_" + game().sizeName() + "_" + what + ".png");
    }

    // A left click on row `row` of the replay list.
    void pickRow(int row)
    {
        G2::FileListWidget* list = replayList();
        ASSERT_NE(nullptr, list);
        int x = 0, y = 0;
        list->rootPosition(&x, &y);
        const int rowY = y + list->border() + list->headerHeight() + list->rowHeight() * row + list->rowHeight() / 2;
        game().driver().moveToVirtual(x + list->rect().w / 2, rowY);
        game().frames(2);
        game().driver().click(1, 0);
        game().frames(3);
    }

    // What a label of the current screen shows: a text label's bound text,
    // a number label's value; "" and 0 for no such label.
    std::string shownText(const char* path)
    {
        auto* label = TollbeckScript::tagCast<G2::LabelWidget>(game().widget(path));
        std::string text;
        if (label && label->textId() != 0)
            appendUtf16AsUtf8(currentValues().getText(label->textId(), label->group()), text);
        return text;
    }
    int32_t shownValue(const char* path)
    {
        auto* label = TollbeckScript::tagCast<G2::LabelIntWidget>(game().widget(path));
        return label ? label->value() : 0;
    }

    // The replay list's row picked; true when the replay showed and then
    // ended (back on the list) within kReplayFrames. Every title its screen
    // showed on the way is kept in replayTitles.
    bool replay(int row)
    {
        replayTitles.clear();
        pickRow(row);
        if (!game().waitFor("replay"))
            return false;
        return framesUntil(kReplayFrames, [&] {
            // The frame just drawn; the screen goes as the state does.
            if (game().stateName() == "replay")
                replayTitles.insert(shownText(kReplayTitle));
            return game().stateName() == "demos";
        });
    }
    std::set<std::string> replayTitles;

    // Where a recorded or replayed level reached its portal: the frame since
    // the level's start and the level time then.
    struct PortalEnd {
        uint32_t frame = 0;
        uint32_t time = 0;
    };
    // Notes the first portal reached (LEVEL_SELECTED) from its making on.
    class PortalWatch : public G2::Receiver {
    public:
        explicit PortalWatch(const InputRecorder& recorder) : m_recorder(recorder)
        {
            G2::globalEmitter().subscribe(this, G2::LEVEL_SELECTED, 0);
        }
        int onMessage(int32_t, void*, void*) override
        {
            if (!end)
                end = PortalEnd{m_recorder.elapsedFrames(), levelTime()};
            return 0;
        }
        std::optional<PortalEnd> end;

    private:
        const InputRecorder& m_recorder;
    };
    // Frames until the level's portal was reached, at most n.
    std::optional<PortalEnd> framesUntilPortal(int n)
    {
        PortalWatch watch(demos().recorder());
        framesUntil(n, [&watch] { return watch.end.has_value(); });
        return watch.end;
    }

    // True while the last replay had input left: it ended at its portal.
    bool replayEndedWithInputLeft()
    {
        const InputRecorder& recorder = demos().recorder();
        return recorder.nextRecord() < recorder.records().size();
    }

private:
    int m_width;
    int m_height;
    std::optional<E2E::GameSession> m_game;
};

TEST_F(ReplayRunTest, ARecordingOfLevelTwoEndsAtItsPortalAndPlaysBackToItsEnd)
{
    finished(1, 9000);
    finished(2, 9000);
    openReplays();
    record(XK_Right);
    ASSERT_TRUE(jumpToTheEnd(25)) << "the recorded level 2 ends at its portal";
    ASSERT_TRUE(game().step(XK_Escape, "levels"));
    EXPECT_FALSE(player().demoMode());
    EXPECT_EQ(9000u, recordOf(2)) << "a recording keeps no record";
    ASSERT_EQ(1u, recordings().size());

    game().click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game().waitFor("demos"));
    shot("rows");
    ASSERT_TRUE(replay(0)) << "the replay ends";
    EXPECT_TRUE(replayEndedWithInputLeft()) << "at its portal, as the recording did";
    const G2::MapStack* two = findLevelByNumber(2);
    ASSERT_NE(nullptr, two);
    EXPECT_EQ(std::set<std::string>{two->title()}, replayTitles)
        << "the replay names its level to its end, also once its portal chose the next one";
}

// The last level's result says every level is done only to a player who
// has finished each: a recorded level 2 tells nothing of the kind to one
// who has finished level 1 alone, and tells it to one who has finished both.
TEST_F(ReplayRunTest, ARecordedLastLevelSaysEveryLevelIsDoneOnlyToAPlayerWhoFinishedThem)
{
    G2::Widget* allDone = game().widget("SCREENS:level_done:all_done");
    ASSERT_NE(nullptr, allDone);
    finished(1, 9000);
    openReplays();
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both ? "both levels finished" : "level 1 finished");
        if (both)
            finished(2, 9000);
        record(XK_Right);
        ASSERT_EQ(findLevelByNumber(2), playingLevel()) << "level 2 recorded";
        ASSERT_TRUE(jumpToTheEnd(25)) << "the recorded level 2 ends at its portal";
        game().frames(5);
        EXPECT_EQ(both, allDone->isVisible());
        ASSERT_TRUE(game().step(XK_Escape, "levels"));
        game().click("SCREENS:levels:stage:top:demos");
        ASSERT_TRUE(game().waitFor("demos"));
    }
}

TEST_F(ReplayRunTest, ARecordingShowsThePlayersKeptRecord)
{
    finished(1, 114);
    openReplays();
    for (int take = 1; take <= 2; ++take) {
        SCOPED_TRACE("recording " + std::to_string(take));
        record(XK_Left);
        game().frames(2);
        EXPECT_EQ(114, shownValue(kLevelRecord)) << "the player's record, not an earlier recording's time";
        ASSERT_TRUE(jumpToTheEnd(22)) << "level 1 ends at its portal";
        ASSERT_LT(levelTime(), 114u) << "a recording faster than the record";
        ASSERT_TRUE(game().step(XK_Escape, "levels"));
        game().click("SCREENS:levels:stage:top:demos");
        ASSERT_TRUE(game().waitFor("demos"));
    }
    EXPECT_EQ(114u, recordOf(1));
}

TEST_F(ReplayRunTest, RInARecordingRecordsTheLevelAgainFromItsStart)
{
    finished(1, 9000);
    openReplays();
    record(XK_Left);
    // A short hop, then R: the level starts again, still recorded (its
    // help stays away), and the hop is not kept.
    game().hold(XK_Right, 6);
    game().frames(30);
    game().tap(XK_r);
    game().frames(10);
    ASSERT_EQ("level", game().stateName());
    EXPECT_TRUE(player().demoMode()) << "recorded again";
    EXPECT_TRUE(recordings().empty()) << "the play before R is not kept";

    ASSERT_TRUE(jumpToTheEnd(22)) << "level 1 ends at its portal";
    ASSERT_TRUE(game().step(XK_Escape, "levels"));
    EXPECT_EQ(9000u, recordOf(1)) << "a recorded play never keeps a record";
    ASSERT_EQ(1u, recordings().size());

    game().click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game().waitFor("demos"));
    ASSERT_TRUE(replay(0)) << "the replay ends";
    EXPECT_TRUE(replayEndedWithInputLeft()) << "at its portal: the recording holds the play after R";
}

TEST_F(ReplayRunTest, AReplayWhoseInputRunsOutGoesBackToTheList)
{
    openReplays();
    shot("empty");
    record(XK_Left);
    game().hold(XK_Right, 6);
    game().frames(10);
    ASSERT_TRUE(game().step(XK_Escape, "levels")) << "the recording cut short";
    ASSERT_EQ(1u, recordings().size());

    game().click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game().waitFor("demos"));
    ASSERT_TRUE(replay(0)) << "back on the list without a key";
    EXPECT_FALSE(replayEndedWithInputLeft());
    EXPECT_TRUE(game().step(XK_Escape, "levels")) << "the keys work again";
}

// A recording of level 1 with records on these frames, named `name` in the
// player's folder; its count word made `count` when given.
void writeRecording(const std::string& name, const std::vector<uint32_t>& frames,
                    std::optional<uint32_t> count = std::nullopt)
{
    ASSERT_TRUE(makeDirectories(demoFolder().c_str()));
    DemoRecord demo{1, kUidHigh, 0, {}};
    for (uint32_t frame : frames)
        demo.events.push_back({frame, TKAL::InputEvent{TKAL::EVENT_KEY_DOWN, 32, 0, 0, 0, 0}});
    {
        FileDiskIO out((demoFolder() + "/" + name).c_str(), true);
        ASSERT_TRUE(writeDemo(demo, out));
        if (count) {
            const uint8_t word[4] = {uint8_t(*count), uint8_t(*count >> 8), uint8_t(*count >> 16),
                                     uint8_t(*count >> 24)};
            out.seek(12, 0);
            ASSERT_EQ(out.write(word, 4), 4);
        }
    }
}

// What the day's logs of the player's folder hold.
std::string dayLogs()
{
    std::vector<std::string> names;
    scanDirectory((programUserFolder() + "/log-*").c_str(), names);
    std::string text;
    for (const std::string& name : names) {
        std::ifstream in(programUserFolder() + "/" + name);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

// Recordings the game refuses, each picked with a click in the list: the
// replay screen shows, says nothing is wrong with the keys, and a key or a
// click brings the player back to the list well before a replay whose
// input ran out would; stderr and the log name the file and why.
TEST_F(ReplayRunTest, ARecordingTheGameCannotReplayIsSaidAndAKeyOrAClickLeavesItsScreen)
{
    struct Case {
        const char* name;
        const char* why;
        // A key to leave with; a click without one.
        unsigned long key;
    };
    const Case cases[] = {
        {"20200101000001", "record 2 of 3 lies before the start (frame -1)", XK_space},
        {"20200101000002", "record 2 of 2 lies at frame 2147483647, more than 360000 frames", 0},
        {"20200101000003", "its count of 3 records does not match its size of 72 bytes (100 expected)", XK_Escape},
        {"20200101000004", "it is missing", XK_Return},
    };
    writeRecording(cases[0].name, {1, uint32_t(-1), 3});
    writeRecording(cases[1].name, {1, 0x7FFFFFFF});
    writeRecording(cases[2].name, {1, 2}, 3);
    writeRecording(cases[3].name, {1});
    openReplays();
    const uint32_t tail = DemoSession::kReplayTailMs / stepPeriodMs();
    for (int row = 0; row < 4; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(4, replayList()->rowCount()) << "every recording listed";
        const std::string file = demoFolder() + "/" + c.name;
        // Listed, then removed before the pick.
        if (row == 3) {
            ASSERT_EQ(0, ::unlink(file.c_str()));
        }

        ::testing::internal::CaptureStderr();
        const uint32_t picked = game().frameCount();
        pickRow(row);
        ASSERT_TRUE(game().waitFor("replay"));
        if (row == 0)
            shot("refused");
        game().frames(3);
        EXPECT_EQ("replay", game().stateName()) << "the screen stays until the player goes on";
        // Well before the replay would end by itself.
        EXPECT_LT(game().frameCount() - picked, tail / 2);
        if (c.key) {
            game().tap(c.key);
        } else {
            game().driver().click(1, 0);
            game().frames(3);
        }
        EXPECT_TRUE(framesUntil(2, [&] { return game().stateName() == "demos"; })) << "back on the list at once";
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string line = "the recording '" + file + "' cannot be replayed: " + c.why;
        EXPECT_NE(std::string::npos, said.find(line)) << said;
        EXPECT_NE(std::string::npos, dayLogs().find(line)) << "the log";
        ASSERT_TRUE(game().waitFor("demos"));
    }
    EXPECT_EQ(3, replayList()->rowCount()) << "the removed recording is gone";
    EXPECT_TRUE(game().step(XK_Escape, "levels")) << "the keys work as before";
}

// How a player pauses a level and goes on: P and P again, or Enter on the
// Pause button, focused from the start, and Enter on the pause menu's
// Continue.
struct PauseKeys {
    const char* name;
    unsigned long pause;
    unsigned long resume;
};

void PrintTo(const PauseKeys& keys, std::ostream* out)
{
    *out << keys.name;
}

class PausedReplayTest : public ReplayRunTest, public ::testing::WithParamInterface<PauseKeys> {};

TEST_P(PausedReplayTest, APauseInARecordingIsAPauseInItsReplay)
{
    openReplays();
    record(XK_Left);
    // The jump, paused in flight for a while.
    game().hold(XK_Right, 22);
    game().frames(4);
    game().tap(GetParam().pause);
    ASSERT_TRUE(game().popUpOpen()) << "the pause menu";
    game().frames(60);
    game().tap(GetParam().resume);
    ASSERT_FALSE(game().popUpOpen()) << "the level goes on";
    const std::optional<PortalEnd> recorded = framesUntilPortal(kLevelFrames);
    ASSERT_TRUE(recorded) << "the recorded jump reaches the portal";
    ASSERT_TRUE(framesUntil(kLevelFrames, [&] { return game().popUpOpen(); }));
    ASSERT_TRUE(game().step(XK_Escape, "levels"));
    ASSERT_EQ(1u, recordings().size());

    game().click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game().waitFor("demos"));
    pickRow(0);
    ASSERT_TRUE(game().waitFor("replay"));
    const std::optional<PortalEnd> replayed = framesUntilPortal(kReplayFrames);
    ASSERT_TRUE(replayed) << "the replay reaches the portal";
    EXPECT_EQ(recorded->frame, replayed->frame) << "on the frame the recording did";
    EXPECT_NEAR(recorded->time, replayed->time, 1) << "at the level time of the recording, within a frame";
    EXPECT_TRUE(framesUntil(E2E::kScreenFrames, [&] { return game().stateName() == "demos"; }));
}

INSTANTIATE_TEST_SUITE_P(Ways, PausedReplayTest,
                         ::testing::Values(PauseKeys{"P", XK_p, XK_p}, PauseKeys{"Buttons", XK_Return, XK_Return}),
                         [](const ::testing::TestParamInfo<PauseKeys>& info) { return info.param.name; });

// The list at 4:3.
class ReplayListTest : public ReplayRunTest {
protected:
    ReplayListTest() : ReplayRunTest(1024, 768) {}
};

TEST_F(ReplayListTest, TheListShowsWhenEachRecordingEndedAndItsLevelAndALineWhileThereIsNone)
{
    openReplays();
    G2::FileListWidget* list = replayList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->rowCount());
    EXPECT_FALSE(list->emptyText().empty()) << "the line in the list's place";
    shot("empty");

    record(XK_Left);
    ASSERT_TRUE(jumpToTheEnd(22));
    ASSERT_TRUE(game().step(XK_Escape, "levels"));
    game().click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game().waitFor("demos"));
    ASSERT_EQ(1, list->rowCount());
    const std::string name = list->cellValue(0, 0).asText();
    const G2::MapStack* level = findLevelByNumber(1);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(demoTimeText(name.c_str()) + "   1. " + level->title(), list->shownText(name.c_str()));
    shot("rows");
}

// The player's own profile file as the game saved it last.
std::string playerFile()
{
    std::ifstream in(programUserFolder(false) + "/P00000000.prop");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A recorded play opens no level, and leads into none: after a new player's
// recorded level 1, level 2 stays closed to them, so Continue shows the
// level select, as Menu does, and Play there starts the player's level 1.
// No level 2 is played on the way, and the player's file names none.
TEST_F(ReplayRunTest, AfterARecordedLevelContinueLeadsOnlyWhereThePlayerCouldGo)
{
    const G2::MapStack* one = findLevelByNumber(1);
    ASSERT_NE(nullptr, one);
    const struct {
        const char* way;
        unsigned long key;
    } ways[] = {{"Continue", XK_Return}, {"Menu", XK_Escape}};
    openReplays();
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        record(XK_Left);
        ASSERT_TRUE(jumpToTheEnd(22)) << "level 1 ends at its portal";
        game().tap(w.key);
        EXPECT_TRUE(game().waitFor("levels")) << "the level select, not level 2";
        EXPECT_EQ(one, playingLevel()) << "no other level started since the recorded one";
        if (game().stateName() == "level") {
            ASSERT_TRUE(game().step(XK_Escape, "levels"));
        }

        ASSERT_TRUE(game().step(XK_Return, "level")) << "Play";
        EXPECT_EQ(one, playingLevel()) << "the player's own level";
        EXPECT_FALSE(player().demoMode()) << "played, not recorded";
        ASSERT_TRUE(game().step(XK_Escape, "levels"));
        game().click("SCREENS:levels:stage:top:demos");
        ASSERT_TRUE(game().waitFor("demos"));
    }
    EXPECT_EQ(2u, recordings().size()) << "each recording is kept";
    EXPECT_EQ(0, game().finish());
    const std::string saved = playerFile();
    EXPECT_NE(std::string::npos, saved.find("564F524C00000001")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("564F524C00000002")) << "no level-2 record:\n" << saved;
}

// The player's current level as the player's file names it: the sample
// level of that number.
std::string currentLevelLine(uint32_t level)
{
    char line[64];
    std::snprintf(line, sizeof line, "current = %08X%08X", kUidHigh, level);
    return line;
}

// A recorded play leaves the player's current level as it was: a player
// whose ordinary level 1 made level 2 current records level 1 to the same
// portal, goes to the menu and quits; the file still names level 2, and
// the next start's Play plays it.
TEST_F(ReplayRunTest, ARecordedLevelLeavesThePlayersCurrentLevel)
{
    ASSERT_NO_FATAL_FAILURE(finishLevelOne());
    ASSERT_TRUE(game().step(XK_Escape, "levels")) << "Menu";
    ASSERT_EQ((LevelUid{2, kUidHigh}), player().currentLevelId()) << "the ordinary play made level 2 current";

    game().click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game().waitFor("demos"));
    record(XK_Left);
    ASSERT_EQ(findLevelByNumber(1), playingLevel()) << "level 1 recorded";
    ASSERT_TRUE(jumpToTheEnd(22)) << "the recorded level 1 ends at its portal";
    ASSERT_TRUE(game().step(XK_Escape, "levels")) << "Menu";
    EXPECT_EQ((LevelUid{2, kUidHigh}), player().currentLevelId());
    ASSERT_TRUE(game().step(XK_Escape, "title"));
    // Quit: Play, Options, Quit.
    game().tap(XK_Down);
    game().tap(XK_Down);
    game().tap(XK_Return);
    ASSERT_TRUE(framesUntil(E2E::kScreenFrames, [&] { return game().ended(); })) << "Quit ends the game";
    EXPECT_EQ(0, game().finish());
    const std::string saved = playerFile();
    EXPECT_NE(std::string::npos, saved.find(currentLevelLine(2))) << saved;

    // The next start, on the same files: Play plays level 2.
    ASSERT_NO_FATAL_FAILURE(startAgain());
    ASSERT_TRUE(game().step(XK_Return, "levels"));
    ASSERT_TRUE(game().step(XK_Return, "level")) << "Play";
    ASSERT_NE(nullptr, playingLevel());
    EXPECT_EQ(2u, playingLevel()->levelNumber()) << "the player's own level";
}

// After a recorded play, Play on the level select plays the player's own
// level, as it does after the next start: a player whose level 1 made level
// 2 current records level 1 and leaves it at once; level 2 plays.
TEST_F(ReplayRunTest, AfterARecordedLevelLeftAtOncePlayPlaysThePlayersOwnLevel)
{
    ASSERT_NO_FATAL_FAILURE(finishLevelOne());
    ASSERT_TRUE(game().step(XK_Escape, "levels")) << "Menu";
    ASSERT_EQ((LevelUid{2, kUidHigh}), player().currentLevelId());
    game().click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game().waitFor("demos"));
    record(XK_Left);
    ASSERT_EQ(findLevelByNumber(1), playingLevel()) << "level 1 recorded";
    ASSERT_TRUE(game().step(XK_Escape, "levels")) << "left at once";
    playPlaysLevel(2);
}

// The other way round: a player with level 1 current and level 2 open
// records level 1 to its portal, which chose level 2, and goes to the menu;
// level 1 plays.
TEST_F(ReplayRunTest, AfterARecordedLevelEndedAtItsPortalPlayPlaysThePlayersOwnLevel)
{
    finished(1, 9000);
    player().selectLevelRecord(1, kUidHigh);
    openReplays();
    record(XK_Left);
    ASSERT_TRUE(jumpToTheEnd(22)) << "the recorded level 1 ends at its portal";
    ASSERT_EQ(findLevelByNumber(2), levelToPlayNext()) << "Continue would play level 2";
    ASSERT_TRUE(game().step(XK_Escape, "levels")) << "Menu";
    EXPECT_EQ((LevelUid{1, kUidHigh}), player().currentLevelId());
    playPlaysLevel(1);
}

// Continue after an ordinary level 1 starts level 2, which its finish
// opened.
TEST_F(ReplayRunTest, AfterAnOrdinaryLevelOneContinueStartsLevelTwo)
{
    const G2::MapStack* two = findLevelByNumber(2);
    ASSERT_NE(nullptr, two);
    ASSERT_NO_FATAL_FAILURE(finishLevelOne());
    game().tap(XK_Return);
    EXPECT_TRUE(framesUntil(E2E::kScreenFrames, [&] {
        return game().stateName() == "level" && playingLevel() == two && !game().popUpOpen();
    })) << "level 2 plays";
    EXPECT_FALSE(player().demoMode());
}

} // namespace
