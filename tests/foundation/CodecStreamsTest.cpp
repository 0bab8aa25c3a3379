/*
 * Tests the codec streams: a registry of codec factories keyed by one-character ids, chains of
 * encoders and decoders chosen by a codec word, the zlib reader and writer behind id 'z', and the
 * 'r' stream that puts a 16-byte size header in front of its content. Streams are built over
 * in-memory SBufIO buffers and filled either by OZZipIO or by zlib itself. They are read back
 * through drain in pieces of many sizes. Fault cases check the error code, isOpen, the logged
 * line, and that reads after the end or a failure return 0. The fixture registers the zip codecs
 * before each test, and the registry and chaining tests depend on that.
 */
#include "foundation/SBufIO.h"
#include "foundation/XLog2.h"
#include "foundation/ZipCodecs.h"
#include "PieceSink.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Text-like bytes that deflate well but not trivially.
std::string sampleBytes(size_t n, uint32_t seed = 1) {
    // One step in five adds a single byte taken from the state's top bits instead of a word, so
    // the output is not pure repeated text.
    static const char* const words[] = {"vorla ", "salta ", "muelle ", "agua ", "portal ", "\n"};
    std::string out;
    uint32_t state = seed;
    while (out.size() < n) {
        // A linear congruential step. The fixed seed makes each call with the same n and seed give
        // the same bytes, so tests can rebuild the expected plain text.
        state = state * 1103515245u + 12345u;
        if ((state >> 16) % 5 == 0)
            out.push_back(static_cast<char>(state >> 24));
        else
            out += words[(state >> 16) % 6];
    }
    // The last word may overrun n, so the result is cut back to exactly n bytes.
    out.resize(n);
    return out;
}

// Deflated by zlib itself, so the readers are checked against an
// independent writer.
std::string zlibCompress(const std::string& plain) {
    // compressBound gives the worst-case output size, and compress then writes the real size back
    // into size, which the resize keeps.
    uLongf size = compressBound(plain.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(plain.data()),
             plain.size());
    out.resize(size);
    return out;
}

// Encodes plain into sink (a fresh buffer unless given) and returns its bytes.
std::string encodeZ(const std::string& plain, SBufIO&& sink = SBufIO()) {
    {
        // The writer is scoped so it is destroyed before the sink's bytes are copied out. The sink
        // is taken by rvalue reference, so a derived temporary such as PieceSink is written
        // through its own overrides.
        OZZipIO writer(&sink, 0);
        EXPECT_EQ(writer.write(plain.data(), static_cast<int32_t>(plain.size())),
                  static_cast<int32_t>(plain.size()));
        writer.finish();
        EXPECT_TRUE(writer.isOpen());
    }
    // The copy is taken after finish has flushed the zlib trailer into the sink.
    return std::string(reinterpret_cast<const char*>(sink.data()), static_cast<size_t>(sink.size()));
}

// Reads a stream to its end in pieces of the given size.
std::string drain(BasicIO& in, int32_t piece = 4096) {
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(piece));
    for (;;) {
        const int32_t got = in.read(buffer.data(), piece);
        // Any read of 0 or less ends the drain, so a failing stream returns whatever arrived
        // before the failure.
        if (got <= 0)
            break;
        out.append(buffer.data(), static_cast<size_t>(got));
    }
    return out;
}

class CodecStreams : public ::testing::Test {
protected:
    // Runs before every test. The registry test expects exactly the ids "rz" from it.
    void SetUp() override { registerZipCodecs(); }
};

// A factory that exists only for one test's scope.
class ScopedFactory : public CodecFactory {
public:
    // Constructing one makes it findable by id, and its destruction removes it, as the registry
    // test checks. Both factory methods return nullptr and are never called.
    explicit ScopedFactory(char id) : CodecFactory(id) {}
    CodecIO* newEncoder(BasicIO* out, uint64_t size, bool owns) override { return nullptr; }
    CodecIO* newDecoder(BasicIO* in, uint64_t size, bool owns) override { return nullptr; }
};

} // namespace

