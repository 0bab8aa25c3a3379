#include "platform/sdl/SoundFileLimits.h"

#include <SDL_mixer.h>

#include <cstring>

#include "foundation/BasicIO.h"
#include "platform/sdl/StreamRWops.h"

namespace {

constexpr int64_t kFormTagBytes = 4;
constexpr int64_t kRiffHeaderBytes = 12;
constexpr int64_t kChunkHeaderBytes = 8;
constexpr int64_t kFormatFieldBytes = 16;

uint32_t littleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

bool readExactly(BasicIO& stream, unsigned char* buffer, int32_t count)
{
    return stream.read(buffer, count) == count;
}

// Reads the fields of a "fmt " chunk whose header was just read; false when
// the stream ends first.
bool readFormat(BasicIO& stream, int64_t length, WaveFacts& facts)
{
    if (length < kFormatFieldBytes)
        return true;  // too short to describe a sound: the mixer refuses it
    unsigned char fields[kFormatFieldBytes];
    if (!readExactly(stream, fields, sizeof fields))
        return false;
    facts.encoding = uint16_t(littleEndian(fields, 2));
    facts.channels = uint16_t(littleEndian(fields + 2, 2));
    facts.rate = littleEndian(fields + 4, 4);
    facts.block_align = uint16_t(littleEndian(fields + 12, 2));
    facts.bits = uint16_t(littleEndian(fields + 14, 2));
    return true;
}

// The walk itself, from `start`, a stream of `end` bytes.
bool walkChunks(BasicIO& stream, int64_t start, int64_t end, WaveFacts& facts)
{
    unsigned char header[kRiffHeaderBytes];
    int64_t position = start + kRiffHeaderBytes;
    if (end - start < kFormTagBytes || !readExactly(stream, header, kFormTagBytes))
        return true;  // not ours to judge: the mixer tells the format
    if (std::memcmp(header, "WAVE", 4) == 0) {
        // The sample reader takes the WAVE form without its RIFF header too.
        position = start + kFormTagBytes;
    } else if (std::memcmp(header, "RIFF", 4) != 0 || end - start < kRiffHeaderBytes ||
               !readExactly(stream, header + kFormTagBytes, kRiffHeaderBytes - kFormTagBytes) ||
               std::memcmp(header + 8, "WAVE", 4) != 0) {
        return true;
    }
    facts.is_wave = true;
    // The RIFF length is not checked: the mixer allocates nothing by it.
    bool format = false;
    bool data = false;
    for (int32_t chunks = 0; !(format && data) && end - position >= kChunkHeaderBytes; ++chunks) {
        if (chunks == kMaxWaveChunks)
            return false;
        if (stream.seek(position, 0) != position || !readExactly(stream, header, kChunkHeaderBytes))
            return false;
        const int64_t length = littleEndian(header + 4, 4);
        const int64_t body = position + kChunkHeaderBytes;
        if (length > kMaxWaveChunkBytes || length > end - body)
            return false;
        if (!format && std::memcmp(header, "fmt ", 4) == 0) {
            format = true;
            if (!readFormat(stream, length, facts))
                return false;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!format)
                return false;
            data = true;
            facts.data_bytes = length;
        } else if (!format && std::memcmp(header, "LIST", 4) != 0 && std::memcmp(header, "fact", 4) != 0) {
            facts.music_reader_trap = true;
        }
        if (!data && (length & 1))
            facts.music_reader_trap = true;
        // Odd lengths are followed by a pad byte.
        position = body + length + (length & 1);
    }
    // The mixer's music reader frees its buffers twice when no format comes
    // before the sound, and never returns when no sound follows the format.
    return format && data;
}

} // namespace

bool waveChunksFit(BasicIO& stream, WaveFacts* facts)
{
    WaveFacts found;
    bool fits = false;
    const int64_t start = stream.tell();
    if (start >= 0) {
        const int64_t end = stream.seek(0, 2);
        fits = end >= start && stream.seek(start, 0) == start && walkChunks(stream, start, end, found);
        // The mixer reads from where the file starts.
        if (stream.seek(start, 0) != start)
            fits = false;
    }
    if (facts)
        *facts = found;
    return fits;
}

int64_t convertedWaveBytes(const WaveFacts& facts, int rate, int frameBytes)
{
    if (!facts.is_wave)
        return 0;
    auto atLeastOne = [](double value) { return value > 1.0 ? value : 1.0; };
    // Computed in floating point: only the magnitude matters, and the
    // product of hostile fields overflows 64 bits.
    const double frames = double(facts.data_bytes) * 8.0 / (atLeastOne(facts.bits) * atLeastOne(facts.channels));
    const double bytes = frames * atLeastOne(rate) / atLeastOne(facts.rate) * atLeastOne(frameBytes);
    return bytes >= double(INT64_MAX) ? INT64_MAX : int64_t(bytes);
}

bool waveFramesFit(const WaveFacts& facts)
{
    if (!facts.is_wave)
        return true;
    if (facts.encoding != kWavePcmEncoding || (facts.bits != 8 && facts.bits != 16) || facts.channels == 0 ||
        facts.channels > kMaxWaveSampleChannels)
        return false;
    const int64_t frameBytes = int64_t(facts.channels) * (facts.bits / 8);
    return facts.block_align == frameBytes && facts.data_bytes % frameBytes == 0;
}

Mix_Chunk* loadCheckedSample(BasicIO& stream)
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    WaveFacts facts;
    if (!Mix_QuerySpec(&rate, &format, &channels) || !waveChunksFit(stream, &facts) || !waveFramesFit(facts))
        return nullptr;
    const int frameBytes = channels * ((format & 0xFF) / 8);
    if (convertedWaveBytes(facts, rate, frameBytes) > kMaxWaveSampleBytes)
        return nullptr;
    SDL_RWops ops;
    bindStreamRWops(ops, stream);
    // 0: the mixer leaves the adapter (and so the stream) to the caller.
    return Mix_LoadWAV_RW(&ops, 0);
}

Mix_Music* loadCheckedMusic(BasicIO& stream, SDL_RWops& ops)
{
    WaveFacts facts;
    if (!waveChunksFit(stream, &facts) || facts.music_reader_trap)
        return nullptr;
    bindStreamRWops(ops, stream);
    // 0: the mixer does not close the adapter.
    return Mix_LoadMUSType_RW(&ops, MUS_NONE, 0);
}
