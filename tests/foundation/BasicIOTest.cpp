/*
 * Tests BasicIO's text helpers (indented putChar, getChar with a pushed-back character, putString,
 * printf), copyFrom, and the u16/u32/u64 array readers and writers, with SBufIO as the stream. An
 * SBufIO built with no block grows as written; one built over a block is limited to that block's
 * size. PieceSource feeds copyFrom in small pieces while reporting any size it is given. The
 * byte-swap switch is a static shared by every stream, so ByteSwapOn turns it on for one test and
 * sets it back to false at scope exit.
 */
#include "foundation/BasicIO.h"
#include "foundation/SBufIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies the bytes written so far into a string for comparison.
std::string contents(SBufIO& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(buffer.size()));
}

// A source that serves a text in pieces of at most `step` bytes and reports
// whatever size it is told to, as codec and standard streams do.
class PieceSource : public BasicIO {
public:
    PieceSource(std::string text, int64_t reportedSize, int32_t step = 3)
        : m_text(std::move(text)), m_size(reportedSize), m_step(step) {}
    int32_t read(void* buffer, int32_t n) override {
        const int32_t left = static_cast<int32_t>(m_text.size()) - m_at;
        // A read returns the least of the request, the unread text and the step, so copies arrive
        // in pieces of up to 3 bytes; 0 marks the end.
        const int32_t count = std::min({n, left, m_step});
        if (count <= 0)
            return 0;
        std::memcpy(buffer, m_text.data() + m_at, static_cast<size_t>(count));
        m_at += count;
        return count;
    }
    int32_t write(const void*, int32_t) override { return 0; }
    // The size reported is the one given, not the text's length, which lets copyFrom be tried with
    // known, unknown (0) and negative sizes.
    int64_t size() override { return m_size; }

private:
    std::string m_text;
    int64_t m_size;
    int32_t m_step;
    int32_t m_at = 0;
};

// Restores the byte-swap switch whatever a test does with it.
struct ByteSwapOn {
    // The destructor runs even when an ASSERT leaves the test early, so later tests see the switch
    // off.
    ByteSwapOn() { BasicIO::s_byte_swap = true; }
    ~ByteSwapOn() { BasicIO::s_byte_swap = false; }
};

} // namespace

TEST(BasicIOText, IndentGoesAfterLineFeedsButNeverBeforeOne) {
    struct Case {
        int32_t indent;
        const char* input;
        const char* expected;
    };
    // Indentation is held back until a character other than a line feed follows one, so no line
    // ends with spaces and blank lines stay empty.
    const Case cases[] = {
        {2, "a\nb\n", "a\n  b\n"},       // no trailing spaces after the last line feed
        {2, "a\n\n\nb", "a\n\n\n  b"},   // blank lines stay empty
        {0, "a\nb", "a\nb"},
        {-3, "a\nb", "a\nb"},            // a negative indent writes nothing
        {4, "\nx", "\n    x"},
        {1, "x", "x"},                   // nothing before the first line feed
    };
    for (const Case& c : cases) {
        SBufIO out;
        out.m_indent = c.indent;
        for (const char* p = c.input; *p; ++p)
            ASSERT_EQ(out.putChar(*p), static_cast<unsigned char>(*p));
        EXPECT_EQ(contents(out), c.expected) << "indent " << c.indent << " input " << c.input;
    }
}

TEST(BasicIOText, PutCharRecordsOnlyBytesThatWereWritten) {
    unsigned char block[1];
    SBufIO out(block, 1);
    // Only the low byte of 0x1FF is written.
    EXPECT_EQ(out.putChar(0x1FF), 0xFF); // the byte, as 0..255
    EXPECT_EQ(out.m_last_char, 0xFF);
    // With the one-byte block full, the write fails with -1 and m_last_char keeps the last byte
    // that was written.
    EXPECT_EQ(out.putChar('\n'), -1);    // full
    EXPECT_EQ(out.m_last_char, 0xFF);
}