TEST_F(CodecStreams, RegistryListsIdsInSignedOrderAndFindsOnlyRegisteredOnes) {
    // The ids come back as one string in the registry's sort order.
    EXPECT_STREQ(CodecFactory::idList(), "rz");
    EXPECT_EQ(CodecFactory::find(0), nullptr);
    EXPECT_EQ(CodecFactory::find('q'), nullptr);
    ASSERT_NE(CodecFactory::find('z'), nullptr);
    EXPECT_EQ(CodecFactory::find('z')->id(), 'z');
    {
        // As a signed char 0x90 is negative, so it sorts before 'r' and 'z', giving "\x90rz".
        ScopedFactory high(static_cast<char>(0x90)); // a negative signed byte sorts first
        EXPECT_STREQ(CodecFactory::idList(), "\x90rz");
        EXPECT_EQ(CodecFactory::find(0x90), &high);
    }
    // A destroyed factory is no longer reachable.
    EXPECT_STREQ(CodecFactory::idList(), "rz");
    EXPECT_EQ(CodecFactory::find(0x90), nullptr);
}

TEST_F(CodecStreams, WrapDecodersFollowsTheCodecWord) {
    struct Case {
        // The low byte of the word is the first codec id. For 0x717A that is 0x7A ('z'), followed
        // by 0x71 ('q').
        CodecWord word;
        bool wrapped;
    };
    const Case cases[] = {
        {0x7A, true},            // 'z'
        {0x717A, true},          // 'z' then the unregistered 'q', skipped
        {0x7100, false},         // only an unregistered id
        {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Allocated with new because the result takes it over: either the IZZipIO owns it, or the
        // result is this same pointer and unique_ptr deletes it.
        BasicIO* inner = new SBufIO;
        std::unique_ptr<BasicIO> stream(CodecFactory::wrapDecoders(inner, c.word, 7));
        if (!c.wrapped) {
            // With no registered codec in the word, wrapDecoders hands back the inner stream
            // itself.
            EXPECT_EQ(stream.get(), inner);
            continue;
        }
        auto* reader = dynamic_cast<IZZipIO*>(stream.get());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->inner(), inner);
        EXPECT_TRUE(reader->ownsInner());
        // The size argument, 7, is passed through to the decoder and reported by size().
        EXPECT_EQ(reader->size(), 7);
    }
}

TEST_F(CodecStreams, EncoderChainReadsBackThroughDecoderChainOfTheSameWord) {
    const std::string plain = sampleBytes(50000);
    // Low byte 'z', next byte 'r'. The same word is used for encoding and decoding, so the decoder
    // chain must undo the encoders in the matching order.
    const CodecWord word = 'z' | ('r' << 8);
    auto* sink = new SBufIO;
    std::string stored;
    {
        std::unique_ptr<BasicIO> chain(CodecFactory::wrapEncoders(sink, word, plain.size()));
        ASSERT_EQ(chain->write(plain.data(), static_cast<int32_t>(plain.size())),
                  static_cast<int32_t>(plain.size()));
        // Deleting the chain finishes every encoder before the one it wraps;
        // take a copy of the output first.
        auto* outer = static_cast<CodecIO*>(chain.get());
        outer->finish();
        // Finishing the outer encoder first pushes its last output into the inner one before the
        // inner one finishes.
        static_cast<CodecIO*>(outer->inner())->finish();
        stored.assign(reinterpret_cast<const char*>(sink->data()), static_cast<size_t>(sink->size()));
    }
    auto* source = new SBufIO(&stored[0], static_cast<int32_t>(stored.size()));
    std::unique_ptr<BasicIO> decoded(CodecFactory::wrapDecoders(source, word, plain.size()));
    // The decoder chain reports the plain size it was given, not the stored size.
    EXPECT_EQ(decoded->size(), static_cast<int64_t>(plain.size()));
    EXPECT_EQ(drain(*decoded), plain);
}

