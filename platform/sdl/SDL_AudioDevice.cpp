#include "platform/AudioDevice.h"

#include "platform/sdl/SDL_Audio.h"

namespace TKAL {

// makeAudio below is the only maker of the objects this deletes.
void AudioDeleter::operator()(Audio* audio) const
{
    delete static_cast<SDL_Audio*>(audio);
}

void initializeAudio()
{
    SDL_Audio::initialize();
}

AudioPtr makeAudio(const AudioSpec& spec)
{
    return AudioPtr(new SDL_Audio(spec.frequency, spec.format, spec.stereo, spec.chunkSize));
}

} // namespace TKAL
