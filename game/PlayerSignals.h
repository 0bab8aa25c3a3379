#pragma once
// What the game signals about players do: select a player, reset one, and
// choose the language.

#include <cstdint>

class PlayerProgress;
class PlayerSettings;

// Takes the player signals a widget sent. The progress and the settings must
// outlive it. Main thread only.
class PlayerSignals {
public:
    PlayerSignals(PlayerProgress& progress, PlayerSettings& settings) : m_progress(progress), m_settings(settings) {}

    // PLAYER_SELECT (selectSlot of the widget's group), PLAYER_RESET and
    // LANG_SELECT (the last two letters of the widget item's name, when it
    // has more than two). Only messages whose data is a widget are taken;
    // always 0.
    int onMessage(int32_t id, void* data);

private:
    PlayerProgress& m_progress;
    PlayerSettings& m_settings;
};
