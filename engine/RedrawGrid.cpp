#include "engine/RedrawGrid.h"

#include <algorithm>

namespace {

int16_t to16(int v)
{
    return static_cast<int16_t>(v);
}

} // namespace

void RedrawGrid::init(int width, int height, int cellWidth, int cellHeight)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_cell_w = cellWidth > 0 ? cellWidth : 1;
    m_cell_h = cellHeight > 0 ? cellHeight : 1;
    m_columns = m_width / m_cell_w;
    m_rows = m_height / m_cell_h;
    m_cells.assign(size_t(m_columns) * size_t(m_rows), 0);
    resetClip();
    m_scan_column = 0;
    m_scan_row = 0;
}

void RedrawGrid::release()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_columns = 0;
    m_rows = 0;
}

void RedrawGrid::setClip(int x, int y, int w, int h)
{
    m_clip = {to16(std::max(x, 0)), to16(std::max(y, 0)), to16(std::min(w, m_width)), to16(std::min(h, m_height))};
}

void RedrawGrid::resetClip()
{
    m_clip = {0, 0, to16(m_width), to16(m_height)};
}

void RedrawGrid::markRect(int x, int y, int w, int h)
{
    const int cx = m_clip.x, cy = m_clip.y, cr = cx + m_clip.w, cb = cy + m_clip.h;
    if (m_columns == 0 || m_rows == 0 || w <= 0 || h <= 0 || x >= cr || y >= cb || x + w <= cx || y + h <= cy)
        return;
    const int first_col = std::max(x, cx) / m_cell_w;
    // The last cell the rectangle touches; rounding the right edge up would
    // also mark the untouched cell beyond it.
    const int last_col = std::min((std::min(x + w, cr) - 1) / m_cell_w, m_columns - 1);
    const int first_row = std::max(y, cy) / m_cell_h;
    const int last_row = std::min((std::min(y + h, cb) - 1) / m_cell_h, m_rows - 1);
    for (int r = first_row; r <= last_row; ++r)
        for (int c = first_col; c <= last_col; ++c)
            m_cells[size_t(r) * size_t(m_columns) + size_t(c)] = 1;
}

void RedrawGrid::markClip()
{
    markRect(m_clip.x, m_clip.y, m_clip.w, m_clip.h);
}

void RedrawGrid::markAll()
{
    std::fill(m_cells.begin(), m_cells.end(), uint8_t(1));
    m_scan_column = 0;
    m_scan_row = 0;
}

void RedrawGrid::clearAll()
{
    std::fill(m_cells.begin(), m_cells.end(), uint8_t(0));
    m_scan_column = 0;
    m_scan_row = 0;
}

uint8_t* RedrawGrid::cells(int* columns, int* rows)
{
    if (columns)
        *columns = m_columns;
    if (rows)
        *rows = m_rows;
    return m_cells.empty() ? nullptr : m_cells.data();
}

int RedrawGrid::findMarked(const uint8_t* row, int from) const
{
    int c = std::max(from, 0);
    while (c < m_columns && !row[c])
        ++c;
    return c;
}

int RedrawGrid::findClear(const uint8_t* row, int from) const
{
    int c = std::max(from, 0);
    while (c < m_columns && row[c])
        ++c;
    return c;
}

bool RedrawGrid::nextRect(TKAL::Rect* out)
{
    while (m_scan_row < m_rows) {
        uint8_t* row = &m_cells[size_t(m_scan_row) * size_t(m_columns)];
        const int a = findMarked(row, m_scan_column);
        if (a == m_columns) {
            ++m_scan_row;
            m_scan_column = 0;
            continue;
        }
        const int i = findClear(row, a);
        int j = m_scan_row + 1;
        while (j < m_rows) {
            const uint8_t* below = &m_cells[size_t(j) * size_t(m_columns)];
            const bool joins = below[a] && (a == 0 || !below[a - 1]) && (i == m_columns || !below[i]) &&
                               findClear(below, a) == i;
            if (!joins)
                break;
            ++j;
        }
        for (int r = m_scan_row; r < j; ++r)
            std::fill_n(&m_cells[size_t(r) * size_t(m_columns) + size_t(a)], i - a, uint8_t(0));
        const int top = m_scan_row;
        if (i == m_columns) {
            ++m_scan_row;
            m_scan_column = 0;
        } else {
            m_scan_column = i;
        }
        if (out)
            *out = {to16(a * m_cell_w), to16(top * m_cell_h), to16(std::min((i - a) * m_cell_w, m_width)),
                    to16(std::min((j - top) * m_cell_h, m_height))};
        return true;
    }
    return false;
}
