// The marks of a demo file as its replay reads them, whatever order and
// overlap a file made elsewhere gives them.

#include "game/DemoCourse.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

InputRecord mark(uint32_t frame, DemoMark kind, uint32_t value)
{
    return InputRecord{frame, TKAL::InputEvent{kind, static_cast<int32_t>(value), 0, 0, 0, 0}};
}

} // namespace

TEST(DemoCourse, MarksInAnyOrderHoldEveryFrameTheyCoverAndSetTheClock)
{
    DemoCourse course;
    course.startPlayback({mark(20, DEMO_MARK_HOLD, 5), mark(9, DEMO_MARK_CLOCK, 1000), mark(10, DEMO_MARK_HOLD, 4),
                          mark(12, DEMO_MARK_HOLD, 6), mark(15, DEMO_MARK_HOLD, 0), mark(3, DEMO_MARK_CLOCK, 50),
                          mark(30, DEMO_MARK_HOLD, UINT32_MAX), mark(31, DEMO_MARK_HOLD, 2),
                          {4, {TKAL::EVENT_KEY_DOWN, 8, 0, 0, 0, 0}}},
                         40);
    const struct {
        uint32_t frame;
        bool held;
        uint32_t clock;
    } frames[] = {
        {0, false, 0},     {2, false, 80},    {3, false, 50},    {4, false, 90},   {9, false, 1000},
        {10, true, 1040},  {17, true, 1320},  {18, false, 1360}, {19, false, 1400}, {20, true, 1440},
        {24, true, 1600},  {25, false, 1640}, {29, false, 1800}, {30, true, 1840}, {UINT32_MAX, true, 0},
    };
    for (const auto& f : frames) {
        EXPECT_EQ(course.holds(f.frame), f.held) << "frame " << f.frame;
        if (f.frame != UINT32_MAX) {
            EXPECT_EQ(course.clock(f.frame), f.clock) << "frame " << f.frame;
        }
    }

    // A stillness that would run past the last frame holds up to it, joined
    // to one from the first frame.
    course.startPlayback({mark(0, DEMO_MARK_HOLD, 0x80000000u), mark(0x70000000u, DEMO_MARK_HOLD, 0xF0000000u)}, 40);
    EXPECT_TRUE(course.holds(0));
    EXPECT_TRUE(course.holds(UINT32_MAX));
}