TEST_F(CodecStreams, ZStreamRoundTripsInAnyPieceSize) {
    const std::string plain = sampleBytes(100000);
    SBufIO sink;
    OZZipIO writer(&sink, 0);
    ASSERT_EQ(writer.write(plain.data(), 100000), 100000);
    writer.finish();
    EXPECT_EQ(writer.totalIn(), 100000u);
    // totalOut counts every compressed byte, so after finish it equals all that reached the sink.
    EXPECT_EQ(writer.totalOut(), static_cast<uint32_t>(sink.size()));
    const int64_t finishedSize = sink.size();
    // Finish is idempotent: the sink size is recorded first to prove no second trailer is written.
    writer.finish(); // a second finish adds nothing
    EXPECT_EQ(sink.size(), finishedSize);
    // Once finished, the writer accepts no more bytes.
    EXPECT_EQ(writer.write("x", 1), 0);

    // The sizes run from single bytes up to 200000, past the whole 100000-byte content, so one
    // read can ask for more than exists.
    for (int32_t piece : {1, 7, 4096, 32768, 40000, 200000}) {
        SCOPED_TRACE(piece);
        SBufIO source(sink.data(), static_cast<int32_t>(sink.size()));
        IZZipIO reader(&source, 0);
        EXPECT_EQ(drain(reader, piece), plain);
        EXPECT_TRUE(reader.isOpen());
        EXPECT_EQ(reader.totalOut(), 100000u);
        // After the end a further read gives 0. The int piece only serves as a one-byte buffer.
        EXPECT_EQ(reader.read(&piece, 1), 0);
    }
}

TEST_F(CodecStreams, ZReaderDecodesWhatZlibWrote) {
    const std::string plain = sampleBytes(70000, 7);
    std::string packed = zlibCompress(plain);
    SBufIO source(&packed[0], static_cast<int32_t>(packed.size()));
    // The size given to the reader is reported as is, and zlib's own output decodes the same as
    // OZZipIO's.
    IZZipIO reader(&source, 70000);
    EXPECT_EQ(reader.size(), 70000);
    EXPECT_EQ(drain(reader), plain);
}

