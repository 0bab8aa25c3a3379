#pragma once
// The game's one audio device and how the engine's sound front end finds it.

#include <cstdint>

namespace TKAL {
class Audio;
}

// How the game opens the mixer.
constexpr int kGameAudioFrequency = 22050;
constexpr uint16_t kGameAudioFormat = 0x8010; // signed 16-bit little-endian
constexpr int kGameAudioChunkSize = 1024;

// The process-wide audio object: every call first runs the back end's hook,
// the first one also makes the device (stereo, with the settings above).
// Never null; it lives until exit and is not the caller's.
TKAL::Audio* getAudio();

// Makes getAudio the device the engine's sound channels and music open
// (G2::setAudioSource); part of the game's start.
void useGameAudio();
