/*
 * Opens the game's mixer once, on first use, and makes it the engine's sound source.
 */
#include "game/GameAudio.h"

#include "platform/AudioDevice.h"
#include "platform/media/SoundChannel.h"

TKAL::Audio* getAudio()
{
    TKAL::initializeAudio();
    static const TKAL::AudioPtr audio =
        TKAL::makeAudio({kGameAudioFrequency, kGameAudioFormat, true, kGameAudioChunkSize});
    return audio.get();
}

void useGameAudio()
{
    G2::setAudioSource(getAudio);
}
