#pragma once
// Dirty-rectangle bookkeeping over the window: a grid of cells that layers
// mark and the renderer drains as merged rectangles.

#include <cstdint>
#include <vector>

#include "platform/Rect.h"

// Cells are whole cell-size squares from the top left; areas past the last
// whole column or row mark no cell. Main thread only.
class RedrawGrid {
public:
    // A cell width below 1 gives one column per pixel; a cell height below 1
    // counts as 1. Every cell cleared, clip over the whole grid.
    void init(int width, int height, int cellWidth, int cellHeight);
    // Frees the cells.
    void release();

    // Negative origins are cut to 0, sizes to the grid's.
    void setClip(int x, int y, int w, int h);
    void resetClip();
    const TKAL::Rect& clip() const { return m_clip; }

    // Marks every cell the rectangle (screen coordinates) touches inside the
    // clip; nothing when it misses the clip.
    void markRect(int x, int y, int w, int h);
    void markClip();
    // Both restart the scan at the first cell.
    void markAll();
    void clearAll();

    // The cell bytes, row after row (non-zero = marked); null when released.
    uint8_t* cells(int* columns, int* rows);
    // First marked (clear) column at or after `from` in a row, or the column
    // count when none.
    int findMarked(const uint8_t* row, int from) const;
    int findClear(const uint8_t* row, int from) const;

    // The next block of marked cells in scan order, merged right and down,
    // its cells cleared; false when the scan has run out of rows.
    bool nextRect(TKAL::Rect* out);

private:
    int m_width = 0;
    int m_height = 0;
    int m_cell_w = 1;
    int m_cell_h = 1;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<uint8_t> m_cells;
    int m_scan_column = 0;
    int m_scan_row = 0;
    TKAL::Rect m_clip{0, 0, 0, 0};
};
