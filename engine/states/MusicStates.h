#pragma once
// Machines and the one music stream: "PlayMusic" starts a song of the data
// in place of whatever plays; "PlayingMusic" tests whether music plays.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"
#include "script/State.h"

namespace G2 {

class Song;

// An action state: a transition that tries to enter it halts the music at
// once and starts the song from its beginning (even when it was the one
// playing), then is refused. Without a song nothing happens. Without a
// usable audio device both music services are silent.
class StatePlayMusic : public TollbeckScript::State {
public:
    class Proto;

    StatePlayMusic(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // Copies the song and the loop count. True.
    bool copyFrom(const TollbeckScript::State& other) override;
    // Restarts the song; false.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Not owned (an item of the data); null plays nothing.
    Song* music() const { return m_music; }
    void setMusic(Song* song) { m_music = song; }
    // Handed unchanged to the song's playback; 1 by default.
    int32_t loops() const { return m_loop; }
    void setLoops(int32_t loops) { m_loop = loops; }

private:
    Song* m_music = nullptr;
    int32_t m_loop = 1;
};

// Holds while music plays, or with "negate" while none plays.
class ConditionPlayingMusic : public TollbeckScript::Condition {
public:
    class Proto;

    ConditionPlayingMusic(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    // Copies the negation. True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void setNegate(bool on) { m_negate = on; }

private:
    bool m_negate = false;
};

// "PlayMusic", visible and marked as an action state: "music" (a reference
// to a "Music" item) and "loop".
class StatePlayMusic::Proto : public TollbeckScript::StateProto {
public:
    Proto();
    void declareAttributes() override;
};

// "PlayingMusic": "negate".
class ConditionPlayingMusic::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// The state factory and prototype "PlayMusic" and the condition factory and
// prototype "PlayingMusic"; part of the game's type registration. Later
// calls do nothing.
void registerMusicStates();

} // namespace G2
