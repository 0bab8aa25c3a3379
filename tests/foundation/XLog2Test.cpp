/*
 * Exercises XLog2_Impl, which formats or copies a text, cuts it into lines, ANDs the call's level
 * with the log's level mask and hands each line to the registered sinks whose mask shares a bit
 * with the line's word. The word a sink sees is the surviving level bits plus position flags:
 * 0x10000000 on a dump's first line, 0x20000000 on its last, both on a one-line text.
 * RecordingLogSink instances collect what arrives, and take() hands it over and empties them.
 * Sinks are called in registration order, which orderSink makes visible through g_call_order.
 */
#include "foundation/XLog2_Impl.h"

#include "RecordingLogSink.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using SinkA = RecordingLogSink<0>;
using SinkB = RecordingLogSink<1>;

// Each sink appends its own number, to show the order sinks are called in.
std::vector<int> g_call_order;
// Instantiated once per number in the sink-slot test; each instance has its own address, so a
// removed or skipped sink shows as its number missing from g_call_order.
template <int N>
void orderSink(const char*, std::uint32_t, std::time_t)
{
    g_call_order.push_back(N);
}

class XLog2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorders are shared by all tests, so anything an earlier test left behind is
        // drained here.
        SinkA::take();
        SinkB::take();
        g_call_order.clear();
    }
    XLog2_Impl log;
};

TEST_F(XLog2Test, NothingReachesASinkRegisteredLater)
{
    // No sink is registered yet, so these three calls reach nobody; the check after addSink shows
    // they were not kept for a later sink either.
    log.log(LogLevel::Error, "early %d", 1);
    log.logText(LogLevel::Error, "early");
    const unsigned char bytes[4] = {1, 2, 3, 4};
    log.logHex(LogLevel::Error, bytes, 4);
    ASSERT_NE(log.addSink(&SinkA::record, 0xFFFFFFFFu), 0);
    EXPECT_TRUE(SinkA::take().empty());

    // A null text is delivered as an empty line rather than skipped.
    log.logText(LogLevel::Info, nullptr);
    const auto lines = SinkA::take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "");
}

