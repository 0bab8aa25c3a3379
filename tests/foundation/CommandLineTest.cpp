#include "foundation/CommandLine.h"
#include "foundation/UniqueId.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* text;
    int32_t max;
    int32_t count;
    std::vector<std::string> stored;  // argv entries below min(count, max)
    bool nullEntry;
};

TEST(SplitCommandLine, Table)
{
    const SplitCase cases[] = {
        {"-w800 -h600 \"/data/my games\"", 9, 3, {"-w800", "-h600", "/data/my games"}, true},
        {"a b c", 2, 3, {"a", "b c"}, false},  // the max-th is stored uncut
        {"  \t\r\n", 9, 0, {}, true},
        {"", 9, 0, {}, true},
        {"\"a\\\"b\" c", 9, 2, {"a\\\"b", "c"}, true},  // the backslash and the quote stay
        {"\"unterminated arg", 9, 1, {"unterminated arg"}, true},
        {"x \"", 9, 1, {"x"}, true},  // a quote at the very end ends the splitting
        {"\"\" y", 9, 2, {"", "y"}, true},
        {"a\"b c", 9, 2, {"a\"b", "c"}, true},  // quotes only open at an argument's start
        {"1 2 3 4 5 6 7 8 9 10 11", 9, 11, {"1", "2", "3", "4", "5", "6", "7", "8", "9 10 11"}, false},
        {"one", 1, 1, {"one"}, false},
        {"one two", 0, 2, {}, false},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        std::vector<char*> argv(12, reinterpret_cast<char*>(&text));  // poison
        EXPECT_EQ(c.count, splitCommandLine(&text[0], argv.data(), c.max));
        for (size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(c.stored[i], argv[i]) << "argument " << i;
        if (c.nullEntry) {
            EXPECT_EQ(nullptr, argv[c.stored.size()]);
        } else {
            EXPECT_NE(nullptr, argv[c.stored.size()]);
        }
    }
}

TEST(SplitCommandLine, CountsWithoutAnArray)
{
    std::string text = "a \"b c\" d";
    EXPECT_EQ(3, splitCommandLine(&text[0], nullptr, 9));
    EXPECT_EQ(0, splitCommandLine(nullptr, nullptr, 9));
}

TEST(UniqueId, FormatAndUniqueness)
{
    uint32_t first = newUniqueId();
    uint32_t now = static_cast<uint32_t>(std::time(nullptr) << 10);
    EXPECT_LE(first - (now - (10u << 10)), 20u << 10);  // within seconds of the clock

    // Far more than 1024 ids in one second stay distinct.
    std::set<uint32_t> ids{first};
    for (int i = 0; i < 5000; ++i)
        EXPECT_TRUE(ids.insert(newUniqueId()).second);
}

TEST(UniqueId, SequenceFollowsTheClockAndNeverRepeats)
{
    UniqueIdSequence s;
    EXPECT_EQ(1000u << 10, s.next(1000));
    EXPECT_EQ((1000u << 10) | 1, s.next(1000));
    EXPECT_EQ(1001u << 10, s.next(1001));  // the clock moved on
    EXPECT_EQ((1001u << 10) | 1, s.next(999));  // a clock going back never repeats ids

    // A burst borrows from later seconds; the next second's ids continue above it.
    UniqueIdSequence burst;
    std::set<uint32_t> ids;
    for (int i = 0; i < 3000; ++i)
        ids.insert(burst.next(50));
    for (int i = 0; i < 3000; ++i)
        ids.insert(burst.next(51));
    EXPECT_EQ(6000u, ids.size());

    // After 2^22 seconds the shifted clock wraps 32 bits; the ids must not come round
    // to the ones issued at the start.
    UniqueIdSequence longRun;
    uint32_t start = longRun.next(7);
    uint32_t later = longRun.next(7 + (uint64_t(1) << 22));
    EXPECT_NE(start, later);
    EXPECT_EQ(start + 1, later);
}

} // namespace
