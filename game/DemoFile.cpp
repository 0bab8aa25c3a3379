/*
 * Demos are stored as a 12-byte header (two uid words and a value), then a record count and
 * fixed-size records, every word little-endian. Writing refuses over-long lists. Reading checks
 * the count, the stream size and each record's frame, and reports the first problem in a
 * DemoDamage that describeDemoDamage turns into text. bridgeLongStretches inserts hold marks so
 * that long recordings pass the frame-gap check.
 */
#include "game/DemoFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "foundation/BasicIO.h"
#include "foundation/ByteOrder.h"

namespace {

// Records read or written per stream call.
constexpr size_t kRecordsPerBlock = 512;

// The event types a demo may replay, as a mask tested by isReplayableEvent.
constexpr uint32_t kReplayableEvents = TKAL::EVENT_KEY_DOWN | TKAL::EVENT_KEY_UP | TKAL::EVENT_BUTTON_DOWN |
                                       TKAL::EVENT_BUTTON_UP | TKAL::EVENT_MOTION | TKAL::EVENT_JOY_AXIS |
                                       TKAL::EVENT_JOY_BUTTON | TKAL::EVENT_JOY_HAT | TKAL::EVENT_JOY_BALL;

bool writeAll(BasicIO& out, const uint8_t* bytes, size_t n)
{
    return out.write(bytes, static_cast<int32_t>(n)) == static_cast<int32_t>(n);
}

bool readAll(BasicIO& in, uint8_t* bytes, size_t n)
{
    size_t got = 0;
    // A stream may return fewer bytes than asked, so reading loops; zero or a negative count fails
    // the whole read.
    while (got < n) {
        const int32_t part = in.read(bytes + got, static_cast<int32_t>(n - got));
        if (part <= 0)
            return false;
        got += static_cast<size_t>(part);
    }
    return true;
}

void storeRecord(uint8_t* p, const InputRecord& record)
{
    const TKAL::InputEvent& e = record.event;
    const int32_t words[] = {e.type, e.a, e.b, e.c, e.d, e.e};
    // Frame at offset 0, then type, a, b, c, d and e at offsets 4 to 24.
    storeLittle32(p, record.frame);
    for (size_t i = 0; i < 6; ++i)
        storeLittle32(p + 4 * (i + 1), static_cast<uint32_t>(words[i]));
}

InputRecord loadRecord(const uint8_t* p)
{
    auto word = [p](int i) { return static_cast<int32_t>(loadLittle32(p + 4 * i)); };
    return InputRecord{loadLittle32(p), TKAL::InputEvent{word(1), word(2), word(3), word(4), word(5), word(6)}};
}

// A frame no replay reaches in time: before the start (a negative offset)
// or more than kMaxDemoFrameGap after `latest`.
bool beyondReach(uint32_t frame, uint32_t latest)
{
    // A frame with its top bit set counts as a negative offset; the 64-bit sum keeps a latest near
    // UINT32_MAX from wrapping.
    return static_cast<int32_t>(frame) < 0 || uint64_t(frame) > uint64_t(latest) + kMaxDemoFrameGap;
}

} // namespace

bool isReplayableEvent(const TKAL::InputEvent& event)
{
    // Exactly one known bit: a type word with several bits set is no event.
    const uint32_t type = static_cast<uint32_t>(event.type);
    // type & (type - 1) clears the lowest set bit, so it is zero only for a single bit: 0x8
    // passes, 0xC fails.
    return type != 0 && (type & (type - 1)) == 0 && (type & kReplayableEvents) != 0;
}

bool writeInputRecords(BasicIO& out, const InputRecords& records)
{
    // Counts over kMaxDemoRecords are refused, as readInputRecords would refuse them.
    if (!out.isOpen() || records.size() > kMaxDemoRecords)
        return false;
    uint8_t count[4];
    storeLittle32(count, static_cast<uint32_t>(records.size()));
    if (!writeAll(out, count, sizeof count))
        return false;
    std::array<uint8_t, kRecordsPerBlock * kInputRecordBytes> block;
    // Blocks bound the buffer and the number of stream calls; 1300 records are written as 512, 512
    // and 276.
    for (size_t first = 0; first < records.size(); first += kRecordsPerBlock) {
        const size_t n = std::min(kRecordsPerBlock, records.size() - first);
        for (size_t i = 0; i < n; ++i)
            storeRecord(block.data() + i * kInputRecordBytes, records[first + i]);
        if (!writeAll(out, block.data(), n * kInputRecordBytes))
            return false;
    }
    return true;
}

