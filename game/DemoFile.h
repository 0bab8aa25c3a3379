#pragma once
// Recorded demos as files: one level's identity, one profile value and the
// input events of a play with the frame each arrived on. All words are
// little-endian 32-bit:
//
//   0   uid low, uid high         the level map's 64-bit uid
//   8   value                     a profile value the play starts with
//   12  n                         the number of records
//   16  n x {frame offset, type, a, b, c, d, e}   28 bytes each
//
// The frame offset is signed: the frame a record arrived on, counted from
// the frame on which the recording started.
//
// A file is named by the local date and time its recording ended,
// "YYYYMMDDhhmmss", in the per-user demo folder.
//
// Beside the input, the records hold marks of the level's course (types
// DEMO_MARK_*, which no input event has): what the replay must do that no
// input tells it. Input replay passes them over, as a reader that does not
// know them does.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"

class BasicIO;

// One input event of a play and the frame it arrived on, counted from the
// frame on which the recording started. A record read from a file is never
// before the start (its word is never negative).
struct InputRecord {
    uint32_t frame;
    TKAL::InputEvent event;
};
using InputRecords = std::vector<InputRecord>;

// A mark's type word; its frame is the record's, its value the event's a.
enum DemoMark : int32_t {
    // From this frame on the world stood still for `a` frames (a pause). A
    // hold of no frames holds nothing: it only keeps a long stretch without
    // records within kMaxDemoFrameGap (bridgeLongStretches).
    DEMO_MARK_HOLD = 0x10000,
    // On this frame's step the level's clock read `a` ms since its start.
    DEMO_MARK_CLOCK = 0x20000,
};

constexpr int32_t kDemoHeaderBytes = 16;
constexpr int32_t kInputRecordBytes = 28;
// Records a demo file may hold: an hour of play at 25 frames a second with
// dozens of events in every frame. A count beyond it is refused before
// anything is read.
constexpr uint32_t kMaxDemoRecords = 1u << 22;
// Frames a record may lie after the latest of the records before it (after
// the start for the first): four hours at 25 frames a second. A record
// beyond it, or before the start (a negative offset, which no recording makes
// and no replay reaches), is damage: the file is refused, so that a replay
// that reads has played every record by its count times this many frames.
// The recorder marks longer still stretches on the way (bridgeLongStretches).
constexpr uint32_t kMaxDemoFrameGap = 4 * 60 * 60 * 25;
// Characters of a demo name: the date and time of the recording's end.
constexpr size_t kDemoNameLength = 14;

// A recorded play. Each owns its events; nothing else refers to them.
struct DemoRecord {
    uint32_t uid_low = 0;
    uint32_t uid_high = 0;
    int32_t value = 0;
    InputRecords events;
};

// Key, mouse button, pointer and joystick events: what a demo records and
// replays. Quit and window events belong to the real session only.
bool isReplayableEvent(const TKAL::InputEvent& event);

// Why a reader refused a demo: which check failed, and on what.
struct DemoDamage {
    enum Kind {
        NONE,
        NOT_OPEN,
        CUT_HEAD,         // the stream ends within the uid, value or count
        TOO_MANY_RECORDS, // a count beyond kMaxDemoRecords
        COUNT_NOT_SIZE,   // a count the stream's size does not match
        CUT_RECORDS,      // a stream of unknown size ends within its records
        BEFORE_START,     // a record before the start (a negative offset)
        GAP_BEYOND_BOUND, // a record more than kMaxDemoFrameGap frames after the latest before it
    };
    Kind kind = NONE;
    // The records the count claims.
    uint32_t count = 0;
    // COUNT_NOT_SIZE: the stream's size in bytes.
    int64_t size = 0;
    // BEFORE_START, GAP_BEYOND_BOUND: the record's index, its frame word and
    // the latest frame before it.
    uint32_t record = 0;
    uint32_t frame = 0;
    uint32_t latest = 0;
};
// The damage as a person reads it ("record 2 of 3 lies before the start
// (frame -1)"); "" for NONE.
std::string describeDemoDamage(const DemoDamage& damage);

// The count and the records. False when the stream is not open or took
// less than all of it.
bool writeInputRecords(BasicIO& out, const InputRecords& records);
// The count, then that many records. None when the count is missing, beyond
// kMaxDemoRecords or more than the stream's remaining bytes can hold, when
// the stream ends early, or when a record lies before the start or more than
// kMaxDemoFrameGap frames after the latest before it; `damage` (may be null)
// then tells which. Memory grows only with records actually read.
std::optional<InputRecords> readInputRecords(BasicIO& in, DemoDamage* damage = nullptr);
// `records` with a filler mark (DEMO_MARK_HOLD of no frames) wherever a
// record would lie more than kMaxDemoFrameGap frames after the latest before
// it (after the start for the first): what the recorder writes, so that any
// stillness, however long, reads back. The records must be in frame order.
InputRecords bridgeLongStretches(InputRecords records);

// The whole file layout. False when the stream is not open or a write fell
// short.
bool writeDemo(const DemoRecord& demo, BasicIO& out);
// Reads the file layout into `demo`: uid and value, then the records. False
// (and no events) when the records cannot be read, with `damage` (may be
// null) telling why; the uid and value read before that stay.
bool readDemo(DemoRecord& demo, BasicIO& in, DemoDamage* damage = nullptr);
// Reads the uid and value only (the events stay as they are): false when
// the stream is not open or shorter.
bool readDemoHead(DemoRecord& demo, BasicIO& in);
// The size a file of `records` records has.
constexpr int64_t demoFileSize(uint32_t records)
{
    return kDemoHeaderBytes + int64_t(kInputRecordBytes) * records;
}

// Exactly kDemoNameLength decimal digits: a name the recorder writes. Any
// other name (a path, a stray file in the folder) is not a demo.
bool isDemoName(const char* name);
// The name of a recording that ended at `local` (local time):
// "%04d%02d%02d%02u%02u%02u" of year, month, day, hour, minute, second.
std::string demoFileName(const std::tm& local);
// The time a demo name gives, as people read it: "2011-03-02 10:04:05" for
// "20110302100405"; "" for a name that is no demo name.
std::string demoTimeText(const char* name);
