/*
 * Tests the chunk format. ChunksWriter writes each chunk as a u32 tag, a u32 content length, a u32
 * id when tag bit 3 is set (counted in the length), and then the content. ChunksReader walks the
 * same layout with a stack of open chunks whose remaining counts bound every read. Hand-written
 * hex rows fix each value tag's layout in both directions. Later tests cover nesting and tag bits,
 * refused values, skipping of partly read chunks, damaged or overlong lengths on seekable,
 * forward-only and size-overstating streams, the nesting cap, sticky write failures, the byte-swap
 * switch, and saving, loading and probing whole chunk files through a type factory.
 */
#include "foundation/ChunksIO.h"
#include "foundation/FileDiskIO.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"

#include "support/HexBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies what the writer has put into the buffer.
std::vector<uint8_t> written(SBufIO& out)
{
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// A stream over bytes that neither seeks, tells nor knows its size, as the
// decoders of packed files are.
class ForwardOnlyIO : public BasicIO {
public:
    explicit ForwardOnlyIO(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int32_t read(void* buffer, int32_t n) override
    {
        // Serves at most what is left; 0 at the end is the only sign of it.
        const int32_t count = std::min<int32_t>(n, int32_t(m_bytes.size() - m_position));
        if (count <= 0)
            return 0;
        std::memcpy(buffer, m_bytes.data() + m_position, size_t(count));
        m_position += size_t(count);
        return count;
    }
    int32_t write(const void*, int32_t) override { return 0; }
    size_t position() const { return m_position; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// One value chunk as readValue delivers it.
struct ReadValue {
    // The result of readValue; the other fields hold what it wrote back.
    bool ok = false;
    uint32_t tag = 0;
    uint32_t id = 0;
    AttributeValue value;
};

// Reads one value chunk at the reader's current position.
ReadValue nextValue(ChunksReader& reader)
{
    ReadValue read;
    read.ok = reader.readValue(read.tag, read.id, read.value);
    return read;
}

struct ValueCase {
    const char* what;
    uint32_t tag;
    uint32_t id;
    std::vector<uint8_t> payload;  // first payload bytes, or the text for tag 16
    // Hex of the whole chunk, in groups that hexBytes joins.
    const char* bytes;
};

// The text is held in the caller's string rather than a local, so the c_str handed to the value
// stays valid after this returns; other kinds copy the given leading payload bytes.
AttributeValue payloadOf(const ValueCase& c, std::string& text)
{
    AttributeValue value;
    if (c.tag == CHUNK_TAG_TEXT) {
        text.assign(c.payload.begin(), c.payload.end());
        value.putText(text.c_str());
    } else if (!c.payload.empty()) {
        std::memcpy(value.payload, c.payload.data(), c.payload.size());
    }
    return value;
}

const std::vector<ValueCase>& valueCases()
{
    // Tags 1 and 17 carry one byte; 2 and 18 two; 3, 5, 19, 35 and 51 four; 4, 6 and 36 eight; 7
    // none; 16 the text without a terminator. An id sets 0x08 in the tag word and adds 4 to the
    // length: int 3 with id 7 becomes tag 0B with length 8.
    static const std::vector<ValueCase> cases = {
        {"char", 1, 0, {0x41}, "01000000 01000000 41"},
        {"byte with id", 17, 5, {0xAB}, "19000000 05000000 05000000 AB"},
        {"short", 2, 0, {0x34, 0x12}, "02000000 02000000 3412"},
        {"ushort", 18, 0, {0xFE, 0xFF}, "12000000 02000000 FEFF"},
        {"int", 3, 0, {4, 3, 2, 1}, "03000000 04000000 04030201"},
        {"int with id", 3, 7, {4, 3, 2, 1}, "0B000000 08000000 07000000 04030201"},
        {"bool", 51, 0, {1, 0, 0, 0}, "33000000 04000000 01000000"},
        {"uint", 35, 0, {0xFF, 0xFF, 0xFF, 0xFF}, "23000000 04000000 FFFFFFFF"},
        {"time", 19, 0, {1, 0, 0, 0}, "13000000 04000000 01000000"},
        {"int64", 4, 0, {1, 2, 3, 4, 5, 6, 7, 8}, "04000000 08000000 0102030405060708"},
        {"uint64", 36, 0, {8, 7, 6, 5, 4, 3, 2, 1}, "24000000 08000000 0807060504030201"},
        {"float 2.0", 5, 0, {0, 0, 0, 0x40}, "05000000 04000000 00000040"},
        {"double 1.5", 6, 0, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, "06000000 08000000 000000000000F83F"},
        {"ref", 7, 0, {}, "07000000 00000000"},
        {"text", 16, 0, {'h', 'i'}, "10000000 02000000 6869"},
        {"empty text with id", 16, 2, {}, "18000000 04000000 02000000"},
    };
    return cases;
}

} // namespace

TEST(ChunksWriter, ValuesHaveTheirHandWrittenLayout)
{
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.what);
        std::string text;
        SBufIO out;
        ChunksWriter writer(&out);
        EXPECT_TRUE(writer.writeValue(c.tag, c.id, payloadOf(c, text)));
        // writeValue opens and closes its own chunk, leaving the depth at 0.
        EXPECT_EQ(writer.depth(), 0);
        EXPECT_EQ(bytesHex(written(out)), bytesHex(hexBytes(c.bytes)));
    }
}

TEST(ChunksReader, ValuesReadBackFromHandWrittenBytes)
{
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = hexBytes(c.bytes);
        SBufIO in(bytes.data(), int32_t(bytes.size()));
        ChunksReader reader(&in);
        uint32_t tag = 99;
        uint32_t id = 99;
        // Tag, id and payload are preset to values readValue must overwrite; the type word must
        // survive.
        AttributeValue value(VALUE_INT);
        std::memset(value.payload, 0x55, sizeof value.payload);
        ASSERT_TRUE(reader.readValue(tag, id, value));
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(value.type, TypeWord(VALUE_INT)) << "the caller's type word is left alone";
        EXPECT_EQ(reader.depth(), 0);
        if (c.tag == CHUNK_TAG_TEXT) {
            ASSERT_NE(value.asText(), nullptr);
            EXPECT_EQ(std::string(value.asText()), std::string(c.payload.begin(), c.payload.end()));
            // Text comes back as an array the caller owns and frees with delete[].
            delete[] value.asText();
        } else {
            std::vector<uint8_t> expected = c.payload;
            expected.resize(8, 0);  // the rest of the payload is cleared
            EXPECT_EQ(bytesHex(value.payload, 8), bytesHex(expected));
        }
    }
}

