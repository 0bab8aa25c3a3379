#pragma once
// Process-wide values kept with the physics world, which the game-values
// table answers: the level time, the end of a demo's playback and the jump
// charge. Main thread only.

#include <cstdint>

// LEVEL_TIME: tenths of a second of real time since the level started, its
// pauses included; written by the world at the end of each of its updates,
// so it stands while the world is paused.
uint32_t levelTime();
void setLevelTime(uint32_t tenths);

// DEMO_PLAYED: set when a demo's playback ends; cleared by the start of a
// recordable level and when the values table reads it.
bool demoPlayed();
void setDemoPlayed(bool played);

// JUMP_FORCE: the charge of the jump being prepared; 0 at every level start.
int32_t jumpForce();
void setJumpForce(int32_t force);
