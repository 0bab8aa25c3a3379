#pragma once
// What a recorded level did besides taking its input, kept as marks in its
// demo (DemoFile.h) so that the replay does the same: the frames on which the
// world stood still (a pause, whatever paused it), and the level's clock
// wherever it strays from the frames (a late frame, the real time of a
// pause).

#include <cstdint>
#include <vector>

#include "game/DemoFile.h"

// Frames count from the start of the recording or playback, as the
// recorder's do. Between a start and the next the course keeps its own
// marks; it refers to nothing. Main thread only.
class DemoCourse {
public:
    // Recording: marks of an earlier recording are dropped; the clock is
    // expected to advance by `periodMs` a frame (the main loop's period).
    void startRecording(uint32_t periodMs);
    // Recording: the world stepped on `frame` (frames never go back) with
    // the level's clock at `clockMs`. Frames since the last step without one
    // become a hold; a clock whose tenths of a second differ from the
    // expected ones becomes a clock mark.
    void noteStep(uint32_t frame, uint32_t clockMs);
    // Recording ends on `frame`, whose step has not run: the marks in frame
    // order, a stillness up to the end included. The course keeps none.
    InputRecords takeMarks(uint32_t frame);

    // Playback of the marks among `records`; their other records are
    // passed over.
    void startPlayback(const InputRecords& records, uint32_t periodMs);
    // Playback: whether the recorded world stood still on `frame`.
    bool holds(uint32_t frame) const;
    // Playback: the level clock the recording had on `frame` (ms): the last
    // clock mark up to it, advanced by the period for every frame since; from
    // 0 on frame 0 without one.
    uint32_t clock(uint32_t frame) const;

private:
    // The frames first to last, both held.
    struct Span {
        uint32_t first;
        uint32_t last;
    };
    struct ClockMark {
        uint32_t frame;
        uint32_t ms;
    };
    // The clock expected on `frame` after `base`: advanced by the period for
    // every frame since.
    uint32_t expectedClock(const ClockMark& base, uint32_t frame) const;

    uint32_t m_period = 0;
    // Recording.
    InputRecords m_marks;
    bool m_stepped = false;
    uint32_t m_last_step = 0;
    ClockMark m_last_clock = {0, 0};
    // Playback, in frame order.
    std::vector<Span> m_holds;
    std::vector<ClockMark> m_clocks;
};

// The records of both in frame order; within a frame those of `first` come
// before those of `second`.
InputRecords mergeRecords(const InputRecords& first, const InputRecords& second);