TEST(ChunksWriter, NestedLengthsAndTagBits)
{
    SBufIO out;
    ChunksWriter writer(&out);
    EXPECT_TRUE(writer.beginChunk(0x6A400, 0));
    // The tag goes out as 0x3EE0F: bit 7 cleared and bit 3 set because an id is given. The reader
    // clears bit 3 again, giving 0x3EE07.
    EXPECT_TRUE(writer.beginChunk(0x3EE8F, 0x22));  // bits 3 and 7 of the low byte are dropped
    EXPECT_EQ(writer.write("abc", 3), 3);
    // endChunk answers the depth left once the chunk is closed.
    EXPECT_EQ(writer.endChunk(), 1);
    EXPECT_EQ(writer.endChunk(), 0);
    EXPECT_EQ(writer.endChunk(), 0) << "no open chunk: nothing happens";
    EXPECT_EQ(writer.write("x", 1), 0) << "nothing is written outside a chunk";
    EXPECT_TRUE(writer.isOpen());
    // The outer length 15 is the inner 8-byte header plus 4 id bytes plus 3 content bytes; the
    // inner length 7 is the id plus content.
    EXPECT_EQ(bytesHex(written(out)),
              bytesHex(hexBytes("00A40600 0F000000  0FEE0300 07000000 22000000 616263")));

    std::vector<uint8_t> bytes = written(out);
    SBufIO in(bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    char buffer[8];
    EXPECT_EQ(reader.read(buffer, 8), 0) << "nothing is read before the first chunk";
    uint32_t tag = 0;
    uint32_t id = 0;
    // beginChunk answers the new depth, or -1 when no further chunk fits.
    ASSERT_EQ(reader.beginChunk(tag, id), 1);
    EXPECT_EQ(tag, 0x6A400u);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(reader.remaining(), 15u);
    ASSERT_EQ(reader.beginChunk(tag, id), 2);
    EXPECT_EQ(tag, 0x3EE07u);
    EXPECT_EQ(id, 0x22u);
    // The id has already been read, so 3 content bytes remain.
    EXPECT_EQ(reader.remaining(), 3u);
    EXPECT_EQ(reader.read(buffer, 8), 3) << "reads stop at the chunk's end";
    EXPECT_EQ(reader.endChunk(), 1);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(reader.beginChunk(tag, id), -1) << "no room for a further chunk";
    EXPECT_EQ(reader.endChunk(), 0);
}

TEST(ChunksWriter, RefusesWhatTheFormatCannotHold)
{
    float elements[3] = {1, 2, 3};
    // The value holds a pointer to the floats; it is refused before anything is written.
    AttributeValue vector(vectorTypeWord(VALUE_FLOAT, 3));
    vector.putPointer(elements);
    AttributeValue object;
    object.putPointer(&elements);

    struct Case {
        const char* what;
        uint32_t tag;
        AttributeValue value;
    };
    const Case cases[] = {
        {"vector of floats", vectorTypeWord(VALUE_FLOAT, 3), vector},
        {"vector of ints", vectorTypeWord(VALUE_INT, 2), vector},
        {"object without a factory", 0x7E500, object},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SBufIO out;
        ChunksWriter writer(&out);
        // A refused value writes nothing and, unlike a stream failure, leaves the writer open.
        EXPECT_FALSE(writer.writeValue(c.tag, 1, c.value));
        EXPECT_EQ(out.size(), 0) << "nothing is written";
        EXPECT_TRUE(writer.isOpen());
    }
}

TEST(ChunksReader, PartlyReadChunksAreSkippedWhole)
{
    // An int chunk with 6 content bytes, then a short: the first value reads
    // 4 bytes and the rest is skipped, on a seekable stream and on one that
    // can only read forward.
    const std::vector<uint8_t> bytes = hexBytes("03000000 06000000 04030201 EEEE  02000000 02000000 3412");
    for (bool seekable : {true, false}) {
        SCOPED_TRACE(seekable ? "seekable" : "forward only");
        std::vector<uint8_t> copy = bytes;
        SBufIO memory(copy.data(), int32_t(copy.size()));
        ForwardOnlyIO forward(bytes);
        // The same bytes are read once through each kind of stream.
        ChunksReader reader(seekable ? static_cast<BasicIO*>(&memory) : &forward);
        const ReadValue first = nextValue(reader);
        ASSERT_TRUE(first.ok);
        EXPECT_EQ(first.value.as<uint32_t>(), 0x01020304u);
        const ReadValue second = nextValue(reader);
        ASSERT_TRUE(second.ok);
        EXPECT_EQ(second.tag, 2u);
        EXPECT_EQ(second.value.as<uint16_t>(), 0x1234);
    }
}

TEST(ChunksReader, DamagedChunksStayWithinTheirData)
{
    struct Case {
        const char* what;
        const char* bytes;
        bool knownSize;
        bool ok;
        std::string text;  // for tag 16
        uint32_t next;     // tag of a following chunk that must still be found, or 0
    };
    // A length of 0xFFFFFFF0 is cut to the 4 bytes a sized stream still holds, but fails on a
    // stream of unknown size. A tag with the id bit and length 2 cannot hold the 4-byte id: it
    // fails, yet its 2 bytes are skipped and the next chunk is still found.
    const Case cases[] = {
        {"text longer than the file", "10000000 F0FFFFFF 61626364", true, true, "abcd", 0},
        {"text longer than an unsized stream", "10000000 F0FFFFFF 61626364", false, false, "", 0},
        {"int cut short", "03000000 04000000 0102", true, false, "", 0},
        {"id flag on a tiny chunk", "0B000000 02000000 AABB 02000000 02000000 3412", true, false, "", 2},
        {"header cut short", "03000000 04", true, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = hexBytes(c.bytes);
        SBufIO memory(bytes.data(), int32_t(bytes.size()));
        ForwardOnlyIO forward(bytes);
        ChunksReader reader(c.knownSize ? static_cast<BasicIO*>(&memory) : &forward);
        const ReadValue read = nextValue(reader);
        EXPECT_EQ(read.ok, c.ok);
        // Every case, failed or not, leaves no chunk open.
        EXPECT_EQ(reader.depth(), 0);
        if (read.tag == CHUNK_TAG_TEXT) {
            const char* text = read.value.asText();
            EXPECT_EQ(text ? std::string(text) : std::string(), c.text);
            delete[] text;
        }
        if (c.next != 0) {
            const ReadValue next = nextValue(reader);
            EXPECT_TRUE(next.ok);
            EXPECT_EQ(next.tag, c.next);
        }
    }
}

namespace {

// Memory bytes behind a stream that claims to hold 4 GiB, as a stored package
// entry claims its recorded size.
class OverstatingIO : public SBufIO {
public:
    OverstatingIO(uint8_t* bytes, int32_t n) : SBufIO(bytes, n) {}
    // Claims 4 GiB, so a check of the chunk length against the stream size cannot catch an
    // overlong length; only the reads running out can.
    int64_t size() override { return 0xFFFFFFFFLL; }
};

} // namespace

TEST(ChunksReader, LongTextsAreReadAsTheyArrive)
{
    std::string longText(100000, ' ');
    for (size_t i = 0; i < longText.size(); ++i)
        longText[i] = char('a' + i % 26);
    // 100000 is 0x186A0, stored as A0 86 01 00.
    std::vector<uint8_t> longChunk = hexBytes("10000000 A0860100");  // length 100000
    longChunk.insert(longChunk.end(), longText.begin(), longText.end());

    enum Stream { Memory, ForwardOnly, Overstating };
    struct Case {
        const char* what;
        Stream stream;
        std::vector<uint8_t> bytes;
        bool ok;
        std::string text;
    };
    const Case cases[] = {
        {"long text in memory", Memory, longChunk, true, longText},
        {"long text read forward only", ForwardOnly, longChunk, true, longText},
        {"long text from a stream that overstates its size", Overstating, longChunk, true, longText},
        {"text length beyond what an overstating stream holds", Overstating,
         hexBytes("10000000 F0FFFFFF 61626364"), false, ""},
        {"short text from an overstating stream", Overstating, hexBytes("10000000 04000000 61626364"),
         true, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        SBufIO memory(bytes.data(), int32_t(bytes.size()));
        ForwardOnlyIO forward(bytes);
        OverstatingIO overstating(bytes.data(), int32_t(bytes.size()));
        // Indexed by the Stream values, whose order must match this array.
        BasicIO* streams[] = {&memory, &forward, &overstating};
        ChunksReader reader(streams[c.stream]);
        const ReadValue read = nextValue(reader);
        EXPECT_EQ(read.ok, c.ok);
        EXPECT_EQ(reader.depth(), 0);
        const char* text = read.value.asText();
        EXPECT_EQ(text ? std::string(text) : std::string(), c.text);
        delete[] text;
    }
}

TEST(ChunksReader, InnerLengthsAreBoundByTheParent)
{
    // The parent holds 12 bytes; its child claims 1000. The child is cut to
    // the 4 bytes the parent has left, and the parent's count does not wrap.
    std::vector<uint8_t> bytes = hexBytes("20020000 0C000000  03000000 E8030000 04030201  99999999");
    SBufIO in(bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    uint32_t tag = 0;
    uint32_t id = 0;
    ASSERT_EQ(reader.beginChunk(tag, id), 1);
    const ReadValue child = nextValue(reader);
    ASSERT_TRUE(child.ok);
    EXPECT_EQ(child.value.as<uint32_t>(), 0x01020304u);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(reader.endChunk(), 0);
    // 8 header bytes plus the 12 of the parent.
    EXPECT_EQ(in.tell(), 20) << "the bytes after the parent are untouched";
}

TEST(ChunksReader, NestingIsCapped)
{
    // 80 nested empty-content headers, each one's length covering the rest.
    std::vector<uint8_t> bytes;
    const int levels = 80;
    for (int i = 0; i < levels; ++i) {
        // Each level's length covers the headers after it: the outermost, i = 0, covers 79
        // headers, or 632 bytes.
        const uint32_t length = uint32_t(8 * (levels - 1 - i));
        const uint8_t header[8] = {0x00, 0x7E, 0, 0, uint8_t(length), uint8_t(length >> 8), 0, 0};
        bytes.insert(bytes.end(), header, header + 8);
    }
    SBufIO in(bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    uint32_t tag = 0;
    uint32_t id = 0;
    int32_t depth = 0;
    while (reader.beginChunk(tag, id) > 0)
        ++depth;
    // Entering stops at CHUNK_MAX_DEPTH although 80 headers exist.
    EXPECT_EQ(depth, CHUNK_MAX_DEPTH);
    while (reader.depth() > 0)
        reader.endChunk();
    // Closing every open level skips the unentered headers through the outer lengths, leaving the
    // reader at the end.
    EXPECT_EQ(in.tell(), int64_t(bytes.size()));

    SBufIO out;
    ChunksWriter writer(&out);
    for (int i = 0; i < CHUNK_MAX_DEPTH; ++i)
        ASSERT_TRUE(writer.beginChunk(0x7E00, 0));
    EXPECT_FALSE(writer.beginChunk(0x7E00, 0));
    // One begin past the cap fails and closes the writer for good.
    EXPECT_FALSE(writer.isOpen());
}

TEST(ChunksWriter, OutputEndingExactlyAtABufferLimit)
{
    // A chunk of 2 content bytes takes 10: a 10-byte block holds it (its
    // length is patched by seeking back, then forward to exactly the end);
    // 9 bytes do not.
    for (int32_t room : {10, 9}) {
        SCOPED_TRACE(room);
        std::vector<uint8_t> block(size_t(room), 0);
        SBufIO out(block.data(), room);
        ChunksWriter writer(&out);
        writer.beginChunk(CHUNK_TAG_TEXT, 0);
        writer.write("ab", 2);
        writer.endChunk();
        // The chunk in the 9-byte block does not fit, and the writer is no longer open.
        EXPECT_EQ(writer.isOpen(), room == 10);
        if (room == 10) {
            EXPECT_EQ(bytesHex(block), bytesHex(hexBytes("10000000 02000000 6162")));
            EXPECT_EQ(out.tell(), 10);
            SBufIO in(block.data(), room);
            ChunksReader reader(&in);
            const ReadValue back = nextValue(reader);
            ASSERT_TRUE(back.ok);
            EXPECT_STREQ(back.value.asText(), "ab");
            delete[] back.value.asText();
        }
    }
}

TEST(ChunksWriter, FailuresAreReportedAndSticky)
{
    {
        // Raw content that does not fit is reported short.
        uint8_t block[12];
        SBufIO out(block, 12);
        ChunksWriter writer(&out);
        EXPECT_TRUE(writer.beginChunk(0x7E00, 0));
        // The 8-byte header leaves 4 of the 12 bytes, so 4 of the 6 go in and the writer closes;
        // every later write and writeValue fails.
        EXPECT_EQ(writer.write("abcdef", 6), 4);
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(writer.write("a", 1), 0);
        writer.endChunk();
        AttributeValue value;
        EXPECT_FALSE(writer.writeValue(VALUE_INT, 0, value));
    }
    {
        // Lengths cannot be patched on a stream that cannot tell or seek.
        ForwardOnlyIO out({});
        ChunksWriter writer(&out);
        // beginChunk fails but still opens a level, so the caller's matching endChunk closes it.
        EXPECT_FALSE(writer.beginChunk(0x7E00, 0));
        EXPECT_EQ(writer.depth(), 1) << "begin and end stay paired";
        EXPECT_EQ(writer.endChunk(), 0);
    }
}

TEST(ChunksIO, ByteSwapSwitchTurnsIntegersButNotFloats)
{
    // Sets the shared switch back to false at scope exit, even on an early ASSERT return.
    struct SwitchOn {
        SwitchOn() { BasicIO::s_byte_swap = true; }
        ~SwitchOn() { BasicIO::s_byte_swap = false; }
    };
    SBufIO out;
    {
        SwitchOn on;
        ChunksWriter writer(&out);
        AttributeValue number;
        number.put<uint32_t>(0x01020304);
        AttributeValue real;
        real.put<float>(2.0f);
        EXPECT_TRUE(writer.writeValue(VALUE_INT, 0, number));
        EXPECT_TRUE(writer.writeValue(VALUE_FLOAT, 0, real));
    }
    // Headers and the int come out most significant byte first; the float's bytes keep their order
    // from an unswapped write.
    EXPECT_EQ(bytesHex(written(out)),
              bytesHex(hexBytes("00000003 00000004 01020304  00000005 00000004 00000040")));

    std::vector<uint8_t> bytes = written(out);
    SwitchOn on;
    SBufIO in(bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    const ReadValue number = nextValue(reader);
    ASSERT_TRUE(number.ok);
    EXPECT_EQ(number.value.as<uint32_t>(), 0x01020304u);
    const ReadValue real = nextValue(reader);
    ASSERT_TRUE(real.ok);
    EXPECT_EQ(real.tag, 5u);
    EXPECT_EQ(real.value.as<float>(), 2.0f);
}

namespace {

using StoreFactory = BasicTypeFactory<MappedTreeStore, MappedTreeStore::TYPE_ID, AbstractTree::interfaces>;

bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

TEST(ChunkFiles, SaveLoadAndProbe)
{
    // Save and load of TYPE_ID succeed while this factory exists; 0x7E500, for which none is made,
    // is refused.
    StoreFactory factory;
    TempFolder folder;
    const std::string path = folder.file("props.mst");

    MappedTreeStore store;
    AttributeValue number;
    number.put<int32_t>(-5);
    store.setEntry(4, VALUE_INT, number);
    ASSERT_TRUE(saveChunkObject(&store, MappedTreeStore::TYPE_ID, path.c_str()));

    // Preset to -1 so that each call is seen to set it.
    int32_t type = -1;
    EXPECT_TRUE(chunkFileType(path.c_str(), type));
    EXPECT_EQ(type, MappedTreeStore::TYPE_ID);

    type = -1;
    MappedTreeStore* loaded = static_cast<MappedTreeStore*>(loadChunkObject(path.c_str(), type));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(type, MappedTreeStore::TYPE_ID);
    EXPECT_EQ(loaded->count(), 1);
    EXPECT_EQ(loaded->item(4).as<int32_t>(), -5);
    delete loaded;

    const std::string unknown = folder.file("unknown.mst");
    EXPECT_FALSE(saveChunkObject(&store, 0x7E500, unknown.c_str()));
    EXPECT_FALSE(fileExists(unknown)) << "an unknown type creates no file";

    const std::string missing = folder.file("missing.mst");
    type = -1;
    EXPECT_EQ(loadChunkObject(missing.c_str(), type), nullptr);
    // A missing file sets the type to 0 and returns null.
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(chunkFileType(missing.c_str(), type));
}

TEST(ChunkFiles, UnregisteredTagIsReportedButNotRead)
{
    TempFolder folder;
    const std::string path = folder.file("layer.bin");
    {
        FileDiskIO file(path.c_str(), true);
        // One chunk with tag 0x7E500 and 4 content bytes.
        const std::vector<uint8_t> bytes = hexBytes("00E50700 04000000 01020304");
        ASSERT_EQ(file.write(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
    }
    int32_t type = 0;
    EXPECT_FALSE(chunkFileType(path.c_str(), type));
    // The probe reports the tag it found even though it answers false.
    EXPECT_EQ(type, 0x7E500);
    type = 0;
    EXPECT_EQ(loadChunkObject(path.c_str(), type), nullptr);
    EXPECT_EQ(type, 0x7E500);
}