TEST_F(CodecStreams, ZReaderFaults) {
    const std::string plain = sampleBytes(100000, 3);
    const std::string whole = encodeZ(plain);
    struct Case {
        const char* name;
        std::string input;
        int32_t error;
        bool someOutput;
    };
    const Case cases[] = {
        {"empty input is empty content", "", 0, false},
        {"cut in the middle", whole.substr(0, whole.size() / 2), ZipError::Truncated, true},
        {"cut before the trailer", whole.substr(0, whole.size() - 2), ZipError::Truncated, true},
        {"not a zlib stream", "this is plain text, not a zlib stream", 0x300A, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = c.input;
        SBufIO source(input.empty() ? nullptr : &input[0], static_cast<int32_t>(input.size()));
        IZZipIO reader(&source, 0);
        const std::string got = drain(reader, 1000);
        EXPECT_EQ(reader.error(), c.error);
        // A reader stays open only while its error is 0.
        EXPECT_EQ(reader.isOpen(), c.error == 0);
        EXPECT_EQ(!got.empty(), c.someOutput);
        // However the stream fails, the bytes delivered before the failure are a correct prefix of
        // the plain text.
        EXPECT_EQ(got, plain.substr(0, got.size())); // what came is correct
        char byte;
        EXPECT_EQ(reader.read(&byte, 1), 0);
    }
}

namespace {

// A memory stream that hands out at most piece bytes per read.
class TrickleSource : public SBufIO {
public:
    TrickleSource(std::string& bytes, int32_t piece)
        : SBufIO(bytes.empty() ? nullptr : &bytes[0], static_cast<int32_t>(bytes.size())), m_piece(piece) {}
    // Caps each inner read at m_piece bytes and otherwise reads like SBufIO, so the compressed
    // input can be split anywhere.
    int32_t read(void* buffer, int32_t n) override { return SBufIO::read(buffer, std::min(n, m_piece)); }

private:
    int32_t m_piece;
};

} // namespace

// The reader checks the trailer's Adler-32 itself: a stored stream whose
// content byte changed is well formed and only the checksum tells, and the
// trailer may arrive split over several inner reads. Whatever inflated is
// delivered, as zlib does, and then the fault is reported.
TEST_F(CodecStreams, ZReaderChecksTheTrailerWhereverItsBytesArrive) {
    const std::string plain = sampleBytes(6000, 5);
    uLongf size = compressBound(plain.size());
    // Level 0 gives stored blocks, so plain bytes lie unchanged in the stream and the last 4 bytes
    // are the Adler-32 trailer.
    std::string stored(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(&stored[0]), &size, reinterpret_cast<const Bytef*>(plain.data()),
                        plain.size(), 0),
              Z_OK);
    stored.resize(size);
    const size_t end = stored.size();
    struct Case {
        const char* name;
        size_t flipped; // end: none
        bool content;   // the flipped byte is content: it comes out changed
    };
    const Case cases[] = {
        {"whole", end, false},
        {"content byte", end / 2, true},
        {"last content byte", end - 5, true},
        {"trailer byte 1", end - 4, false},
        {"trailer byte 2", end - 3, false},
        {"trailer byte 3", end - 2, false},
        {"trailer byte 4", end - 1, false},
    };
    for (const Case& c : cases) {
        std::string input = stored;
        if (c.flipped < end)
            input[c.flipped] ^= 0x21;
        std::string expected = plain;
        if (c.content)
            expected[expected.size() - (end - c.flipped - 4)] ^= 0x21;
        uLongf zlibSize = plain.size();
        std::string zlibOut(plain.size(), '\0');
        const bool zlibAccepts = uncompress(reinterpret_cast<Bytef*>(&zlibOut[0]), &zlibSize,
                                            reinterpret_cast<const Bytef*>(input.data()), input.size()) == Z_OK;
        // zlib itself must reject every altered input and accept only the untouched one, so each
        // case is known to be a checksum or data fault.
        ASSERT_EQ(zlibAccepts, c.flipped == end) << c.name;
        // Inner pieces of 1 and 3 split the trailer over several reads, and end - 2 leaves its
        // last two bytes for a second read.
        for (int32_t innerPiece : {1, 3, static_cast<int32_t>(end) - 2, kZipInputSize}) {
            for (int32_t piece : {1000, 100000}) {
                SCOPED_TRACE(std::string(c.name) + ", inner pieces of " + std::to_string(innerPiece) +
                             ", reads of " + std::to_string(piece));
                TrickleSource source(input, innerPiece);
                IZZipIO reader(&source, 0);
                EXPECT_EQ(drain(reader, piece), expected);
                // Z_DATA_ERROR is negative, so the expected code is InflateBase plus its
                // magnitude.
                EXPECT_EQ(reader.error(), zlibAccepts ? 0 : ZipError::InflateBase - Z_DATA_ERROR);
                char byte;
                EXPECT_EQ(reader.read(&byte, 1), 0);
            }
        }
    }
}

TEST_F(CodecStreams, ZReaderRefusesAStreamThatNeedsADictionary) {
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
    const char dictionary[] = "vorla salta";
    // Setting a dictionary marks the deflate header as needing one, so inflate stops and asks for
    // it before producing any output.
    deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(dictionary), sizeof dictionary - 1);
    std::string plain = "vorla salta vorla salta";
    unsigned char out[256];
    zs.next_in = reinterpret_cast<Bytef*>(&plain[0]);
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = out;
    zs.avail_out = sizeof out;
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The 256-byte buffer holds the whole short stream, since Z_STREAM_END was returned. length is
    // the part deflate filled.
    const int32_t length = static_cast<int32_t>(sizeof out - zs.avail_out);
    deflateEnd(&zs);

    SBufIO source(out, length);
    IZZipIO reader(&source, 0);
    // The reader gives no content and reports NeedsDictionary instead of a data error.
    EXPECT_EQ(drain(reader), "");
    EXPECT_EQ(reader.error(), ZipError::NeedsDictionary);
}

