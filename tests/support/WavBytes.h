#pragma once
// WAV files in memory, for audio tests and for the sound tool (tools/wavgen).

#include <cstdint>
#include <string>
#include <vector>

// A 16-bit PCM WAV file of interleaved `samples` (frames of `channels`
// samples) at `rate` Hz. `claimedData`, when not negative, replaces the data
// chunk's size (a file that claims more than it holds).
inline std::string pcm16Wav(const std::vector<int16_t>& samples, uint32_t rate = 22050, uint16_t channels = 1,
                            int64_t claimedData = -1)
{
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    const uint32_t claimed = claimedData >= 0 ? uint32_t(claimedData) : dataBytes;
    const uint16_t blockAlign = uint16_t(channels * 2);
    out += "RIFF";
    put(36 + claimed, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * blockAlign, 4);  // bytes per second
    put(blockAlign, 2);
    put(16, 2);  // bits
    out += "data";
    put(claimed, 4);
    for (int16_t sample : samples)
        put(uint16_t(sample), 2);
    return out;
}

// A mono file at 22050 Hz holding `samples` samples of a square wave.
inline std::string squareWaveWav(uint32_t samples, int64_t claimedData = -1)
{
    std::vector<int16_t> wave(samples);
    for (uint32_t i = 0; i < samples; ++i)
        wave[i] = (i / 50) % 2 ? int16_t(0x2000) : int16_t(-0x2000);
    return pcm16Wav(wave, 22050, 1, claimedData);
}
