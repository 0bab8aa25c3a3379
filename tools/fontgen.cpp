// Writes the sample bitmap font from the glyph bitmaps below: "<name>.png",
// an RGBA atlas of white glyphs whose coverage is in the alpha channel, and
// "<name>.fm4", the metric that places each glyph in it. Covers ASCII 32 to
// 126 and the Latin-1 letters Spanish needs (á é í ó ú ñ ü, their capitals,
// ¿ and ¡).
//
//   fontgen [--scale N] <folder> [name]      (name "font", scale 2)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FontMetricBytes.h"
#include "tests/support/PngWriter.h"
#include "tools/WriteBytes.h"

namespace {

// A glyph is a cell of kCellRows rows: two rows for the accents of capitals,
// seven for the body (capitals and digits fill them; lowercase letters start
// at body row 2, their accents sit in body rows 0 and 1) and two for
// descenders. Each glyph is followed by one empty column.
constexpr int kAccentRows = 2;
constexpr int kBodyRows = 7;
constexpr int kCellRows = kAccentRows + kBodyRows + 2;

struct BaseGlyph {
    int code;
    // Rows top down, '#' set and '.' clear, separated by '|': the seven body
    // rows, or nine with the descender rows.
    const char* rows;
};

// Codes above 255 are only parts of other glyphs (0x131, the dotless i).
const BaseGlyph kBaseGlyphs[] = {
    {' ', "...|...|...|...|...|...|..."},
    {'!', "#|#|#|#|#|.|#"},
    {'"', "#.#|#.#|...|...|...|...|..."},
    {'#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
    {'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
    {'%', "##...|##..#|...#.|..#..|.#...|#..##|...##"},
    {'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'\'', "#|#|.|.|.|.|."},
    {'(', "..#|.#.|#..|#..|#..|.#.|..#"},
    {')', "#..|.#.|..#|..#|..#|.#.|#.."},
    {'*', ".....|..#..|#.#.#|.###.|#.#.#|..#..|....."},
    {'+', ".....|..#..|..#..|#####|..#..|..#..|....."},
    {',', "..|..|..|..|..|.#|.#|#.|.."},
    {'-', "....|....|....|####|....|....|...."},
    {'.', ".|.|.|.|.|.|#"},
    {'/', ".....|....#|...#.|..#..|.#...|#....|....."},
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', "#####|...#.|..#..|...#.|....#|#...#|.###."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', "..##.|.#...|#....|####.|#...#|#...#|.###."},
    {'7', "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', ".###.|#...#|#...#|.####|....#|...#.|.##.."},
    {':', ".|#|.|.|.|#|."},
    {';', "..|.#|..|..|..|.#|.#|#.|.."},
    {'<', "...#|..#.|.#..|#...|.#..|..#.|...#"},
    {'=', ".....|.....|#####|.....|#####|.....|....."},
    {'>', "#...|.#..|..#.|...#|..#.|.#..|#..."},
    {'?', ".###.|#...#|....#|...#.|..#..|.....|..#.."},
    {'@', ".###.|#...#|....#|.##.#|#.#.#|#.#.#|.###."},
    {'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', "###..|#..#.|#...#|#...#|#...#|#..#.|###.."},
    {'E', "#####|#....|#....|####.|#....|#....|#####"},
    {'F', "#####|#....|#....|####.|#....|#....|#...."},
    {'G', ".###.|#...#|#....|#.###|#...#|#...#|.####"},
    {'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', "..###|...#.|...#.|...#.|...#.|#..#.|.##.."},
    {'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#....|#....|#####"},
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#"},
    {'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', ".####|#....|#....|.###.|....#|....#|####."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."},
    {'W', "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#."},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'[', "###|#..|#..|#..|#..|#..|###"},
    {'\\', ".....|#....|.#...|..#..|...#.|....#|....."},
    {']', "###|..#|..#|..#|..#|..#|###"},
    {'^', "..#..|.#.#.|#...#|.....|.....|.....|....."},
    {'_', ".....|.....|.....|.....|.....|.....|.....|#####|....."},
    {'`', "#.|.#|..|..|..|..|.."},
    {'a', ".....|.....|.###.|....#|.####|#...#|.####"},
    {'b', "#....|#....|#.##.|##..#|#...#|#...#|####."},
    {'c', ".....|.....|.###.|#....|#....|#...#|.###."},
    {'d', "....#|....#|.##.#|#..##|#...#|#...#|.####"},
    {'e', ".....|.....|.###.|#...#|#####|#....|.###."},
    {'f', ".##.|#..#|#...|###.|#...|#...|#..."},
    {'g', ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###."},
    {'h', "#....|#....|#.##.|##..#|#...#|#...#|#...#"},
    {'i', ".#.|...|##.|.#.|.#.|.#.|###"},
    {'j', "...#|....|..##|...#|...#|...#|...#|#..#|.##."},
    {'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', "##.|.#.|.#.|.#.|.#.|.#.|###"},
    {'m', ".....|.....|##.#.|#.#.#|#.#.#|#...#|#...#"},
    {'n', ".....|.....|#.##.|##..#|#...#|#...#|#...#"},
    {'o', ".....|.....|.###.|#...#|#...#|#...#|.###."},
    {'p', ".....|.....|####.|#...#|#...#|#...#|####.|#....|#...."},
    {'q', ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#"},
    {'r', ".....|.....|#.##.|##..#|#....|#....|#...."},
    {'s', ".....|.....|.####|#....|.###.|....#|####."},
    {'t', ".#..|.#..|####|.#..|.#..|.#.#|..#."},
    {'u', ".....|.....|#...#|#...#|#...#|#..##|.##.#"},
    {'v', ".....|.....|#...#|#...#|#...#|.#.#.|..#.."},
    {'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {'y', ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###."},
    {'z', ".....|.....|#####|...#.|..#..|.#...|#####"},
    {'{', "..#|.#.|.#.|#..|.#.|.#.|..#"},
    {'|', "#|#|#|#|#|#|#"},
    {'}', "#..|.#.|.#.|..#|.#.|.#.|#.."},
    {'~', ".....|.....|.#...|#.#.#|...#.|.....|....."},
    {0x131, "...|...|##.|.#.|.#.|.#.|###"},
};

// Two-row marks, centred over their letter.
const char* const kAcute = "..#|.#.";
const char* const kTilde = ".##.#|#..#.";
const char* const kDiaeresis = "...|#.#";

// A letter and its mark: lowercase marks go in the letter's own top body
// rows, capital ones in the accent rows above it.
struct AccentedGlyph {
    int code;
    int base;
    const char* mark;
};

const AccentedGlyph kAccentedGlyphs[] = {
    {0xE1, 'a', kAcute},     {0xE9, 'e', kAcute},     {0xED, 0x131, kAcute}, {0xF3, 'o', kAcute},
    {0xFA, 'u', kAcute},     {0xF1, 'n', kTilde},     {0xFC, 'u', kDiaeresis},
    {0xC1, 'A', kAcute},     {0xC9, 'E', kAcute},     {0xCD, 'I', kAcute},   {0xD3, 'O', kAcute},
    {0xDA, 'U', kAcute},     {0xD1, 'N', kTilde},     {0xDC, 'U', kDiaeresis},
};

// The opening marks are their closing ones turned half round.
const struct {
    int code;
    int base;
} kTurnedGlyphs[] = {{0xBF, '?'}, {0xA1, '!'}};

using Rows = std::vector<std::string>;

Rows splitRows(const char* text)
{
    Rows rows(1);
    for (const char* c = text; *c; ++c) {
        if (*c == '|')
            rows.emplace_back();
        else
            rows.back() += *c;
    }
    return rows;
}

// The full cell of a base glyph, or empty rows when its table entry is
// malformed (rows of different widths, or neither 7 nor 9 of them).
Rows cellOf(const char* text)
{
    const Rows body = splitRows(text);
    if (body.size() != size_t(kBodyRows) && body.size() != size_t(kBodyRows + 2))
        return Rows();
    for (const std::string& row : body)
        if (row.size() != body[0].size() || row.find_first_not_of(".#") != std::string::npos)
            return Rows();
    Rows cell(kCellRows, std::string(body[0].size(), '.'));
    for (size_t r = 0; r < body.size(); ++r)
        cell[kAccentRows + r] = body[r];
    return cell;
}

void putMark(Rows& cell, const char* mark, int top)
{
    const Rows rows = splitRows(mark);
    const int left = (int(cell[0].size()) - int(rows[0].size())) / 2;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == '#' && left + int(c) >= 0 && left + c < cell[0].size())
                cell[size_t(top) + r][size_t(left) + c] = '#';
}

// Every glyph of the font by code, each a kCellRows-row cell; empty when the
// table is broken.
std::map<int, Rows> buildGlyphs()
{
    std::map<int, Rows> glyphs;
    for (const BaseGlyph& base : kBaseGlyphs) {
        Rows cell = cellOf(base.rows);
        if (cell.empty()) {
            std::fprintf(stderr, "fontgen: the bitmap of code %d is malformed\n", base.code);
            return {};
        }
        glyphs[base.code] = cell;
    }
    for (const AccentedGlyph& accented : kAccentedGlyphs) {
        Rows cell = glyphs.at(accented.base);
        const bool capital = accented.base >= 'A' && accented.base <= 'Z';
        putMark(cell, accented.mark, capital ? 0 : kAccentRows);
        glyphs[accented.code] = cell;
    }
    for (const auto& turned : kTurnedGlyphs) {
        const Rows& base = glyphs.at(turned.base);
        Rows cell = base;
        for (int r = 0; r < kBodyRows; ++r)
            cell[size_t(kAccentRows + r)] =
                std::string(base[size_t(kAccentRows + kBodyRows - 1 - r)].rbegin(),
                            base[size_t(kAccentRows + kBodyRows - 1 - r)].rend());
        glyphs[turned.code] = cell;
    }
    return glyphs;
}

int usage()
{
    std::fprintf(stderr, "usage: fontgen [--scale N] <folder> [name]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int scale = 2;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 8)
                return usage();
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (args.empty() || args.size() > 2)
        return usage();
    const std::string base = args[0] + "/" + (args.size() == 2 ? args[1] : "font");

    const std::map<int, Rows> glyphs = buildGlyphs();
    if (glyphs.empty())
        return 1;

    // Cells go left to right in rows of the atlas, two clear pixels apart so
    // that filtering never reaches a neighbour.
    constexpr int kAtlasWidth = 256;
    constexpr int kGap = 2;
    const int cellHeight = kCellRows * scale;
    struct Placed {
        int code, x, y, w;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap;
    for (const auto& glyph : glyphs) {
        if (glyph.first > 255)
            continue;
        const int w = (int(glyph.second[0].size()) + 1) * scale;
        if (x + w + kGap > kAtlasWidth) {
            x = kGap;
            y += cellHeight + kGap;
        }
        placed.push_back({glyph.first, x, y, w});
        x += w + kGap;
    }
    // As tall as its rows, not the next power of two: every pixel of the
    // sheet is decoded and uploaded when the game starts.
    const int atlasHeight = y + cellHeight + kGap;

    PngPicture atlas;
    atlas.width = kAtlasWidth;
    atlas.height = atlasHeight;
    atlas.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    atlas.unfiltered = true;
    // White everywhere, so filtering at a glyph's edge fades its alpha only.
    atlas.rows.assign(size_t(kAtlasWidth) * size_t(atlasHeight) * 4, 255);
    for (size_t i = 3; i < atlas.rows.size(); i += 4)
        atlas.rows[i] = 0;
    FontMetricBytes metric;
    for (const Placed& p : placed) {
        const Rows& cell = glyphs.at(p.code);
        for (int r = 0; r < cellHeight; ++r)
            for (int c = 0; c < p.w; ++c) {
                const size_t column = size_t(c / scale);
                const bool set = column < cell[0].size() && cell[size_t(r / scale)][column] == '#';
                atlas.rows[(size_t(p.y + r) * kAtlasWidth + size_t(p.x + c)) * 4 + 3] = set ? 255 : 0;
            }
        metric.set(p.code, p.x, p.y, p.w, cellHeight);
    }

    const std::vector<uint8_t> png = encodePng(atlas, 9);
    if (png.empty() || !writeBytesToFile(base + ".png", png.data(), png.size()) ||
        !writeBytesToFile(base + ".fm4", metric.bytes().data(), metric.bytes().size())) {
        std::fprintf(stderr, "fontgen: cannot write '%s.png' and '%s.fm4'\n", base.c_str(), base.c_str());
        return 1;
    }
    std::printf("%zu glyphs written to %s.png and %s.fm4\n", placed.size(), base.c_str(), base.c_str());
    return 0;
}
