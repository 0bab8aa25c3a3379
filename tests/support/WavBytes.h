#pragma once
// In-memory sound files for audio tests.

#include <cstdint>
#include <string>

// A 16-bit mono PCM WAV file at 22050 Hz holding `samples` samples of a
// square wave. `claimedData`, when not negative, replaces the data chunk's
// size (a file that claims more than it holds).
inline std::string squareWaveWav(uint32_t samples, int64_t claimedData = -1)
{
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    const uint32_t dataBytes = samples * 2;
    const uint32_t claimed = claimedData >= 0 ? uint32_t(claimedData) : dataBytes;
    out += "RIFF";
    put(36 + claimed, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);          // PCM
    put(1, 2);          // mono
    put(22050, 4);      // rate
    put(22050 * 2, 4);  // bytes per second
    put(2, 2);          // block align
    put(16, 2);         // bits
    out += "data";
    put(claimed, 4);
    for (uint32_t i = 0; i < samples; ++i)
        put((i / 50) % 2 ? 0x2000 : 0xE000, 2);
    return out;
}
