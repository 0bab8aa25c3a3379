#pragma once
// Sound files from outside (packages, player data) checked before the mixer
// reads them. The mixer allocates what a RIFF/WAVE chunk declares before it
// reads the chunk, and a sample's whole converted size from the rate its
// header declares, so a file of a few hundred bytes could make it ask for
// gigabytes.

#include <cstdint>

class BasicIO;
struct Mix_Chunk;
struct _Mix_Music;
struct SDL_RWops;

// The largest chunk a RIFF/WAVE file may declare.
constexpr int64_t kMaxWaveChunkBytes = int64_t(256) << 20;
// The most chunks a RIFF/WAVE file may hold up to its format and data.
constexpr int32_t kMaxWaveChunks = 10000;
// The most bytes a RIFF/WAVE sample may take once converted to the device's
// output format (64 MiB: over six minutes at 22050 Hz, 16-bit stereo).
constexpr int64_t kMaxWaveSampleBytes = int64_t(64) << 20;
// The most channels a RIFF/WAVE sample may have. The mixer's converter
// takes more, but it copies past its buffer for some counts (3, 5, 6, 7)
// and mixes others wrongly; mono and stereo are what it converts right.
constexpr uint16_t kMaxWaveSampleChannels = 2;
// The format code of plain PCM frames, the only encoding a sample may have.
constexpr uint16_t kWavePcmEncoding = 1;

// What the walk over a RIFF/WAVE file read of its "fmt " and "data" chunks;
// zero for what it did not find.
struct WaveFacts {
    bool is_wave = false;
    uint16_t encoding = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    // The bytes of one frame, as the format declares them.
    uint16_t block_align = 0;
    uint16_t bits = 0;
    int64_t data_bytes = 0;
    // A chunk other than "LIST" or "fact" before the format, or one of odd
    // length before the sound. The mixer's music reader frees its buffers
    // twice on the first and, reading no pad byte, loses its way on the
    // second; its sample reader takes both.
    bool music_reader_trap = false;
};

// Walks the chunk headers of a RIFF/WAVE file (told by its first 12 bytes,
// or by a first "WAVE" without the RIFF header, which the mixer's sample
// reader takes too) from the stream's position up to its first "fmt " and
// "data" chunks, the chunks the mixer reads. False when the file lacks
// either or holds its sound before its format (the mixer's music reader
// mishandles both), when a chunk up to the sound declares more than
// kMaxWaveChunkBytes or more than the stream holds after its header, when
// more than kMaxWaveChunks come before the sound, or when the stream cannot
// tell its position or seek. True for any other stream, whatever its format.
// The stream is left where it was; `facts`, when given, is filled.
bool waveChunksFit(BasicIO& stream, WaveFacts* facts = nullptr);

// An upper bound of the bytes the sample of `facts` takes once converted to
// frames of `frameBytes` bytes at `rate` Hz; 0 when `facts` is no RIFF/WAVE
// file. A format field of 0 counts as 1.
int64_t convertedWaveBytes(const WaveFacts& facts, int rate, int frameBytes);

// Whether the mixer's sample reader takes the sound of `facts` as it is:
// true for a stream that is no RIFF/WAVE file; else PCM samples of 8 or 16
// bits, one or two channels, frames of channels times bytes per sample and
// a sound chunk of whole frames. The mixer copies past its buffer when the
// frames and the sound disagree.
bool waveFramesFit(const WaveFacts& facts);

// The mixer's sample decoded from `stream`, which must seek and stays the
// caller's; null when the limits above (the converted size measured at the
// open device's format, the frames) or the mixer refuse it.
Mix_Chunk* loadCheckedSample(BasicIO& stream);

// The mixer's music read through `ops`, which this binds to `stream`; both
// stay the caller's and must outlive the music. Null when the chunk limits
// above or the mixer refuse it, or when its chunks set a music reader trap.
_Mix_Music* loadCheckedMusic(BasicIO& stream, SDL_RWops& ops);
