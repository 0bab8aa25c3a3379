#pragma once
// "GameState": a state of the global game machine, one per screen of the
// game, with the music, sound and transition that go with it.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "foundation/ValueType.h"
#include "game/GameBound.h"
#include "script/AutomatonProto.h"
#include "script/State.h"

namespace G2 {
class Song;
class Widget;
} // namespace G2

// Entering shows the screen on the game's display layer (the bottom one) and
// sets the music, the effects' mute switch and the transition; leaving a
// state that records play time credits the level being played; a state of
// open levels only ("open_level") refuses to be entered toward a level the
// player has not opened. The screen and the song are items of the data,
// referenced and not owned; the profile is the bound game's. Main thread
// only.
class GameState : public TollbeckScript::State, public GameBound {
public:
    class Proto;

    // Loops once, no fade-out, not muted, no effect (15 frames when one is
    // chosen), no play time counted.
    GameState(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // With "open_level": false while the level the next level screen plays
    // (levelToPlayNext) is one the player has not opened, and the machine
    // tries the next transition of the state it leaves. Otherwise true.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Mute switch, music, SILVER_KEYS back to 0, transition effect, then the
    // screen (its layer passes `condition` on as the activation argument);
    // without a screen the engine stops after this frame (exit code 304).
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    // Saves the profile when its own values (the settings) changed. With
    // "record_test" the frame's LEVEL_TIME is added to the play time of the
    // level being played and of the current player; nothing when no level
    // was ever played or the game has no user profile.
    void leave(TollbeckScript::State* to, TollbeckScript::Condition* condition) override;

    // The screen shown while the state is current; null stops the game.
    G2::Widget* screen() const { return m_screen; }
    void setScreen(G2::Widget* screen) { m_screen = screen; }
    G2::Song* music() const { return m_music; }
    void setMusic(G2::Song* song) { m_music = song; }
    int32_t loopMusic() const { return m_loop_music; }
    void setLoopMusic(int32_t loops) { m_loop_music = loops; }
    // Fade-out in ms; with a song, nonzero restarts it on entry.
    int32_t stopMusic() const { return m_stop_music; }
    void setStopMusic(int32_t ms) { m_stop_music = ms; }
    bool muteAudio() const { return m_mute_audio; }
    void setMuteAudio(bool mute) { m_mute_audio = mute; }
    // 0 none, else 1 + the display's effect number.
    int32_t effectIndex() const { return m_effect_index; }
    void setEffectIndex(int32_t index) { m_effect_index = index; }
    uint32_t effectDuration() const { return m_effect_duration; }
    void setEffectDuration(uint32_t frames) { m_effect_duration = frames; }
    bool recordTest() const { return m_record_test != 0; }
    void setRecordTest(bool on) { m_record_test = on ? 1 : 0; }
    // "open_level": the state leads only to levels the player has opened.
    bool opensOnlyOpenLevels() const { return m_open_level != 0; }
    void setOpensOnlyOpenLevels(bool on) { m_open_level = on ? 1 : 0; }

private:
    G2::Widget* m_screen = nullptr;
    G2::Song* m_music = nullptr;
    int32_t m_loop_music = 1;
    int32_t m_stop_music = 0;
    bool m_mute_audio = false;
    int32_t m_effect_index = 0;
    uint32_t m_effect_duration = 15;
    int32_t m_record_test = 0;
    int32_t m_open_level = 0;
};

// "GameState", offered to editors. Each creation rebuilds the options of
// "effect" from the display of the game's layer: "--" = 0, then its
// transition effects numbered from 1.
class GameState::Proto : public TollbeckScript::StateProto {
public:
    Proto();

    // "screen", "music", "stop_music", "loop_music", "mute_audio",
    // "record_test", "effect", "effect_duration", "open_level".
    void declareAttributes() override;
    // A state of the parent item's machine, attached to the item; the item
    // is kept (true) even when its parent has no machine that takes it.
    bool create(TollbeckScript::Item& item) override;

    // Effects of a display beyond this many are not offered.
    static constexpr int kMaxEffects = 30;
    // The "effect" options as last rebuilt, ended by a null name.
    static const EnumEntry* effectOptions();
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The row of "GameState", which only the game machine admits, with the
// prototype above; script/MachineTypes.h.
TollbeckScript::MachineTypeRows gameStateRows();
