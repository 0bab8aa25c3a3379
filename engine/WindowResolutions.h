#pragma once
// The display's video modes as a list table for a settings screen.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ListTables.h"
#include "platform/Rect.h"

namespace TKAL {
class Display;
}

namespace G2 {

// Row 0 is "auto" (mode 0 x 0); then the display's modes that the game can
// show, of at most kMaxModes, in its order, labelled "<width>x<height>".
// Rows change only through keepOnly.
class WindowResolutions : public StringItemsTable {
public:
    static constexpr int kMaxModes = 60;
    // Whether the game can show a window of that size.
    using SizeTest = bool (*)(int32_t width, int32_t height);

    // `display` is asked once, not kept; null means the process's display,
    // and without any display only the "auto" row is there. A mode that
    // `shows` refuses gets no row; without a test every mode does.
    explicit WindowResolutions(TKAL::Display* display = nullptr, SizeTest shows = nullptr);

    // Drops the rows, "auto" kept, whose size `shows` refuses; the rows
    // after them move up. Before a list shows the table.
    void keepOnly(SizeTest shows);
    // Drops the rows, "auto" kept, wider than `width` or higher than
    // `height` (a window that would not fit the desktop); as keepOnly.
    void keepWithin(int32_t width, int32_t height);

    int32_t count() const override;

    // The row's mode; the "auto" row's for a row out of range.
    const TKAL::VideoMode& modeAt(int32_t row) const;
    // height << 16 | width of the row; 0 out of range.
    uint32_t packedAt(int32_t row) const;
    // The first row of that packed size; 0 ("auto") when none has it.
    int32_t indexOfPacked(uint32_t packed) const;

protected:
    const char* itemString(int32_t i) const override;

private:
    // Drops the rows but "auto" for which `drop(mode)` holds, in order.
    template <class Drop> void dropRows(Drop drop);

    std::vector<TKAL::VideoMode> m_modes;
    std::vector<std::string> m_labels;
};

} // namespace G2
