// The recorder between the game and the real input: what a recording keeps
// and on which frames a playback delivers it.

#include "game/InputRecorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "GameTestSupport.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "game/DemoSession.h"
#include "platform/InputQueue.h"
#include "support/ScriptedInput.h"

namespace {

using TKAL::InputEvent;

// Drives the recorder as the game's pump does: the frame counter, then
// beginFrame and polls until false. Each frame's events are answered.
class RecorderFrames : public testing::Test {
protected:
    // The frame counter starts at 100, so the kept frame numbers 1 and 3 below are counted from
    // the start of recording, not taken from the absolute counter.
    void SetUp() override { G2::Game::m_frame = 100; }

    // The counter is raised before beginFrame, matching the game's pump. The cap of 100 stops a
    // poll that never returns false from hanging the test.
    std::vector<InputEvent> frame()
    {
        ++G2::Game::m_frame;
        std::vector<InputEvent> events;
        recorder.beginFrame();
        InputEvent event = {0, 0, 0, 0, 0, 0};
        while (recorder.poll(event)) {
            events.push_back(event);
            if (events.size() > 100)
                break;
        }
        return events;
    }

    ScriptedInput real;
    InputRecorder recorder;
};

// Key events are coded as type * 1000 + key so that down and up on one key compare as different
// numbers: a key down on 'a' reads 2000 + kA in the expectations.
std::vector<int32_t> types(const std::vector<InputEvent>& events)
{
    std::vector<int32_t> out;
    for (const InputEvent& e : events)
        out.push_back(e.type == TKAL::EVENT_KEY_DOWN || e.type == TKAL::EVENT_KEY_UP ? e.type * 1000 + e.a : e.type);
    return out;
}

constexpr int32_t kA = 'a';
constexpr int32_t kB = 'b';

} // namespace

TEST_F(RecorderFrames, RecordingPassesEverythingAndKeepsInputEventsByFrame)
{
    recorder.startRecording(&real); // during frame 100, the level's start
    real.addFrame({ScriptedInput::keyDown(kA), ScriptedInput::motion(3, 4)});
    real.addIdleFrames(1);
    // The third frame mixes a resize, a key up and a quit, to show which kinds of event are passed
    // on and which are kept.
    real.addFrame({ScriptedInput::resize(640, 480), ScriptedInput::keyUp(kA), ScriptedInput::quit()});

    EXPECT_EQ(types(frame()), (std::vector<int32_t>{2000 + kA, TKAL::EVENT_MOTION}));
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(types(frame()), (std::vector<int32_t>{TKAL::EVENT_RESIZE, 4000 + kA, TKAL::EVENT_QUIT}))
        << "the game still sees window and quit events";

    // Three records remain: the key down and the motion on frame 1, and the key up on frame 3. The
    // idle frame adds nothing.
    const InputRecords& kept = recorder.records();
    ASSERT_EQ(kept.size(), 3u) << "window and quit events are not kept";
    EXPECT_EQ(kept[0].frame, 1u) << "the first frame after the start is frame 1";
    EXPECT_EQ(kept[1].frame, 1u) << "events of one frame share it";
    EXPECT_EQ(kept[2].frame, 3u);
    EXPECT_EQ(kept[2].event.type, TKAL::EVENT_KEY_UP);
    // Every beginFrame reaches the real input, the idle frame included.
    EXPECT_EQ(real.framesBegun(), 3);

    // A new recording starts from nothing.
    recorder.startRecording(&real);
    EXPECT_TRUE(recorder.records().empty());
}

TEST_F(RecorderFrames, ARecordingTakesTheRealInputsQuitAheadOfItsQueueAndKeepsNone)
{
    // The game's queue holds a key and then a close.
    TKAL::InputQueue queue;
    const auto queueKeyAndClose = [&queue] {
        queue.push(ScriptedInput::keyDown(kA));
        queue.push(ScriptedInput::quit());
    };
    queueKeyAndClose();
    InputEvent event = {0, 0, 0, 0, 0, 0};
    // While neither recording nor playing, pollQuit finds nothing, even with a quit waiting in the
    // queue.
    EXPECT_FALSE(recorder.pollQuit(event)) << "idle";
    recorder.startRecording(&queue);
    // While recording, the quit is taken out ahead of the key that was queued before it. The key
    // stays in the queue for the next frame, and the quit is never recorded, as the single record
    // shows.
    ASSERT_TRUE(recorder.pollQuit(event));
    EXPECT_EQ(TKAL::EVENT_QUIT, event.type);
    EXPECT_FALSE(recorder.pollQuit(event));
    EXPECT_EQ(types(frame()), (std::vector<int32_t>{2000 + kA}));
    EXPECT_EQ(1u, recorder.records().size());

    // A playback hears the real input through its filter alone.
    recorder.startPlayback({}, &queue, nullptr, nullptr);
    queueKeyAndClose();
    EXPECT_FALSE(recorder.pollQuit(event));
    EXPECT_EQ(2u, queue.size());
}

