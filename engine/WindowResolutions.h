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

// Row 0 is "auto" (mode 0 x 0); then the display's modes, at most
// kMaxModes, in its order, labelled "<width>x<height>". Fixed once built.
class WindowResolutions : public StringItemsTable {
public:
    static constexpr int kMaxModes = 60;

    // `display` is asked once, not kept; null means the process's display,
    // and without any display only the "auto" row is there.
    explicit WindowResolutions(TKAL::Display* display = nullptr);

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
    std::vector<TKAL::VideoMode> m_modes;
    std::vector<std::string> m_labels;
};

} // namespace G2
