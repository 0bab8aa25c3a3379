// The game's audio device as the sound front end finds it.

#include "game/GameAudio.h"

#include <gtest/gtest.h>

#include "platform/media/SoundChannel.h"
#include "platform/sdl/SDL_Audio.h"

TEST(GameAudio, OneMixerIsOpenedWithTheGamesSettingsAndHandedToTheSoundChannels)
{
    TKAL::Audio* audio = getAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(getAudio(), audio);
    auto* sdl = static_cast<SDL_Audio*>(audio);
    EXPECT_EQ(sdl->frequency(), 22050);
    EXPECT_EQ(sdl->format(), 0x8010);
    EXPECT_EQ(sdl->outputChannels(), 2);
    EXPECT_EQ(sdl->chunkSize(), 1024);

    G2::resetAudioFrontEnd();
    useGameAudio();
    G2::openAudio();
    EXPECT_EQ(G2::g_audio, audio);
    G2::setAudioSource(nullptr);
    G2::resetAudioFrontEnd();
    // The mixer's thread must not outlive the test process's libraries.
    audio->close();
}