TEST(BasicIOText, GetCharReturnsThePushedBackCharacterOnceThenReadsOn) {
    char text[] = "\xE9z";
    SBufIO in(text, 2);
    in.m_pushed_back = 'q';
    EXPECT_EQ(in.getChar(), 'q');
    // Reading the pushed-back character clears it to -1, so the next getChar reads from the
    // stream.
    EXPECT_EQ(in.m_pushed_back, -1);
    EXPECT_EQ(in.getChar(), 0xE9); // high bytes are not sign-extended
    EXPECT_EQ(in.getChar(), 'z');
    EXPECT_EQ(in.getChar(), -1);
}

TEST(BasicIOText, PutStringStopsAtTheFirstFailedByte) {
    char block[3];
    SBufIO small(block, 3);
    // A 3-byte block takes "hel"; the count says how many bytes went in.
    EXPECT_EQ(small.putString("hello"), 3);
    EXPECT_EQ(std::string(block, 3), "hel");

    SBufIO grown;
    EXPECT_EQ(grown.putString("hello"), 5);
    EXPECT_EQ(grown.putString(""), 0);
}

TEST(BasicIOText, PrintfWritesLongOutputWhole) {
    SBufIO out;
    const std::string longText(5000, 'x');
    // 3 + 5000 + 4 = 5012 characters, all written although they exceed the stack buffer.
    EXPECT_EQ(out.printf("%d:%s:%g", 42, longText.c_str(), 0.5), static_cast<int32_t>(3 + 5000 + 4));
    EXPECT_EQ(contents(out), "42:" + longText + ":0.5");

    SBufIO exact;
    const std::string edge(2047, 'y'); // one short of the stack buffer, and one past it
    EXPECT_EQ(exact.printf("%s", edge.c_str()), 2047);
    EXPECT_EQ(exact.printf("%s!", edge.c_str()), 2048);
    // Both calls come back whole, 4095 bytes in all.
    EXPECT_EQ(exact.size(), 2047 + 2048);
}

TEST(BasicIOCopy, CopiesBySizeByCountOrUntilTheSourceEnds) {
    struct Case {
        const char* what;
        int64_t reportedSize;
        int64_t n;
        const char* expected;
    };
    // n 0 copies the reported size, a positive n caps the copy, a negative n acts as 0, a size of
    // 0 copies until reads stop, and a negative size copies nothing. Size 6 stops at 6 of the 10
    // bytes.
    const Case cases[] = {
        {"whole, size known", 10, 0, "0123456789"},
        {"n limits the copy", 10, 4, "0123"},
        {"n beyond the data", 10, 50, "0123456789"},
        {"size unknown copies to the end", 0, 0, "0123456789"},
        {"negative size copies nothing", -1, 0, ""},
        {"negative n takes the size", 6, -5, "012345"},
    };
    for (const Case& c : cases) {
        PieceSource source("0123456789", c.reportedSize);
        SBufIO out;
        EXPECT_EQ(out.copyFrom(source, c.n), static_cast<int64_t>(std::strlen(c.expected))) << c.what;
        EXPECT_EQ(contents(out), c.expected) << c.what;
    }
}

TEST(BasicIOCopy, EmptySourceAndFullDestination) {
    SBufIO empty;
    SBufIO out;
    EXPECT_EQ(out.copyFrom(empty, 0), 0);
    EXPECT_EQ(out.size(), 0);

    char big[40000];
    std::memset(big, 'b', sizeof big);
    SBufIO source(big, sizeof big);
    char small[5];
    SBufIO full(small, sizeof small);
    // A 40000-byte source into a 5-byte block gives 5: the count is bytes written, not bytes read.
    EXPECT_EQ(full.copyFrom(source, 0), 5); // counts what reached the destination
}

TEST(BasicIOCopy, CopiesMoreThanOneStep) {
    std::string text(70000, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7);
    SBufIO source(&text[0], static_cast<int32_t>(text.size()));
    SBufIO out;
    EXPECT_EQ(out.copyFrom(source, 0), 70000);
    EXPECT_EQ(contents(out), text);
}