TEST_F(RecorderFrames, PlaybackDeliversEachRecordOnItsFrameInOrderAndStopsAtTheEnd)
{
    // Two records share frame 1 and four share frame 3. The quit and the resize on frame 3 are
    // dropped during playback.
    InputRecords demo = {{1, ScriptedInput::keyDown(kA)},
                         {1, ScriptedInput::keyDown(kB)},
                         {3, ScriptedInput::keyUp(kA)},
                         {3, ScriptedInput::quit()},
                         {3, ScriptedInput::resize(10, 10)},
                         {3, ScriptedInput::keyUp(kB)}};
    recorder.startPlayback(demo, &real, nullptr, nullptr);
    // A real key during playback is read but not delivered.
    real.addFrame({ScriptedInput::keyDown('z')});

    EXPECT_EQ(types(frame()), (std::vector<int32_t>{2000 + kA, 2000 + kB})) << "real events are not played";
    EXPECT_TRUE(frame().empty()) << "frame 2 has no record";
    EXPECT_EQ(types(frame()), (std::vector<int32_t>{4000 + kA, 4000 + kB}))
        << "recorded quit and window events are passed over";
    // nextRecord counts records taken, so equal to the size means every record was used.
    EXPECT_EQ(recorder.nextRecord(), demo.size());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(frame().empty()) << "nothing past the last record";
}

TEST_F(RecorderFrames, ARecordIsHeldUntilItsFrameAndNeverSkipped)
{
    // With no real input at all, the records on frame 2 are held back on frame 1 and both come out
    // on frame 2.
    recorder.startPlayback({{2, ScriptedInput::keyDown(kA)}, {2, ScriptedInput::keyUp(kA)}}, nullptr, nullptr,
                           nullptr);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(recorder.nextRecord(), 0u);
    EXPECT_EQ(frame().size(), 2u);
}

TEST_F(RecorderFrames, ARecordWhoseFrameHasPassedGoesAtOnceAndHoldsNoneAfterIt)
{
    // Marks are never delivered by poll; the frames lists hold only key events. The cases check
    // how a mark changes the timing of the records after it.
    const InputEvent hold = {DEMO_MARK_HOLD, 5, 0, 0, 0, 0};
    const InputEvent clock = {DEMO_MARK_CLOCK, 300, 0, 0, 0, 0};
    const struct {
        const char* what;
        InputRecords records;
        // Replayable events out on frames 1, 2 and 3.
        std::vector<std::vector<int32_t>> frames;
    } cases[] = {
        {"a key on frame 0", {{0, ScriptedInput::keyDown(kA)}, {2, ScriptedInput::keyUp(kA)}},
         {{2000 + kA}, {4000 + kA}, {}}},
        {"a hold on frame 0", {{0, hold}, {1, ScriptedInput::keyDown(kA)}, {3, ScriptedInput::keyUp(kA)}},
         {{2000 + kA}, {}, {4000 + kA}}},
        {"a clock mark on frame 0", {{0, clock}, {2, ScriptedInput::keyDown(kB)}}, {{}, {2000 + kB}, {}}},
        {"marks in falling frames",
         {{3, clock}, {2, hold}, {1, clock}, {3, ScriptedInput::keyDown(kA)}, {2, ScriptedInput::keyUp(kA)}},
         {{}, {}, {2000 + kA, 4000 + kA}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.startPlayback(c.records, nullptr, nullptr, nullptr);
        for (size_t f = 0; f < c.frames.size(); ++f)
            EXPECT_EQ(types(frame()), c.frames[f]) << "frame " << f + 1;
        EXPECT_EQ(recorder.nextRecord(), c.records.size()) << "every record taken: the input ran out";
        EXPECT_TRUE(frame().empty());
    }
}

TEST_F(RecorderFrames, AKeyDuringPlaybackLeavesForTheMenuAndARealQuitStillQuits)
{
    // Counts the GOTO_MENU messages sent while this object lives.
    GameTest::MessageCounter menu(G2::GOTO_MENU);
    // stopDemoOnKey filters the real input. The real 'z' press and release in frame 1 raise one
    // menu message between them, and the motion does not change the count.
    recorder.startPlayback({{1, ScriptedInput::keyDown(kA)}, {2, ScriptedInput::keyUp(kA)}}, &real, stopDemoOnKey,
                           nullptr);
    real.addFrame({ScriptedInput::motion(1, 1), ScriptedInput::keyDown('z'), ScriptedInput::keyUp('z')});
    real.addFrame({ScriptedInput::quit()});
    real.addFrame({ScriptedInput::quit()});

    EXPECT_EQ(types(frame()), (std::vector<int32_t>{2000 + kA})) << "the real key is not played";
    EXPECT_EQ(menu.count, 1);
    // The real quit in frame 2 comes out after the recorded key up. After the last record, a real
    // quit still comes out on its own, without a second menu message.
    EXPECT_EQ(types(frame()), (std::vector<int32_t>{4000 + kA, TKAL::EVENT_QUIT}))
        << "a quit arriving with a record goes out after it";
    EXPECT_EQ(types(frame()), (std::vector<int32_t>{TKAL::EVENT_QUIT}));
    EXPECT_EQ(menu.count, 1);
}