// Readers hand their inflate state on to the next reader of the thread: a
// reader left in any state (half read, failed, waiting for a dictionary, or
// alive beside many others) must not leak into what the next one decodes.
TEST_F(CodecStreams, ZReadersStartCleanAfterAnyEarlierReader) {
    const std::string plain = sampleBytes(100000, 11);
    const std::string packed = encodeZ(plain);
    // More compressed bytes than one input read takes, so the inflate state
    // carries a window from one read to the next.
    const std::string large = sampleBytes(8 * kZipInputSize + 12345, 13);
    const std::string packedLarge = encodeZ(large);
    // Guards the premise above. If compression got good enough to fit in one input read, the test
    // would no longer exercise a carried window.
    ASSERT_GT(packedLarge.size(), static_cast<size_t>(kZipInputSize));
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
    deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>("vorla"), 5);
    unsigned char needsDictionary[64];
    // zlib's next_in is non-const, hence the cast. deflate only reads from it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>("vorla vorla"));
    zs.avail_in = 11;
    zs.next_out = needsDictionary;
    zs.avail_out = sizeof needsDictionary;
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    const int32_t needsDictionaryLength = static_cast<int32_t>(sizeof needsDictionary - zs.avail_out);
    deflateEnd(&zs);

    auto decode = [](const std::string& bytes, int32_t piece) {
        std::string copy = bytes;
        SBufIO source(&copy[0], static_cast<int32_t>(copy.size()));
        IZZipIO reader(&source, 0);
        std::string out = drain(reader, piece);
        EXPECT_TRUE(reader.isOpen());
        // A clean reader must have consumed exactly the whole input and delivered exactly what it
        // counts as output.
        EXPECT_EQ(reader.totalIn(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(reader.totalOut(), static_cast<uint32_t>(out.size()));
        return out;
    };
    const std::string garbage = "this is plain text, not a zlib stream";
    const std::string cut = packedLarge.substr(0, packedLarge.size() / 2);
    // Repeating the sequence three times makes every kind of leftover reader come before later
    // decodes more than once.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            std::string copy = packedLarge;
            SBufIO source(&copy[0], static_cast<int32_t>(copy.size()));
            IZZipIO halfRead(&source, 0);
            char some[5000];
            // This reader is destroyed in mid-stream, with its inflate state still holding part of
            // packedLarge.
            ASSERT_EQ(halfRead.read(some, sizeof some), static_cast<int32_t>(sizeof some));
        }
        // Read 7 bytes at a time, right after the half-read reader, to catch any leftover window
        // or input.
        EXPECT_EQ(decode(packed, 7), plain);
        {
            std::string copy = garbage;
            SBufIO source(&copy[0], static_cast<int32_t>(copy.size()));
            IZZipIO failed(&source, 0);
            drain(failed);
            EXPECT_FALSE(failed.isOpen());
        }
        {
            SBufIO source(needsDictionary, needsDictionaryLength);
            IZZipIO waiting(&source, 0);
            drain(waiting);
            EXPECT_EQ(waiting.error(), ZipError::NeedsDictionary);
        }
        {
            std::string copy = cut;
            SBufIO source(&copy[0], static_cast<int32_t>(copy.size()));
            IZZipIO truncated(&source, 0);
            drain(truncated, 100000);
            EXPECT_EQ(truncated.error(), ZipError::Truncated);
        }
        // Decoding the large stream in 4096-byte reads and then in one whole read checks a reused
        // state against both read patterns.
        EXPECT_EQ(decode(packedLarge, 4096), large);
        EXPECT_EQ(decode(packedLarge, static_cast<int32_t>(large.size())), large);
        // More readers alive at once than the thread keeps for reuse, read
        // in turns.
        std::vector<std::string> copies(9, packed);
        std::vector<std::unique_ptr<SBufIO>> sources;
        std::vector<std::unique_ptr<IZZipIO>> readers;
        for (std::string& copy : copies) {
            sources.push_back(std::make_unique<SBufIO>(&copy[0], static_cast<int32_t>(copy.size())));
            readers.push_back(std::make_unique<IZZipIO>(sources.back().get(), 0));
        }
        std::vector<std::string> outs(readers.size());
        for (bool more = true; more;) {
            more = false;
            for (size_t i = 0; i < readers.size(); ++i) {
                char piece[3000];
                const int32_t got = readers[i]->read(piece, sizeof piece);
                // A negative result is clamped to 0 so nothing is appended for it. The loop ends
                // on the first pass where every reader returns 0 or less.
                outs[i].append(piece, static_cast<size_t>(std::max(got, 0)));
                more = more || got > 0;
            }
        }
        for (const std::string& out : outs)
            EXPECT_EQ(out, plain);
    }
}

