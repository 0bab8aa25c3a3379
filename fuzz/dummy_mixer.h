// The mixer on the dummy audio driver, for targets that decode sounds.
#pragma once

#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/sdl/SDL_Audio.h"

// Opens the device once per process and closes it at exit, as the game does
// before it returns. The SDL 1.2 layer unloads SDL 2 in its library
// destructor, and a device left open keeps an audio thread that calls
// through the unloaded functions (a crash after the run has ended).
inline void openDummyMixer()
{
    static const bool opened = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        static SDL_Audio audio(22050, AUDIO_S16LSB, true, 1024);
        // Handlers registered now run before the libraries' destructors.
        std::atexit([] { audio.close(); });
        return true;
    }();
    (void)opened;
}
