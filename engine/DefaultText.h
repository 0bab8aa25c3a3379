#pragma once
// The engine's default text: the font and colour that overlays and plain
// labels use when nothing else is chosen.

#include <cstdint>

namespace TKAL {
class Canvas;
class Font;
} // namespace TKAL

namespace G2 {

// `font` is kept, not owned (null for none); the user interface installs
// its own once its fonts are loaded.
void setDefaultFont(TKAL::Font* font, uint32_t argb);
TKAL::Font* defaultFont();
// The colour set with the font (opaque white until then); new labels and
// text cells copy it.
uint32_t defaultTextColor();

// Draws 8-bit text at (x, y) of the begun canvas; nothing without a font.
void drawDefaultText(TKAL::Canvas* canvas, int x, int y, const char* text);

} // namespace G2