std::optional<InputRecords> readInputRecords(BasicIO& in, DemoDamage* damage)
{
    DemoDamage ignored;
    // With a null damage the fields go to a local and are dropped, so the code below sets them
    // unconditionally.
    DemoDamage& why = damage ? *damage : ignored;
    why = DemoDamage();
    uint8_t countBytes[4];
    if (!readAll(in, countBytes, sizeof countBytes)) {
        // An unopened stream is NOT_OPEN; an open one ending within the four count bytes is
        // CUT_HEAD.
        why.kind = in.isOpen() ? DemoDamage::CUT_HEAD : DemoDamage::NOT_OPEN;
        return std::nullopt;
    }
    const uint32_t count = loadLittle32(countBytes);
    why.count = count;
    if (count > kMaxDemoRecords) {
        why.kind = DemoDamage::TOO_MANY_RECORDS;
        return std::nullopt;
    }
    // A stream that knows its size must hold every record the count claims.
    const int64_t size = in.size();
    const int64_t at = in.tell();
    // Checked only with a positive size and a known position; int64_t keeps the product from
    // overflowing.
    if (size > 0 && at >= 0 && int64_t(count) * kInputRecordBytes > size - at) {
        why.kind = DemoDamage::COUNT_NOT_SIZE;
        why.size = size;
        return std::nullopt;
    }

    InputRecords records;
    std::array<uint8_t, kRecordsPerBlock * kInputRecordBytes> block;
    uint32_t latest = 0;
    while (records.size() < count) {
        const size_t n = std::min<size_t>(kRecordsPerBlock, count - records.size());
        if (!readAll(in, block.data(), n * kInputRecordBytes)) {
            why.kind = DemoDamage::CUT_RECORDS;
            return std::nullopt;
        }
        for (size_t i = 0; i < n; ++i) {
            const InputRecord record = loadRecord(block.data() + i * kInputRecordBytes);
            // Each frame is compared with the highest one before it, starting from 0. Records may
            // go back, but may not jump more than kMaxDemoFrameGap ahead.
            if (beyondReach(record.frame, latest)) {
                why.kind = static_cast<int32_t>(record.frame) < 0 ? DemoDamage::BEFORE_START
                                                                   : DemoDamage::GAP_BEYOND_BOUND;
                why.record = static_cast<uint32_t>(records.size());
                why.frame = record.frame;
                why.latest = latest;
                return std::nullopt;
            }
            latest = std::max(latest, record.frame);
            records.push_back(record);
        }
    }
    return records;
}

InputRecords bridgeLongStretches(InputRecords records)
{
    const auto overLong = [](uint32_t latest, const InputRecord& r) {
        return uint64_t(r.frame) > uint64_t(latest) + kMaxDemoFrameGap;
    };
    uint32_t latest = 0;
    size_t fillers = 0;
    for (const InputRecord& r : records) {
        // With a gap bound of 100, latest 0 and frame 250 need (250 - 0 - 1) / 100 = 2 fillers, on
        // frames 100 and 200.
        if (overLong(latest, r))
            fillers += (r.frame - latest - 1) / kMaxDemoFrameGap;
        latest = std::max(latest, r.frame);
    }
    // The first pass only sizes the reserve and returns the list untouched when no filler is
    // needed.
    if (fillers == 0)
        return records;
    InputRecords bridged;
    bridged.reserve(records.size() + fillers);
    latest = 0;
    for (const InputRecord& r : records) {
        while (overLong(latest, r)) {
            latest += kMaxDemoFrameGap;
            // Fillers are holds of value 0, which DemoCourse::startPlayback drops, so they add no
            // stillness.
            bridged.push_back(InputRecord{latest, TKAL::InputEvent{DEMO_MARK_HOLD, 0, 0, 0, 0, 0}});
        }
        latest = std::max(latest, r.frame);
        bridged.push_back(r);
    }
    return bridged;
}