TEST_F(XLog2Test, LevelMaskDropsOrNarrowsCalls)
{
    struct Case {
        std::uint32_t mask, level;
        bool delivered;
        std::uint32_t word;
    };
    // Each call's level is ANDed with the log mask. 0x700 keeps Warning, Error and Fatal, so Debug
    // alone is dropped, Debug|Warning arrives as 0x400 and Error|Fatal|Info as 0x300, each with
    // 0x30000000 for a one-line text. Level 0 is dropped even under a full mask.
    const Case cases[] = {
        {0xFFFFFFFFu, LogLevel::Info, true, 0x30000800u},
        {0x700, LogLevel::Debug, false, 0},
        {0x700, LogLevel::Debug | LogLevel::Warning, true, 0x30000400u},
        {0x700, LogLevel::Error | LogLevel::Fatal | LogLevel::Info, true, 0x30000300u},
        {0xFFFFFFFFu, 0, false, 0},
    };
    log.addSink(&SinkA::record, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "mask " << c.mask << " level " << c.level);
        log.setLevelMask(c.mask);
        log.log(c.level, "formatted %s", "line");
        // logText takes its argument as it is, so the %s is not expanded.
        log.logText(c.level, "plain %s");
        const auto lines = SinkA::take();
        if (!c.delivered) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "formatted line");
        EXPECT_EQ(lines[1].text, "plain %s");
        EXPECT_EQ(lines[0].level, c.word);
        EXPECT_EQ(lines[1].level, c.word);
    }
    // setLevelMask answers the mask it replaces; the last case left 0xFFFFFFFF.
    EXPECT_EQ(log.setLevelMask(0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST_F(XLog2Test, SinkMasksIncludeTheLineFlags)
{
    const std::int32_t errors = log.addSink(&SinkA::record, LogLevel::Error);
    // Bit 28 is on every line, so this sink gets everything.
    log.addSink(&SinkB::record, LogLine::First);
    log.logText(LogLevel::Info, "info");
    log.logText(LogLevel::Error, "error");
    EXPECT_EQ(SinkA::take().size(), 1u);
    EXPECT_EQ(SinkB::take().size(), 2u);

    // setSinkMask answers the sink's previous mask, and 0 for an id that names no sink.
    EXPECT_EQ(log.setSinkMask(errors, LogLevel::Info), LogLevel::Error);
    log.logText(LogLevel::Info, "info");
    EXPECT_EQ(SinkA::take().size(), 1u);
    EXPECT_EQ(log.setSinkMask(99, 1), 0u);
}

TEST_F(XLog2Test, SinkSlotsAreLimitedAndKeepTheirIds)
{
    // A null function is refused with id 0, as is a fifth sink once four are registered.
    EXPECT_EQ(log.addSink(nullptr, 0xFFFFFFFFu), 0);
    EXPECT_EQ(log.addSink(&orderSink<1>, 0xFFFFFFFFu), 1);
    EXPECT_EQ(log.addSink(&orderSink<2>, 0xFFFFFFFFu), 2);
    EXPECT_EQ(log.addSink(&orderSink<3>, 0xFFFFFFFFu), 3);
    EXPECT_EQ(log.addSink(&orderSink<4>, 0xFFFFFFFFu), 4);
    EXPECT_EQ(log.addSink(&orderSink<5>, 0xFFFFFFFFu), 0);
    EXPECT_EQ(log.sinkCount(), 4);

    // removeSink answers the removed id, and 0 once that id is gone.
    EXPECT_EQ(log.removeSink(2), 2);
    EXPECT_EQ(log.removeSink(2), 0);
    log.logText(LogLevel::Info, "x");
    // The remaining sinks keep their registration order.
    EXPECT_EQ(g_call_order, (std::vector<int>{1, 3, 4}));

    // The moved sinks answer to their old ids; a new sink gets a new id.
    EXPECT_EQ(log.setSinkMask(4, LogLevel::Error), 0xFFFFFFFFu);
    EXPECT_EQ(log.removeSink(3), 3);
    EXPECT_EQ(log.addSink(&orderSink<5>, 0xFFFFFFFFu), 5);
    g_call_order.clear();
    log.logText(LogLevel::Info, "x");
    // Sink 4 has had mask Error since the setSinkMask above, so this Info line reaches only 1 and
    // the new 5.
    EXPECT_EQ(g_call_order, (std::vector<int>{1, 5}));
}

TEST_F(XLog2Test, FormattedTextIsCut)
{
    log.addSink(&SinkA::record, 0xFFFFFFFFu);
    const std::string longText(5000, 'x');
    // log() keeps only the first MaxFormatted characters of the formatted text; logText passes all
    // 5000.
    log.log(LogLevel::Info, "%s", longText.c_str());
    log.logText(LogLevel::Info, longText.c_str());
    const auto lines = SinkA::take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, std::string(XLog2_Impl::MaxFormatted, 'x'));
    EXPECT_EQ(lines[1].text, longText);
}

TEST_F(XLog2Test, HexDumpLinesAndFlags)
{
    log.addSink(&SinkA::record, 0xFFFFFFFFu);
    const unsigned char bytes[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',
                                   'L', 'M', 'N', 'O', 'P', 0x0A, 0x80, 0x7F, ' '};
    // Sixteen bytes per line: a six-wide hex offset (the second line starts at 10, i.e. 16), the
    // bytes as two-wide uppercase hex with an extra gap after the eighth, then the characters with
    // a space after the eighth. The short second line is padded to full width in both columns, and
    // 0x0A and 0x80 show as dots.
    log.logHex(LogLevel::Warning, bytes, 20);
    const auto lines = SinkA::take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text,
              "     0:  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGH IJKLMNOP");
    EXPECT_EQ(lines[1].text, std::string("    10:   A 80 7F 20 ") + std::string(12, ' ') + " " +
                                 std::string(24, ' ') + " ..\x7F " + std::string(4, ' ') + " " +
                                 std::string(8, ' '));
    // The first dump line carries only 0x10000000 and the last only 0x20000000, each with
    // Warning's 0x400.
    EXPECT_EQ(lines[0].level, 0x10000400u);
    EXPECT_EQ(lines[1].level, 0x20000400u);
}

