// Demo files byte by byte: the layout against a file written by hand, and
// what a damaged or hostile file reads as.

#include "game/DemoFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/SBufIO.h"
#include "support/HexBytes.h"
#include "support/ScriptedInput.h"

namespace {

// uid 0x0000000200000011, value -3, two records: a key press on frame 1 and
// a pointer move on frame 7.
const char* const kTwoRecords =
    "11000000 02000000 FDFFFFFF 02000000"
    " 01000000 02000000 20000000 00000000 61000000 00000000 00000000"
    " 07000000 20000000 01000000 40010000 F0000000 FEFFFFFF 03000000";

// Builds the record that kTwoRecords encodes: uid halves 0x11 and 0x2, value -3, a key press on
// frame 1 and, on frame 7, a motion whose words 1, 320, 240, -2 and 3 match the hex words
// 01000000, 40010000, F0000000, FEFFFFFF and 03000000.
DemoRecord twoRecords()
{
    DemoRecord demo;
    demo.uid_low = 0x11;
    demo.uid_high = 0x2;
    demo.value = -3;
    demo.events = {{1, ScriptedInput::keyDown(' ', 0, 'a')}, {7, {TKAL::EVENT_MOTION, 1, 320, 240, -2, 3}}};
    return demo;
}

// Writes the demo into a fresh SBufIO and copies out its whole buffer; a failed write only marks
// the test failed, and whatever bytes there are still come back.
std::vector<uint8_t> written(const DemoRecord& demo)
{
    SBufIO out;
    EXPECT_TRUE(writeDemo(demo, out));
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// The bytes are taken by value so that the buffer the SBufIO reads lives for the whole call to
// readDemo.
bool read(std::vector<uint8_t> bytes, DemoRecord& demo)
{
    SBufIO in(bytes.data(), static_cast<int32_t>(bytes.size()));
    return readDemo(demo, in);
}

// Compares the type and all five payload words, field by field.
bool sameEvent(const TKAL::InputEvent& x, const TKAL::InputEvent& y)
{
    return x.type == y.type && x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.e == y.e;
}

} // namespace

TEST(DemoFile, TheLayoutIsTheUidTheValueTheCountAndSevenWordsPerRecord)
{
    // The golden bytes are 18 words: a 16-byte header of uid, value and count, then 2 records of
    // 28 bytes, 16 + 2 * 28 = 72, which demoFileSize(2) must match.
    const std::vector<uint8_t> golden = hexBytes(kTwoRecords);
    ASSERT_EQ(golden.size(), size_t(demoFileSize(2)));
    EXPECT_EQ(written(twoRecords()), golden);

    DemoRecord demo;
    ASSERT_TRUE(read(golden, demo));
    const DemoRecord expected = twoRecords();
    EXPECT_EQ(demo.uid_low, expected.uid_low);
    EXPECT_EQ(demo.uid_high, expected.uid_high);
    EXPECT_EQ(demo.value, expected.value);
    ASSERT_EQ(demo.events.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(demo.events[i].frame, expected.events[i].frame);
        EXPECT_TRUE(sameEvent(demo.events[i].event, expected.events[i].event)) << i;
    }
}

TEST(DemoFile, ADemoWithoutEventsIsSixteenBytes)
{
    // Only uid_low is set, so the file is the four header words with a zero value and a zero
    // count.
    DemoRecord empty;
    empty.uid_low = 5;
    EXPECT_EQ(written(empty), hexBytes("05000000 00000000 00000000 00000000"));
    // The demo starts with two events, so an empty read result shows that reading replaces the
    // events instead of appending to them.
    DemoRecord demo = twoRecords();
    ASSERT_TRUE(read(written(empty), demo));
    EXPECT_TRUE(demo.events.empty());
    EXPECT_EQ(demo.uid_low, 5u);
}

TEST(DemoFile, DamagedOrHostileFilesReadAsNoEvents)
{
    const std::vector<uint8_t> golden = hexBytes(kTwoRecords);
    // Overwrites bytes 12 to 15, the count word that follows the uid (bytes 0 to 7) and the value
    // (bytes 8 to 11).
    auto withCount = [&](const char* countHex) {
        std::vector<uint8_t> bytes = golden;
        const std::vector<uint8_t> count = hexBytes(countHex);
        std::copy(count.begin(), count.end(), bytes.begin() + 12);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DemoDamage::Kind damage;
    };
    // A 14-byte header stops before the count is whole; 71 bytes against a count of 2, or 72 bytes
    // against a count of 3 (which needs 16 + 3 * 28 = 100), disagree with the size; FFFFFFFF is
    // over the reader's limit.
    const Case cases[] = {
        {"nothing", {}, DemoDamage::CUT_HEAD},
        {"a header cut short", std::vector<uint8_t>(golden.begin(), golden.begin() + 14), DemoDamage::CUT_HEAD},
        {"the last record cut short", std::vector<uint8_t>(golden.begin(), golden.end() - 1),
         DemoDamage::COUNT_NOT_SIZE},
        {"a count one beyond the records", withCount("03000000"), DemoDamage::COUNT_NOT_SIZE},
        {"a count beyond the limit", withCount("FFFFFFFF"), DemoDamage::TOO_MANY_RECORDS},
    };
    for (const Case& c : cases) {
        // Starting from two events shows that every failed read leaves the events empty instead of
        // keeping what was there.
        DemoRecord demo = twoRecords();
        std::vector<uint8_t> bytes = c.bytes;
        SBufIO in(bytes.data(), static_cast<int32_t>(bytes.size()));
        DemoDamage damage;
        EXPECT_FALSE(readDemo(demo, in, &damage)) << c.what;
        EXPECT_TRUE(demo.events.empty()) << c.what;
        EXPECT_EQ(damage.kind, c.damage) << c.what;
    }
}

TEST(DemoFile, ARecordBeforeTheStartOrFarBeyondTheOnesBeforeItIsDamage)
{
    // Frame offsets as the file's signed words.
    const int32_t gap = int32_t(kMaxDemoFrameGap);
    struct Case {
        const char* what;
        std::vector<int32_t> frames;
        bool reads;
    };
    const Case cases[] = {
        {"frames in order", {0, 1, 1, 3}, true},
        {"a frame behind the one before it", {5, 3, 4}, true},
        {"a frame before the start", {1, -1, 3}, false},
        {"the earliest frame a word holds", {INT32_MIN}, false},
        {"the latest frame a word holds", {1, INT32_MAX}, false},
        {"the first record at the limit", {gap}, true},
        {"the first record beyond it", {gap + 1}, false},
        {"each record at the limit after the last", {gap, 2 * gap, 3 * gap}, true},
        // The reach counts from the latest frame, not the record before.
        {"at the limit after the latest", {5, 3, 5 + gap}, true},
        {"beyond it", {5, 3, 6 + gap}, false},
    };
    for (const Case& c : cases) {
        DemoRecord demo = twoRecords();
        demo.events.clear();
        // Each signed frame is stored as its unsigned bit pattern, so -1 is written as 0xFFFFFFFF;
        // the reader refuses it as lying before the start, so it takes the word as signed.
        for (int32_t frame : c.frames)
            demo.events.push_back({static_cast<uint32_t>(frame), ScriptedInput::keyDown('a')});
        DemoRecord readBack;
        EXPECT_EQ(read(written(demo), readBack), c.reads) << c.what;
        // A refused read leaves readBack with no events, not the records that came before the bad
        // one.
        EXPECT_EQ(readBack.events.size(), c.reads ? c.frames.size() : 0u) << c.what;
    }

    // Which record, and why, as a person reads it.
    const struct {
        std::vector<int32_t> frames;
        const char* said;
    } said[] = {
        {{1, -1, 3}, "record 2 of 3 lies before the start (frame -1)"},
        {{1, INT32_MAX}, "record 2 of 2 lies at frame 2147483647, more than 360000 frames after the latest before "
                         "it (1)"},
        {{5, 3, 6 + gap}, "record 3 of 3 lies at frame 360006, more than 360000 frames after the latest before it "
                          "(5)"},
    };
    // The bare record list, written and read without a demo header, so that the damage it reports
    // can be turned into text.
    for (const auto& c : said) {
        InputRecords records;
        for (int32_t frame : c.frames)
            records.push_back({static_cast<uint32_t>(frame), ScriptedInput::keyDown('a')});
        SBufIO out;
        ASSERT_TRUE(writeInputRecords(out, records));
        SBufIO in(out.data(), out.size());
        DemoDamage damage;
        EXPECT_FALSE(readInputRecords(in, &damage));
        // The text counts records from 1, gives the frame as a signed number, and names the latest
        // frame before it; 6 + 360000 gives 360006 against the latest, 5.
        EXPECT_EQ(describeDemoDamage(damage), c.said);
    }
}

// What the recorder writes after a stretch without records longer than the
// reader takes: a hold of no frames wherever the stretch reaches the bound,
// which reads back and holds nothing.
TEST(DemoFile, LongStretchesAreBridgedSoThatTheRecordingReadsBack)
{
    // Each expected filler lies exactly one bound after the latest frame so far: from 7 the
    // fillers fall at 7 + gap and 7 + 2 * gap, and 7 + 3 * gap is then within reach.
    const uint32_t gap = kMaxDemoFrameGap;
    struct Case {
        const char* what;
        std::vector<uint32_t> frames;
        std::vector<uint32_t> fillers;
    };
    const Case cases[] = {
        {"no stretch beyond the bound", {gap, 2 * gap, 2 * gap}, {}},
        {"the first record one beyond it", {gap + 1}, {gap}},
        {"a stretch of three bounds", {7, 7 + 3 * gap}, {7 + gap, 7 + 2 * gap}},
        {"a stretch after a frame behind", {9, 3, 9 + gap + 1}, {9 + gap}},
        {"the latest frame a word holds", {1, uint32_t(INT32_MAX)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputRecords records;
        for (uint32_t frame : c.frames)
            records.push_back({frame, ScriptedInput::keyDown('a')});
        const InputRecords bridged = bridgeLongStretches(records);
        InputRecords kept;
        std::vector<uint32_t> fillers;
        for (const InputRecord& r : bridged) {
            // A filler is a hold mark of zero frames; every other record is an original and must
            // come back unchanged and in order.
            if (r.event.type == DEMO_MARK_HOLD && r.event.a == 0)
                fillers.push_back(r.frame);
            else
                kept.push_back(r);
        }
        // From frame 1 up to INT32_MAX there are too many fillers to list, so only their count is
        // checked, against the formula.
        if (c.frames.back() != uint32_t(INT32_MAX))
            EXPECT_EQ(fillers, c.fillers);
        else
            EXPECT_EQ(fillers.size(), (uint32_t(INT32_MAX) - 2) / gap);
        ASSERT_EQ(kept.size(), records.size()) << "every record kept, in order";
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i].frame, records[i].frame);

        // The bridged list has to pass the reader's own gap check when it is read back.
        SBufIO out;
        ASSERT_TRUE(writeInputRecords(out, bridged));
        SBufIO in(out.data(), out.size());
        const auto read = readInputRecords(in);
        ASSERT_TRUE(read) << "read back";
        EXPECT_EQ(read->size(), bridged.size());
    }
}

TEST(DemoFile, AStreamThatCannotTellItsSizeGivesOnlyTheRecordsItHolds)
{
    // A count of a million on a stream of unknown size: the reader stops at
    // the stream's end instead of making room for the count.
    class Unsized : public SBufIO {
    public:
        using SBufIO::SBufIO;
        // A size of 0 keeps the reader from checking the count against the stream, so the reader
        // has to stop at the end of the data.
        int64_t size() override { return 0; }
    };
    std::vector<uint8_t> bytes = hexBytes("40420F00");
    // A 28-byte record whose first word, after zeroing bytes 1 to 3, is frame 1; every later word
    // is 0x01010101.
    std::vector<uint8_t> record(28, 0x01);
    std::fill(record.begin() + 1, record.begin() + 4, 0);
    bytes.insert(bytes.end(), record.begin(), record.end());
    Unsized in(bytes.data(), static_cast<int32_t>(bytes.size()));
    // A count of a million backed by only one record has to fail once the stream runs out.
    EXPECT_FALSE(readInputRecords(in));

    std::vector<uint8_t> one = hexBytes("01000000");
    one.insert(one.end(), record.begin(), record.end());
    Unsized whole(one.data(), static_cast<int32_t>(one.size()));
    const auto records = readInputRecords(whole);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0].frame, 1u);
    EXPECT_EQ((*records)[0].event.e, 0x01010101);
}

