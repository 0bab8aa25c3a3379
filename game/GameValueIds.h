#pragma once
// Ids of the game's integer values that the game's own classes read or write
// through the current values table (currentValues()).

#include <cstdint>

enum GameIntValue : int32_t {
    GAME_VALUE_LEVEL_TIME = 2,  // tenths of a second since the level started
    GAME_VALUE_SILVER_KEYS = 3, // silver keys taken on the current screen
};
