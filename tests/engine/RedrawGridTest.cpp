/*
 * Tests the redraw grid. Marked pixel rectangles snap out to whole cells, and marks outside the
 * clip or in partial edge cells are dropped. Draining merges marked cells into rectangles in scan
 * order and clears them, and a released grid ignores marks. Every result is read through nextRect
 * and compared as "x,y,w,h" text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "engine/RedrawGrid.h"

namespace {

using Strings = std::vector<std::string>;

// Takes rectangles until nextRect returns false.
Strings drain(RedrawGrid& grid)
{
    Strings out;
    TKAL::Rect r;
    while (grid.nextRect(&r))
        out.push_back(EngineFakes::rectText(r));
    return out;
}

struct MergeCase {
    const char* name;
    std::vector<TKAL::Rect> marks; // pixel rectangles on a 64 x 64 grid of 16 x 16 cells
    Strings expected;
};

TEST(RedrawGridTest, MergesMarkedCellsIntoRectanglesInScanOrder)
{
    // A 1 x 1 mark at (20,20) rounds out to the cell at (16,16); a zero-width mark and one
    // starting at x = 64, the grid's right edge, mark no cell.
    const std::vector<MergeCase> cases = {
        {"square block", {{16, 16, 32, 32}}, {"16,16,32,32"}},
        {"two runs in a row, left first", {{0, 0, 16, 16}, {32, 0, 32, 16}}, {"0,0,16,16", "32,0,32,16"}},
        {"a wider row below stays apart", {{16, 0, 16, 16}, {16, 16, 32, 16}}, {"16,0,16,16", "16,16,32,16"}},
        {"a row below joined on its left stays apart", {{16, 0, 16, 16}, {0, 16, 32, 16}}, {"16,0,16,16", "0,16,32,16"}},
        {"a one-pixel mark takes only its own cell", {{20, 20, 1, 1}}, {"16,16,16,16"}},
        {"a mark on a cell edge stays in that cell", {{0, 0, 16, 16}}, {"0,0,16,16"}},
        {"everything", {{-10, -10, 100, 100}}, {"0,0,64,64"}},
        {"nothing", {{0, 0, 0, 16}, {64, 0, 10, 10}}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawGrid grid;
        grid.init(64, 64, 16, 16);
        for (const TKAL::Rect& m : c.marks)
            grid.markRect(m.x, m.y, m.w, m.h);
        EXPECT_EQ(drain(grid), c.expected);
        // Draining clears the marks it returns, so a second drain yields nothing.
        EXPECT_EQ(drain(grid), Strings{});
    }
}

TEST(RedrawGridTest, MarksOnlyInsideTheClipAndTheWholeCells)
{
    RedrawGrid grid;
    grid.init(70, 40, 16, 16); // 4 x 2 whole cells; the rest marks nothing
    int columns = 0, rows = 0;
    const uint8_t* cells = grid.cells(&columns, &rows);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 2);

    // The clip is cut to the grid's pixel width: x from -5 to 95 becomes 0 to 70, while rows 16 to
    // 32 stay.
    grid.setClip(-5, 16, 100, 16);
    EXPECT_EQ(EngineFakes::rectText(grid.clip()), "0,16,70,16");
    grid.markRect(0, 0, 16, 16); // above the clip
    grid.markRect(66, 16, 4, 4); // past the last whole column
    // Neither mark set a cell, so the cell array seen through cells still holds no 1.
    EXPECT_EQ(std::count(cells, cells + columns * rows, 1), 0);
    grid.markClip();
    // The clip spans 70 pixels, but only the 4 whole columns (64 pixels) can be marked.
    EXPECT_EQ(drain(grid), Strings{"0,16,64,16"});

    grid.resetClip();
    grid.markAll();
    EXPECT_EQ(drain(grid), Strings{"0,0,64,32"});
    grid.markAll();
    grid.clearAll();
    EXPECT_EQ(drain(grid), Strings{});
}

TEST(RedrawGridTest, FindsRunsWithinARowAndSurvivesRelease)
{
    RedrawGrid grid;
    // Cell sizes of 0 give one column per pixel here, as the 8 columns asserted below show.
    grid.init(8, 1, 0, 0); // one column per pixel, one row
    int columns = 0, rows = 0;
    uint8_t* row = grid.cells(&columns, &rows);
    ASSERT_EQ(columns, 8);
    row[2] = row[3] = row[6] = 1;
    EXPECT_EQ(grid.findMarked(row, 0), 2);
    EXPECT_EQ(grid.findClear(row, 2), 4);
    EXPECT_EQ(grid.findMarked(row, 4), 6);
    // No marked cell from 7 on, so findMarked returns the column count, 8.
    EXPECT_EQ(grid.findMarked(row, 7), 8);
    grid.release();
    EXPECT_EQ(grid.cells(&columns, &rows), nullptr);
    // After release there are no cells, and marking is accepted but has no effect.
    grid.markAll();
    grid.markRect(0, 0, 8, 1);
    EXPECT_EQ(drain(grid), Strings{});
}

} // namespace