bool writeDemo(const DemoRecord& demo, BasicIO& out)
{
    if (!out.isOpen())
        return false;
    uint8_t header[12];
    storeLittle32(header, demo.uid_low);
    storeLittle32(header + 4, demo.uid_high);
    storeLittle32(header + 8, static_cast<uint32_t>(demo.value));
    // The records are written only after the header succeeds.
    return writeAll(out, header, sizeof header) && writeInputRecords(out, demo.events);
}

bool readDemoHead(DemoRecord& demo, BasicIO& in)
{
    uint8_t header[12];
    if (!in.isOpen() || !readAll(in, header, sizeof header))
        return false;
    demo.uid_low = loadLittle32(header);
    demo.uid_high = loadLittle32(header + 4);
    demo.value = static_cast<int32_t>(loadLittle32(header + 8));
    return true;
}

bool readDemo(DemoRecord& demo, BasicIO& in, DemoDamage* damage)
{
    // events is cleared first, so a failed read leaves no records; the head fields change only
    // when all 12 bytes were read.
    demo.events.clear();
    if (!readDemoHead(demo, in)) {
        if (damage) {
            *damage = DemoDamage();
            // readInputRecords does not run here, so the damage is set in this function with the
            // same rule.
            damage->kind = in.isOpen() ? DemoDamage::CUT_HEAD : DemoDamage::NOT_OPEN;
        }
        return false;
    }
    std::optional<InputRecords> records = readInputRecords(in, damage);
    if (!records)
        return false;
    demo.events = std::move(*records);
    return true;
}

std::string describeDemoDamage(const DemoDamage& damage)
{
    const std::string count = std::to_string(damage.count);
    // The 64-bit sum keeps a record index of UINT32_MAX from wrapping to 0 in the one-based text.
    const std::string record = "record " + std::to_string(uint64_t(damage.record) + 1) + " of " + count;
    switch (damage.kind) {
    case DemoDamage::NONE:
        break;
    case DemoDamage::NOT_OPEN:
        return "it cannot be read";
    case DemoDamage::CUT_HEAD:
        return "it ends within its first " + std::to_string(kDemoHeaderBytes) + " bytes";
    case DemoDamage::TOO_MANY_RECORDS:
        return "its count of " + count + " records is beyond the " + std::to_string(kMaxDemoRecords) +
               " a recording may hold";
    case DemoDamage::COUNT_NOT_SIZE:
        return "its count of " + count + " records does not match its size of " + std::to_string(damage.size) +
               " bytes (" + std::to_string(demoFileSize(damage.count)) + " expected)";
    case DemoDamage::CUT_RECORDS:
        return "it ends within its " + count + " records";
    case DemoDamage::BEFORE_START:
        return record + " lies before the start (frame " + std::to_string(int32_t(damage.frame)) + ")";
    case DemoDamage::GAP_BEYOND_BOUND:
        return record + " lies at frame " + std::to_string(damage.frame) + ", more than " +
               std::to_string(kMaxDemoFrameGap) + " frames after the latest before it (" +
               std::to_string(damage.latest) + ")";
    }
    return "";
}

bool isDemoName(const char* name)
{
    if (!name || std::strlen(name) != kDemoNameLength)
        return false;
    // Only exactly kDemoNameLength ASCII digits qualify; a null name is rejected before strlen.
    return std::all_of(name, name + kDemoNameLength, [](char c) { return c >= '0' && c <= '9'; });
}

std::string demoFileName(const std::tm& local)
{
    char name[64];
    // Zero-padded year, month, day, hour, minute and second, so names of equal width sort in time
    // order.
    std::snprintf(name, sizeof name, "%04d%02d%02d%02u%02u%02u", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
                  static_cast<unsigned>(local.tm_sec));
    return name;
}

std::string demoTimeText(const char* name)
{
    if (!isDemoName(name))
        return "";
    const std::string n(name);
    // Splits the digit groups in the order demoFileName writes them.
    return n.substr(0, 4) + "-" + n.substr(4, 2) + "-" + n.substr(6, 2) + " " + n.substr(8, 2) + ":" +
           n.substr(10, 2) + ":" + n.substr(12, 2);
}
