#pragma once
// WAV files in memory, for audio tests and for the sound tool (tools/wavgen).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Appends the low `bytes` bytes of v, least significant first.
inline void putLittleEndian(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

// A RIFF chunk: the four-letter id, the declared length, then `body` (which
// may hold more or less than declared).
inline std::string riffChunk(const char* id, uint32_t declared, const std::string& body)
{
    std::string out(id, 4);
    putLittleEndian(out, declared, 4);
    return out + body;
}

// A RIFF/WAVE file holding `chunks` as they stand.
inline std::string riffWave(const std::string& chunks)
{
    std::string out = "RIFF";
    putLittleEndian(out, uint32_t(4 + chunks.size()), 4);
    return out + "WAVE" + chunks;
}

// The "fmt " chunk with its fields as given: the encoding (1 is PCM), the
// channels, the rate, the bytes of one frame and the bits of one sample.
inline std::string formatChunk(uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t blockAlign,
                               uint16_t bits)
{
    std::string fields;
    putLittleEndian(fields, encoding, 2);
    putLittleEndian(fields, channels, 2);
    putLittleEndian(fields, rate, 4);
    putLittleEndian(fields, rate * blockAlign, 4);  // bytes per second
    putLittleEndian(fields, blockAlign, 2);
    putLittleEndian(fields, bits, 2);
    return riffChunk("fmt ", uint32_t(fields.size()), fields);
}

// The "fmt " chunk of PCM frames of `channels` samples of `bits` bits.
inline std::string pcmFormatChunk(uint16_t channels, uint32_t rate, uint16_t bits)
{
    return formatChunk(1, channels, rate, uint16_t(channels * bits / 8), bits);
}

// A 16-bit PCM WAV file of interleaved `samples` (frames of `channels`
// samples) at `rate` Hz. `claimedData`, when not negative, replaces the data
// chunk's size (a file that claims more than it holds).
inline std::string pcm16Wav(const std::vector<int16_t>& samples, uint32_t rate = 22050, uint16_t channels = 1,
                            int64_t claimedData = -1)
{
    std::string data;
    for (int16_t sample : samples)
        putLittleEndian(data, uint16_t(sample), 2);
    const uint32_t claimed = claimedData >= 0 ? uint32_t(claimedData) : uint32_t(data.size());
    // The RIFF length follows the claim too.
    std::string out = "RIFF";
    putLittleEndian(out, 36 + claimed, 4);
    return out + "WAVE" + pcmFormatChunk(channels, rate, 16) + riffChunk("data", claimed, data);
}

// A mono file at 22050 Hz holding `samples` samples of a square wave.
inline std::string squareWaveWav(uint32_t samples, int64_t claimedData = -1)
{
    std::vector<int16_t> wave(samples);
    for (uint32_t i = 0; i < samples; ++i)
        wave[i] = (i / 50) % 2 ? int16_t(0x2000) : int16_t(-0x2000);
    return pcm16Wav(wave, 22050, 1, claimedData);
}

// Named well-formed RIFF/WAVE files that the mixer's music reader frees its
// buffers twice on (a chunk other than "LIST" or "fact" before the format) or
// never returns from (an odd chunk and its pad byte before the sound). The
// first was found by fuzzing: a damaged "fmt " tag, another chunk, then the
// format.
inline std::vector<std::pair<std::string, std::string>> musicReaderTraps()
{
    const std::string format = pcmFormatChunk(1, 22050, 8);
    const std::string data = riffChunk("data", 16, std::string(16, '\x40'));
    const std::string damaged = "fmX " + format.substr(4);
    return {
        {"damaged_tag_before_format.wav", riffWave(damaged + riffChunk("\0IFF", 4, "abcd") + format + data)},
        {"junk_before_format.wav", riffWave(riffChunk("JUNK", 4, "abcd") + format + data)},
        {"odd_chunk_before_sound.wav", riffWave(format + riffChunk("junk", 5, "abcde") + '\0' + data)},
        {"odd_format.wav", riffWave(riffChunk("fmt ", 17, format.substr(8) + '\0') + '\0' + data)},
    };
}

// The input that made the mixer's music reader free its buffers twice: a
// RIFF/WAVE file whose "fmt " tag is damaged, followed by a second RIFF
// header and a whole file.
inline std::string damagedFormatTagWav()
{
    const std::string format = pcmFormatChunk(1, 22050, 8);
    const std::string data = riffChunk("data", 16, std::string(16, '\x40'));
    return riffWave("fmX " + format.substr(4)) + riffWave(format + data);
}

// The input that made the mixer's sample reader copy past its buffer (found
// by fuzzing): a format of 6 channels of 16 bits in frames of 2 bytes, then
// a sound chunk of 15 bytes and its pad byte.
inline std::string framesMismatchWav()
{
    std::string sound;
    for (int i = 0; i < 15; ++i)
        sound.push_back(char(i * 37));
    return riffWave(formatChunk(1, 6, 22050, 2, 16) + riffChunk("data", 15, sound) + '\0');
}
