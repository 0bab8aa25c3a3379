#pragma once
// A game nobody can see. Without a display it can reach (DISPLAY unset, or
// naming no server that answers), SDL falls back to a video driver that
// draws where no one looks, and the game would play on unseen, holding the
// player's folder, until killed.

#include <string>

// Why the SDL video driver `driver` shows the game to no one, for a person;
// "" when it shows the game, or when the player chose it (`asked`, the
// SDL_VIDEODRIVER variable, set and not empty). `display` and `wayland` are
// DISPLAY and WAYLAND_DISPLAY, null when unset. Keeps none of them.
std::string unseenDisplayReason(const char* driver, const char* asked, const char* display, const char* wayland);