TEST_F(XLog2Test, HexDumpLineCounts)
{
    struct Case {
        std::int32_t length;
        std::vector<std::uint32_t> flags;
    };
    // A dump of n bytes gives n/16 lines rounded up: 17 bytes make two, 33 make three, and the
    // middle one has no position flag. Zero or negative lengths give nothing.
    const Case cases[] = {
        {0, {}},
        {-5, {}},
        {1, {0x30000200u}},
        {16, {0x30000200u}},
        {17, {0x10000200u, 0x20000200u}},
        {33, {0x10000200u, 0x200u, 0x20000200u}},
    };
    log.addSink(&SinkA::record, 0xFFFFFFFFu);
    const std::vector<unsigned char> bytes(64, 0x31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        log.logHex(LogLevel::Error, bytes.data(), c.length);
        std::vector<std::uint32_t> flags;
        for (const LoggedLine& line : SinkA::take())
            flags.push_back(line.level);
        EXPECT_EQ(flags, c.flags);
    }
    // A null buffer gives no lines even with a positive length.
    log.logHex(LogLevel::Error, nullptr, 8);
    EXPECT_TRUE(SinkA::take().empty());
}

// A sink that logs through the same log while it is handed a line.
XLog2_Impl* g_reentered_log = nullptr;
// Logs before recording, so the inner line is delivered and recorded while the outer call is still
// in progress, and comes first.
void reenteringSink(const char* text, std::uint32_t level, std::time_t time)
{
    if (std::string(text) == "outer")
        g_reentered_log->log(LogLevel::Info, "inner %d", 2);
    SinkA::record(text, level, time);
}

TEST_F(XLog2Test, ASinkMayLogWithoutSpoilingTheLineItHolds)
{
    g_reentered_log = &log;
    log.addSink(&reenteringSink, 0xFFFFFFFFu);
    log.log(LogLevel::Info, "%s", "outer");
    const auto lines = SinkA::take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "inner 2");
    // The outer line still reads "outer" after the nested call formatted its own text.
    EXPECT_EQ(lines[1].text, "outer");
}

TEST_F(XLog2Test, ConcurrentCallsDeliverWholeLines)
{
    log.addSink(&SinkA::record, 0xFFFFFFFFu);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            const unsigned char bytes[20] = {};
            for (int i = 0; i < kLines; ++i) {
                log.log(LogLevel::Info, "thread %d line %d", t, i);
                log.logHex(LogLevel::Debug, bytes, 20);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    const auto lines = SinkA::take();
    // Each iteration gives one formatted line and a two-line dump of 20 bytes: 4 × 200 × 3 = 2400
    // lines.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines * 3));
    std::vector<int> next(kThreads, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only dump lines carry Debug (0x2000) here; no other thread's line may fall between a
        // dump's first and last line.
        if (lines[i].level & LogLevel::Debug) {
            // The two lines of a dump stay together.
            ASSERT_EQ(lines[i].level, 0x10002000u);
            ASSERT_EQ(lines[++i].level, 0x20002000u);
            continue;
        }
        int t = -1, n = -1;
        ASSERT_EQ(std::sscanf(lines[i].text.c_str(), "thread %d line %d", &t, &n), 2);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        // Threads interleave, but each thread's lines arrive in the order it logged them.
        EXPECT_EQ(n, next[t]++);
    }
}

TEST(GlobalLogTest, IsOneObjectWithItsServiceName)
{
    // globalLog() answers the same object on every call.
    EXPECT_EQ(&globalLog(), &globalLog());
    EXPECT_STREQ(globalLog().interfaceId(), "com.tollbeck.XLog2-ts");
}

}  // namespace