TEST(BasicIOArrays, AreLittleEndianOnFile) {
    SBufIO out;
    const uint16_t a16[] = {0x1122};
    const uint32_t a32[] = {0x11223344u, 0xA1B2C3D4u};
    const uint64_t a64[] = {0x0102030405060708ull};
    EXPECT_EQ(out.writeU16(a16, 1), 1);
    EXPECT_EQ(out.writeU32(a32, 2), 2);
    EXPECT_EQ(out.writeU64(a64, 1), 1);
    const unsigned char expected[] = {0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0xD4, 0xC3, 0xB2, 0xA1,
                                      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    ASSERT_EQ(out.size(), static_cast<int64_t>(sizeof expected));
    EXPECT_EQ(std::memcmp(out.data(), expected, sizeof expected), 0);

    // Back to the start to read the same bytes with the matching readers.
    out.seek(0, 0);
    uint16_t b16 = 0;
    uint32_t b32[2] = {};
    uint64_t b64 = 0;
    EXPECT_EQ(out.readU16(&b16, 1), 1);
    EXPECT_EQ(out.readU32(b32, 2), 2);
    EXPECT_EQ(out.readU64(&b64, 1), 1);
    EXPECT_EQ(b16, a16[0]);
    EXPECT_EQ(b32[1], a32[1]);
    EXPECT_EQ(b64, a64[0]);
}

TEST(BasicIOArrays, ShortReadsCountWholeElements) {
    struct Case {
        int32_t bytesLeft;
        int32_t elementSize;
        int32_t count;
        int32_t expected;
    };
    const Case cases[] = {
        {7, 4, 2, 1}, // 7 bytes left: one whole u32
        {3, 4, 1, 0},
        {0, 4, 1, 0},
        {1, 2, 1, 0},
        {15, 8, 2, 1},
        {8, 2, 4, 4},
    };
    for (const Case& c : cases) {
        char bytes[16] = {};
        SBufIO in(bytes, c.bytesLeft);
        uint64_t target[4] = {};
        const int32_t got = c.elementSize == 2   ? in.readU16(target, c.count)
                            : c.elementSize == 4 ? in.readU32(target, c.count)
                                                 : in.readU64(target, c.count);
        EXPECT_EQ(got, c.expected) << c.bytesLeft << " bytes, size " << c.elementSize;
        // A short read still consumes all available bytes in one read: 7 bytes for two u32 gives 1
        // element and position 7; 15 bytes for two u64 gives 1 and position 15.
        EXPECT_EQ(in.tell(), std::min(c.bytesLeft, c.count * c.elementSize)); // one read of everything
    }
}

TEST(BasicIOArrays, CountsOutsideTheRangeDoNothing) {
    SBufIO out;
    uint32_t value = 1;
    EXPECT_EQ(out.writeU32(&value, 0), 0);
    EXPECT_EQ(out.writeU32(&value, -1), 0);
    // 0x40000000 elements of 8 bytes exceed int32, so the call does nothing and answers 0.
    EXPECT_EQ(out.readU64(&value, 0x40000000), 0); // count x size would overflow
    EXPECT_EQ(out.size(), 0);
}

TEST(BasicIOArrays, ByteSwapReversesEachElementAndLeavesTheCallersArray) {
    ByteSwapOn swap;
    SBufIO out;
    const uint32_t values[] = {0x11223344u, 0x55667788u};
    EXPECT_EQ(out.writeU32(values, 2), 2);
    // The caller's array keeps its values; the swap is done on the bytes written.
    EXPECT_EQ(values[0], 0x11223344u);
    const unsigned char expected[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // With the switch on, each element is written most significant byte first.
    EXPECT_EQ(std::memcmp(out.data(), expected, sizeof expected), 0);

    out.seek(0, 0);
    uint16_t halves[4] = {};
    // Reading u16s with the switch on turns the bytes 11 22 into 0x1122.
    EXPECT_EQ(out.readU16(halves, 4), 4);
    EXPECT_EQ(halves[0], 0x1122);
    EXPECT_EQ(halves[3], 0x7788);

    char block[6];
    SBufIO small(block, sizeof block);
    // The 6-byte block holds the first u32 whole and only 2 bytes of the second, so the count is
    // 1.
    EXPECT_EQ(small.writeU32(values, 2), 1); // the second element does not fit whole
}
