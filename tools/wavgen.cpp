// Writes the sample sounds as 16-bit mono PCM WAV files at 22050 Hz into a
// folder: "blip.wav" (a short effect), "loop.wav" (one second that repeats
// without a seam) and "music.wav" (a short tune).
//
//   wavgen <folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/WavBytes.h"
#include "tools/WriteBytes.h"

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

using Samples = std::vector<double>;

int16_t toPcm(double v)
{
    const double clamped = v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v;
    return int16_t(std::lround(clamped * 32767.0));
}

std::vector<int16_t> pcm(const Samples& wave)
{
    std::vector<int16_t> out;
    out.reserve(wave.size());
    for (double v : wave)
        out.push_back(toPcm(v));
    return out;
}

// A sine tone of `n` samples whose loudness falls from `amplitude` by
// `decay` per second (0: steady), with 5 ms ramps at both ends against
// clicks.
Samples tone(double hz, size_t n, double amplitude, double decay)
{
    const double ramp = 0.005 * kRate;
    Samples out(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double edge = 1.0;
        if (double(i) < ramp)
            edge = double(i) / ramp;
        else if (double(n - i) < ramp)
            edge = double(n - i) / ramp;
        out[i] = amplitude * edge * std::exp(-decay * t) * std::sin(kTwoPi * hz * t);
    }
    return out;
}

// A falling chirp: the kind of sound a button or a pick-up makes.
Samples blip()
{
    const double seconds = 0.08;
    const size_t n = size_t(seconds * kRate);
    Samples out(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double hz = 1320.0 - 5500.0 * t;
        phase += kTwoPi * hz / kRate;
        const double envelope = std::min(1.0, double(i) / 40.0) * (1.0 - t / seconds);
        out[i] = 0.6 * envelope * std::sin(phase);
    }
    return out;
}

// One second of a low hum whose partials all complete whole cycles, so the
// end meets the start.
Samples loop()
{
    Samples out(kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double slow = 0.75 + 0.25 * std::sin(kTwoPi * 2.0 * t);
        out[i] = slow * (0.30 * std::sin(kTwoPi * 110.0 * t) + 0.15 * std::sin(kTwoPi * 165.0 * t) +
                         0.08 * std::sin(kTwoPi * 330.0 * t));
    }
    return out;
}

// Four bars of an arpeggio over a bass line, eighth notes at 120 beats a
// minute.
Samples music()
{
    const double eighth = 0.25;
    const double melody[] = {523.25, 659.25, 783.99, 1046.5, 783.99, 659.25, 523.25, 659.25,   // C
                             440.00, 523.25, 659.25, 880.00, 659.25, 523.25, 440.00, 523.25,   // Am
                             349.23, 440.00, 523.25, 698.46, 523.25, 440.00, 349.23, 440.00,   // F
                             392.00, 493.88, 587.33, 783.99, 587.33, 493.88, 392.00, 493.88};  // G
    const double bass[] = {130.81, 110.00, 87.31, 98.00};
    const size_t noteLength = size_t(eighth * kRate);
    Samples out(noteLength * (sizeof melody / sizeof melody[0]), 0.0);
    for (size_t k = 0; k < sizeof melody / sizeof melody[0]; ++k) {
        const Samples note = tone(melody[k], noteLength, 0.35, 6.0);
        for (size_t i = 0; i < note.size(); ++i)
            out[k * noteLength + i] += note[i];
    }
    for (size_t bar = 0; bar < 4; ++bar) {
        const Samples low = tone(bass[bar], 8 * noteLength, 0.25, 0.8);
        for (size_t i = 0; i < low.size(); ++i)
            out[bar * 8 * noteLength + i] += low[i];
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wavgen <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        Samples wave;
    } sounds[] = {{"blip.wav", blip()}, {"loop.wav", loop()}, {"music.wav", music()}};
    for (const auto& sound : sounds) {
        const std::string path = folder + "/" + sound.name;
        const std::string wav = pcm16Wav(pcm(sound.wave), kRate, 1);
        if (!writeBytesToFile(path, wav.data(), wav.size())) {
            std::fprintf(stderr, "wavgen: cannot write '%s'\n", path.c_str());
            return 1;
        }
    }
    std::printf("3 sounds written to %s\n", folder.c_str());
    return 0;
}