TEST(DemoFile, NamesAreTheDateAndTimeInFourteenDigits)
{
    // std::tm counts years from 1900 and months from zero, so tm_mon 2 is March, and the name is
    // 2011, 03, 02, 10, 04, 05 written in a row.
    std::tm local{};
    local.tm_year = 2011 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 2;
    local.tm_hour = 10;
    local.tm_min = 4;
    local.tm_sec = 5;
    EXPECT_EQ(demoFileName(local), "20110302100405");
    EXPECT_TRUE(isDemoName(demoFileName(local).c_str()));

    // Refused: an empty name, 13 or 15 characters, a non-digit, a path part, a trailing slash, and
    // a leading sign.
    for (const char* name : {"", "2011030210040", "201103021004051", "2011030210040x", "../11030210040",
                             "20110302100405/", "-0110302100405"})
        EXPECT_FALSE(isDemoName(name)) << name;
    EXPECT_FALSE(isDemoName(nullptr));
}

TEST(DemoFile, OnlyInputEventsAreReplayable)
{
    for (int32_t type : {TKAL::EVENT_KEY_DOWN, TKAL::EVENT_KEY_UP, TKAL::EVENT_BUTTON_DOWN, TKAL::EVENT_BUTTON_UP,
                         TKAL::EVENT_MOTION, TKAL::EVENT_JOY_AXIS, TKAL::EVENT_JOY_BUTTON, TKAL::EVENT_JOY_HAT,
                         TKAL::EVENT_JOY_BALL})
        EXPECT_TRUE(isReplayableEvent({type, 0, 0, 0, 0, 0})) << type;
    // Refused: zero, the quit and resize events, arbitrary type values, and -1.
    for (int32_t type : {0, int32_t(TKAL::EVENT_QUIT), int32_t(TKAL::EVENT_RESIZE), 2048, 2 | 4, -1})
        EXPECT_FALSE(isReplayableEvent({type, 0, 0, 0, 0, 0})) << type;
}
