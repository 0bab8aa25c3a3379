#pragma once
// A font of fixed metrics for the user-interface tests: every character from
// 33 up advances `advance` pixels, the blank `spaceAdvance`, control
// characters nothing. It measures and fits text by the platform's font rules
// and records what it draws.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "support/RecordingCanvas.h"

namespace UiFakes {

// Fitting (fitText, fitText16) reads characters from the cursor: a blank
// records a break point (the width before it); a line feed ends the piece,
// is consumed and reports one and a half line heights (h + h / 2); when the
// next character would pass the maximum width, the piece ends at the last
// break point (the blank consumed, the width before it answered) or, without
// one, before that character. Widths of whole texts stop at the end or at
// the first line feed. Texts are 8-bit (setUtf8 is ignored).
class FixedFont : public TKAL::Font {
public:
    explicit FixedFont(int advance = 8, int lineHeight = 10, int spaceAdvance = 4);

    void setUtf8(bool) override {}
    int lineHeight() override { return m_line_height; }
    int advance(int code) override;
    int textWidth(const char* text, int length) override;
    int fitText(int maxWidth, const char*& text, int& length, int& height) override;
    // Records a "text" call (rectangle: x, y, width, line height) into the
    // attached canvas, else into `drawn`.
    void drawText(int x, int y, int z, const char* text, uint32_t argb, int length) override;
    int textWidth16(const uint16_t* text, int length) override;
    int fitText16(int maxWidth, const uint16_t*& text, int& length, int& height) override;
    void drawText16(int x, int y, int z, const uint16_t* text, uint32_t argb, int length) override;
    // No glyph lists: 0, with the advance.
    uint32_t glyph(int code, int& advance) override;
    uint32_t glyphUtf8(const char*& text, int& advance) override;

    // Draws go to `canvas` (not owned; null: to `drawn`).
    void attach(RecordingCanvas* canvas) { m_canvas = canvas; }

    std::vector<DrawCall> drawn;

private:
    void recordText(int x, int y, const std::string& text, int width, uint32_t argb);

    int m_advance;
    int m_line_height;
    int m_space_advance;
    RecordingCanvas* m_canvas = nullptr;
};

} // namespace UiFakes
