#pragma once
// Machines and the one music stream: "PlayMusic" starts a song of the data
// in place of whatever plays; "PlayingMusic" tests whether music plays.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/WithSettings.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

class Song;

// An action state: a transition that tries to enter it halts the music at
// once and starts the song from its beginning (even when it was the one
// playing), then is refused. Without a song nothing happens. Without a
// usable audio device both music services are silent. Copies take the song
// and the loop count.
struct PlayMusicSettings {
    Song* m_music = nullptr; // not owned: an item of the data; null plays nothing
    int32_t m_loop = 1;      // handed unchanged to the song's playback
};

class StatePlayMusic
    : public TollbeckScript::WithSettings<StatePlayMusic, TollbeckScript::State, PlayMusicSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Restarts the song; false.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    Song* music() const { return m_music; }
    void setMusic(Song* song) { m_music = song; }
    int32_t loops() const { return m_loop; }
    void setLoops(int32_t loops) { m_loop = loops; }
};

// Holds while music plays, or with "negate" while none plays. Copies take
// the negation.
struct PlayingMusicSettings {
    bool m_negate = false;
};

class ConditionPlayingMusic
    : public TollbeckScript::WithSettings<ConditionPlayingMusic, TollbeckScript::Condition, PlayingMusicSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void setNegate(bool on) { m_negate = on; }
};

// The rows of "PlayMusic" (marked as an action state: "music", a reference
// to a "Music" item, and "loop") and "PlayingMusic" ("negate")
// (script/MachineTypes.h).
TollbeckScript::MachineTypeRows musicStateRows();
// Registers the rows, once.
void registerMusicStates();

} // namespace G2
