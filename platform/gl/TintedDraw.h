#pragma once

#include <cstdint>

// Tinted drawing, the colour rule of every textured draw: with tint argb
// and background rgb, colour = background x (1 - texel) + tint x texel and
// alpha = tint alpha x texel alpha. Tint 0xFFFFFFFF over background 0 shows
// a texture unchanged; alpha-only textures take the background colour.
void applyTint(uint32_t argb, uint32_t background);
// applyTint, then calls list (0 draws nothing).
void drawTintedList(uint32_t list, uint32_t argb, uint32_t background);
// Fills the rectangle in argb with texturing off (on again afterwards). The
// translation stays inside its own matrix push, so consecutive fills do not
// add up their offsets.
void fillFlatRect(int x, int y, int w, int h, uint32_t argb);