TEST_F(CodecStreams, ZWriterReportsAShortInnerWrite) {
    const std::string plain = sampleBytes(200000, 5);
    char room[100];
    // 200000 sample bytes compress to far more than 100 bytes, so the sink must refuse part of the
    // output.
    SBufIO small(room, sizeof room); // takes 100 bytes, then nothing
    OZZipIO writer(&small, 0);
    // The write result is not checked, because the short inner write may only surface at finish.
    // The error is read afterwards.
    writer.write(plain.data(), static_cast<int32_t>(plain.size()));
    writer.finish();
    EXPECT_EQ(writer.error(), ZipError::InnerWrite);
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(CodecStreams, ZWriterHandsItsOutputToAStreamThatTakesItInPieces) {
    const std::string plain = sampleBytes(200000, 7);
    // Passes a sink that takes writes in pieces, and the round trip shows the writer keeps handing
    // over what was not yet taken.
    std::string packed = encodeZ(plain, PieceSink());
    SBufIO source(&packed[0], static_cast<int32_t>(packed.size()));
    IZZipIO reader(&source, 0);
    EXPECT_EQ(drain(reader), plain);
}

TEST_F(CodecStreams, RHeaderSizeCountsOnlyPresentBytes) {
    struct Case {
        unsigned char presence;
        // Size bytes are little-endian, and presence bit k says byte k is counted. 0x03 keeps 0x10
        // and 0x27, giving 0x2710 = 10000. 0x01 keeps only 0x10, giving 16. 0xF0 sets no low bit,
        // giving 0.
        unsigned char size[4];
        int64_t expected;
    };
    const Case cases[] = {
        {0x0F, {0x10, 0x00, 0x00, 0x00}, 16},
        {0x01, {0x10, 0x27, 0x00, 0x00}, 16},
        {0x03, {0x10, 0x27, 0x00, 0x00}, 10000},
        {0xF0, {0x10, 0x27, 0x00, 0x00}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.presence));
        std::string inflated(16, '\0');
        // The header layout used here: bytes 4 to 7 hold the size and byte 8 the presence bits,
        // with content after the 16 bytes.
        std::memcpy(&inflated[4], c.size, 4);
        inflated[8] = static_cast<char>(c.presence);
        inflated += "content";
        std::string packed = zlibCompress(inflated);
        auto* source = new SBufIO(&packed[0], static_cast<int32_t>(packed.size()));
        // The 99 given to the decoder is overridden by the header's size. owns is true, so the
        // reader deletes source.
        std::unique_ptr<BasicIO> reader(CodecFactory::find('r')->newDecoder(source, 99, true));
        EXPECT_EQ(reader->size(), c.expected);
        // The header is consumed and only the content is delivered.
        EXPECT_EQ(drain(*reader), "content");
    }
}

