/*
 * Checks WAV bytes. One test compares the 16-bit PCM encoder from test support with a hand-written
 * file. The others read the generated sounds' 44-byte headers with le() to check format, length
 * and loudness, and check that the loop sound joins up smoothly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GeneratedMedia.h"
#include "support/HexBytes.h"
#include "support/WavBytes.h"

namespace {

// Reads size bytes starting at at as a little-endian unsigned number, working from the last byte
// back: bytes 01 02 give 0x0201.
uint32_t le(const std::string& bytes, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}

TEST(WavEncodingTest, AHandWrittenFileMatchesTheEncoderByteForByte)
{
    // Two stereo frames: (1, -2), (32767, -32768).
    const std::vector<uint8_t> golden = hexBytes("52494646 2c000000 57415645"  // RIFF, 36 + 8, WAVE
                                                 "666d7420 10000000 0100 0200"  // fmt, 16, PCM, stereo
                                                 "22560000 88580100 0400 1000"  // 22050 Hz, 88200 B/s, 4, 16
                                                 "64617461 08000000"           // data, 8
                                                 "0100 feff ff7f 0080");
    // The arguments are the interleaved samples, the sample rate and the channel count.
    const std::string encoded = pcm16Wav({1, -2, 32767, -32768}, 22050, 2);
    EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.end()), golden);
}

TEST(WavgenOutputTest, SoundsAreMonoSixteenBitAt22050HzOfTheirLength)
{
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } sounds[] = {{"blip.wav", 0.02, 0.2}, {"loop.wav", 1.0, 1.0}, {"music.wav", 4.0, 20.0}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        const std::string file = generatedFile(s.name);
        ASSERT_GE(file.size(), 44u) << "generated sound missing in " VORLA_TEST_MEDIA;
        EXPECT_EQ(file.substr(0, 4), "RIFF");
        // The RIFF size field counts every byte after itself and the tag, which is the file size
        // minus 8.
        EXPECT_EQ(le(file, 4, 4), file.size() - 8);
        EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(file, 20, 2), 1u) << "PCM";
        EXPECT_EQ(le(file, 22, 2), 1u) << "mono";
        EXPECT_EQ(le(file, 24, 4), 22050u);
        EXPECT_EQ(le(file, 34, 2), 16u);
        EXPECT_EQ(file.substr(36, 4), "data");
        // Mono 16-bit audio uses two bytes per sample, so the exact 1.0 s loop has 22050 samples,
        // or 44100 data bytes.
        const uint32_t samples = le(file, 40, 4) / 2;
        // Nothing may follow the data chunk.
        EXPECT_EQ(size_t(44) + samples * 2, file.size());
        EXPECT_GE(samples, uint32_t(s.minSeconds * 22050));
        EXPECT_LE(samples, uint32_t(s.maxSeconds * 22050));
        int peak = 0;
        for (uint32_t i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(int(int16_t(le(file, 44 + 2 * i, 2)))));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
    }
}

TEST(WavgenOutputTest, TheLoopEndsWhereItStarts)
{
    const std::string file = generatedFile("loop.wav");
    ASSERT_GT(file.size(), 48u);
    auto sample = [&file](size_t i) { return int(int16_t(le(file, 44 + 2 * i, 2))); };
    // The index of the final sample: a 44144-byte file holds 22050 samples, numbered 0 to 22049.
    const size_t last = (file.size() - 44) / 2 - 1;
    // Crossing the seam moves no further than one step inside the sound does.
    int largestStep = 0;
    for (size_t i = 1; i <= last; ++i)
        largestStep = std::max(largestStep, std::abs(sample(i) - sample(i - 1)));
    // The jump from the last sample back to the first must be no bigger than the largest step
    // inside the sound.
    EXPECT_LE(std::abs(sample(0) - sample(last)), largestStep);
    EXPECT_LT(std::abs(sample(0)), 200) << "starts near silence";
}

} // namespace
