// The chunk reader fetches content ahead of use: values, raw content and
// skipped chunks must come out the same wherever the fetches split them, and
// the inner stream must stand right after each outermost chunk.
#include "foundation/ChunksIO.h"
#include "foundation/SBufIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOuterTag = 0x7E00;
constexpr uint32_t kRawTag = 0x7D00;
constexpr int32_t kRawWords = 20000;  // content well beyond one fetch

// Bytes handed out at most piece at a time; no seeking, telling or size, as
// a decoder delivering a packed file.
class TrickleIO : public BasicIO {
public:
    TrickleIO(const std::vector<uint8_t>& bytes, size_t piece) : m_bytes(bytes), m_piece(piece) {}
    int32_t read(void* buffer, int32_t n) override
    {
        const size_t count = std::min({size_t(n), m_piece, m_bytes.size() - m_position});
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return int32_t(count);
    }
    int32_t write(const void*, int32_t) override { return 0; }
    int64_t tell() override { return -1; }
    size_t position() const { return m_position; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_piece;
    size_t m_position = 0;
};

std::string longText()
{
    std::string text(70000, ' ');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    return text;
}

// One outermost chunk: 3000 ints and doubles under ids 1.., a text longer than
// a fetch, a raw chunk of words, a nested chunk left unread, a final short;
// then a second outermost chunk holding one int, and 4 stray bytes.
std::vector<uint8_t> sample(size_t& firstEnd, size_t& secondEnd)
{
    SBufIO out;
    ChunksWriter writer(&out);
    writer.beginChunk(kOuterTag, 0);
    for (uint32_t i = 1; i <= 3000; ++i) {
        AttributeValue value;
        if (i % 2)
            value.put<int32_t>(int32_t(i * 7));
        else
            value.put<double>(i * 0.5);
        EXPECT_TRUE(writer.writeValue(i % 2 ? VALUE_INT : VALUE_DOUBLE, i, value));
    }
    const std::string text = longText();
    AttributeValue textValue;
    textValue.putText(text.c_str());
    EXPECT_TRUE(writer.writeValue(CHUNK_TAG_TEXT, 5000, textValue));
    std::vector<uint32_t> words(kRawWords);
    for (int32_t i = 0; i < kRawWords; ++i)
        words[size_t(i)] = uint32_t(i) * 2654435761u;
    writer.beginChunk(kRawTag, 0);
    writer.writeU32(words.data(), kRawWords);
    writer.endChunk();
    writer.beginChunk(kRawTag, 6000);
    writer.writeU32(words.data(), kRawWords);
    writer.endChunk();
    AttributeValue last;
    last.put<int16_t>(-2);
    EXPECT_TRUE(writer.writeValue(VALUE_SHORT, 7000, last));
    writer.endChunk();
    firstEnd = size_t(out.size());
    writer.beginChunk(kOuterTag, 0);
    AttributeValue second;
    second.put<int32_t>(99);
    EXPECT_TRUE(writer.writeValue(VALUE_INT, 1, second));
    writer.endChunk();
    secondEnd = size_t(out.size());
    out.write("\xAA\xBB\xCC\xDD", 4);
    EXPECT_TRUE(writer.isOpen());
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// Reads the first outermost chunk of sample() and checks every part of it.
void checkFirstChunk(ChunksReader& reader)
{
    uint32_t tag = 0;
    uint32_t id = 0;
    ASSERT_EQ(reader.beginChunk(tag, id), 1);
    ASSERT_EQ(tag, kOuterTag);
    AttributeValue value;
    for (uint32_t i = 1; i <= 3000; ++i) {
        ASSERT_TRUE(reader.readValue(tag, id, value)) << i;
        ASSERT_EQ(id, i);
        if (i % 2) {
            ASSERT_EQ(tag, uint32_t(VALUE_INT));
            ASSERT_EQ(value.as<int32_t>(), int32_t(i * 7));
        } else {
            ASSERT_EQ(tag, uint32_t(VALUE_DOUBLE));
            ASSERT_EQ(value.as<double>(), i * 0.5);
        }
    }
    ASSERT_TRUE(reader.readValue(tag, id, value));
    EXPECT_EQ(id, 5000u);
    const char* text = value.asText();
    EXPECT_EQ(std::string(text ? text : ""), longText());
    delete[] text;

    ASSERT_EQ(reader.beginChunk(tag, id), 2);
    EXPECT_EQ(tag, kRawTag);
    std::vector<uint32_t> words(kRawWords);
    int32_t got = 0;
    while (got < kRawWords) {
        const int32_t n = reader.readU32(words.data() + got, kRawWords - got);
        if (n <= 0)
            break;
        got += n;
    }
    ASSERT_EQ(got, kRawWords);
    for (int32_t i = 0; i < kRawWords; ++i)
        ASSERT_EQ(words[size_t(i)], uint32_t(i) * 2654435761u) << i;
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(reader.endChunk(), 1);

    // Entered and left unread: skipped whole.
    ASSERT_EQ(reader.beginChunk(tag, id), 2);
    EXPECT_EQ(id, 6000u);
    EXPECT_EQ(reader.endChunk(), 1);

    ASSERT_TRUE(reader.readValue(tag, id, value));
    EXPECT_EQ(id, 7000u);
    EXPECT_EQ(value.as<int16_t>(), -2);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(reader.endChunk(), 0);
}

// Enters an outermost chunk, checks that its first value is the int expected
// and leaves it.
void checkFirstInt(ChunksReader& reader, int32_t expected)
{
    uint32_t tag = 0;
    uint32_t id = 0;
    ASSERT_EQ(reader.beginChunk(tag, id), 1);
    AttributeValue value;
    ASSERT_TRUE(reader.readValue(tag, id, value));
    EXPECT_EQ(tag, uint32_t(VALUE_INT));
    EXPECT_EQ(value.as<int32_t>(), expected);
    EXPECT_EQ(reader.endChunk(), 0);
}

} // namespace

TEST(ChunksReadAhead, ContentComesOutWhole)
{
    size_t firstEnd = 0;
    size_t secondEnd = 0;
    const std::vector<uint8_t> bytes = sample(firstEnd, secondEnd);
    ASSERT_GT(firstEnd, 200000u);

    std::vector<uint8_t> copy = bytes;
    SBufIO memory(copy.data(), int32_t(copy.size()));
    ChunksReader fromMemory(&memory);
    {
        SCOPED_TRACE("memory");
        checkFirstChunk(fromMemory);
    }
    EXPECT_EQ(memory.tell(), int64_t(firstEnd)) << "nothing past the chunk is fetched";

    for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(1) << 20}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        TrickleIO trickle(bytes, piece);
        ChunksReader reader(&trickle);
        checkFirstChunk(reader);
        EXPECT_EQ(trickle.position(), firstEnd);

        // The next outermost chunk starts where the first ended.
        checkFirstInt(reader, 99);
        EXPECT_EQ(trickle.position(), secondEnd) << "the stray bytes stay unread";
    }
}

TEST(ChunksReadAhead, AnOutermostChunkLeftEarlyIsSkippedWhole)
{
    size_t firstEnd = 0;
    size_t secondEnd = 0;
    std::vector<uint8_t> bytes = sample(firstEnd, secondEnd);
    for (bool seekable : {true, false}) {
        SCOPED_TRACE(seekable ? "seekable" : "forward only");
        SBufIO memory(bytes.data(), int32_t(bytes.size()));
        TrickleIO trickle(bytes, 1000);
        ChunksReader reader(seekable ? static_cast<BasicIO*>(&memory) : &trickle);
        checkFirstInt(reader, 7);
        EXPECT_EQ(seekable ? size_t(memory.tell()) : trickle.position(), firstEnd);
        checkFirstInt(reader, 99);
    }
}