TEST_F(CodecStreams, RStreamRoundTripsWithItsSize) {
    const std::string plain = sampleBytes(100000, 9);
    SBufIO sink;
    {
        // owns is false because sink lives on the stack. Leaving the scope destroys the writer,
        // which completes the stream that uncompress then accepts.
        std::unique_ptr<CodecIO> writer(CodecFactory::find('r')->newEncoder(&sink, plain.size(), false));
        ASSERT_EQ(writer->write(plain.data(), 100000), 100000);
    }
    // The header is what zlib alone sees in front of the content.
    std::string inflated(16 + plain.size(), '\0');
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&inflated[0]), &inflatedSize, sink.data(),
                         static_cast<uLong>(sink.size())),
              Z_OK);
    EXPECT_EQ(inflated.substr(16), plain);
    // All four presence bits are set for a size that fits the header.
    EXPECT_EQ(static_cast<unsigned char>(inflated[8]) & 0x0F, 0x0F);

    SBufIO source(sink.data(), static_cast<int32_t>(sink.size()));
    IRZipIO reader(&source);
    EXPECT_EQ(reader.size(), 100000);
    EXPECT_EQ(drain(reader), plain);
}

TEST_F(CodecStreams, RWriterRefusesASizeItsHeaderCannotHold) {
    SBufIO sink;
    // 0x100000000 is 2^32, one past the largest value 4 size bytes can hold. The error is set at
    // construction.
    ORZipIO writer(&sink, 0x100000000ull);
    EXPECT_EQ(writer.error(), ZipError::SizeTooLarge);
    // A writer in error accepts nothing.
    EXPECT_EQ(writer.write("x", 1), 0);
}

TEST_F(CodecStreams, RReaderOfAShortStreamHasSizeZero) {
    // Five plain bytes cannot hold a 16-byte header, so the reader reports size 0 and delivers
    // nothing.
    std::string packed = zlibCompress("short");
    SBufIO source(&packed[0], static_cast<int32_t>(packed.size()));
    IRZipIO reader(&source);
    EXPECT_EQ(reader.size(), 0);
    EXPECT_EQ(drain(reader), "");
}

namespace {

std::vector<std::string>& loggedLines() {
    // Function-local static, so the plain function sink below can reach it. It is cleared before
    // each case.
    static std::vector<std::string> lines;
    return lines;
}

// Keeps only the text. The level and time are ignored.
void collectLine(const char* text, uint32_t, std::time_t) { loggedLines().push_back(text); }

} // namespace

TEST_F(CodecStreams, ReaderFailuresAreLoggedByTheirMeaning) {
    const std::string whole = encodeZ(sampleBytes(50000, 11));
    struct Case {
        std::string input;
        int32_t error;
        const char* logged;
    };
    const Case cases[] = {
        {"not a zlib stream at all", 0x300A, "corrupt data (error 0x300A)"},
        {whole.substr(0, 100), ZipError::Truncated, "ended before the end of the stream"},
    };
    // A nonzero id means the sink was added. It receives messages at Error level.
    const int32_t sink = globalLog().addSink(collectLine, LogLevel::Error);
    ASSERT_NE(sink, 0);
    for (const Case& c : cases) {
        loggedLines().clear();
        std::string input = c.input;
        SBufIO source(&input[0], static_cast<int32_t>(input.size()));
        IZZipIO reader(&source, 0);
        drain(reader);
        EXPECT_EQ(reader.error(), c.error);
        // Each failing reader must log exactly one line.
        ASSERT_EQ(loggedLines().size(), 1u);
        EXPECT_NE(loggedLines()[0].find(c.logged), std::string::npos) << loggedLines()[0];
        // The line must name what went wrong, not the zlib call involved.
        EXPECT_EQ(loggedLines()[0].find("inflateInit"), std::string::npos);
    }
    globalLog().removeSink(sink);
}
