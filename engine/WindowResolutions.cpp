/*
 * Lists the display's video modes as string rows for a settings list. The constructor fills
 * parallel vectors of modes and labels behind a fixed "auto" row. keepOnly and keepWithin compact
 * both vectors through dropRows, and the accessors map row indices, or a packed height-and-width
 * word, back to modes and labels. Any out-of-range index falls back to row 0.
 */
#include "engine/WindowResolutions.h"

#include <cstdio>
#include <utility>

#include "platform/Display.h"
#include "platform/gl/GL_Display.h"

namespace G2 {

namespace {

uint32_t packed(const TKAL::VideoMode& mode)
{
    // Packs the low 16 bits of each side, for example 1920x1080 gives 1080 << 16 | 1920 =
    // 0x04380780. The "auto" row packs to 0.
    return uint32_t(uint16_t(mode.height)) << 16 | uint16_t(mode.width);
}

} // namespace

WindowResolutions::WindowResolutions(TKAL::Display* display, SizeTest shows)
{
    m_modes.push_back({0, 0, 0});
    m_labels.emplace_back("auto");
    TKAL::Display* d = display ? display : currentGLDisplay();
    if (!d)
        return;
    TKAL::VideoMode modes[kMaxModes];
    const int n = d->listModes(modes, kMaxModes);
    // The loop also stops at kMaxModes, so a larger count returned by listModes cannot overrun the
    // array.
    for (int i = 0; i < n && i < kMaxModes; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "%ux%u", unsigned(uint16_t(modes[i].width)),
                      unsigned(uint16_t(modes[i].height)));
        m_modes.push_back(modes[i]);
        m_labels.emplace_back(label);
    }
    if (shows)
        keepOnly(shows);
}

template <class Drop> void WindowResolutions::dropRows(Drop drop)
{
    // Compaction starts at row 1, so "auto" is never tested. Dropping B from auto,A,B,C moves C to
    // row 2 and resizes both vectors to 3, which keeps modes and labels paired.
    size_t kept = 1;
    for (size_t row = 1; row < m_modes.size(); ++row) {
        if (drop(m_modes[row]))
            continue;
        if (kept != row) {
            m_modes[kept] = m_modes[row];
            m_labels[kept] = std::move(m_labels[row]);
        }
        ++kept;
    }
    m_modes.resize(kept);
    m_labels.resize(kept);
}

void WindowResolutions::keepOnly(SizeTest shows)
{
    dropRows([shows](const TKAL::VideoMode& mode) { return !shows(mode.width, mode.height); });
}

void WindowResolutions::keepWithin(int32_t width, int32_t height)
{
    // Read as the labels read them.
    dropRows([=](const TKAL::VideoMode& mode) {
        // The sides are compared as 16-bit unsigned values, matching the values printed in the
        // labels.
        return uint16_t(mode.width) > width || uint16_t(mode.height) > height;
    });
}

int32_t WindowResolutions::count() const
{
    return int32_t(m_modes.size());
}

const TKAL::VideoMode& WindowResolutions::modeAt(int32_t row) const
{
    return row >= 0 && row < count() ? m_modes[size_t(row)] : m_modes[0];
}

uint32_t WindowResolutions::packedAt(int32_t row) const
{
    return row >= 0 && row < count() ? packed(m_modes[size_t(row)]) : 0;
}

int32_t WindowResolutions::indexOfPacked(uint32_t size) const
{
    for (int32_t row = 0; row < count(); ++row)
        if (packed(m_modes[size_t(row)]) == size)
            return row;
    // Row 0 also covers a packed size of 0, since "auto" packs to 0.
    return 0;
}

const char* WindowResolutions::itemString(int32_t i) const
{
    return i >= 0 && i < count() ? m_labels[size_t(i)].c_str() : "";
}

} // namespace G2
