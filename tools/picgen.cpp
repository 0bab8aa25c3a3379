// Draws the sample game's pictures as PNG files into a folder: the start-up
// logo, the creature's movie frames, the level textures, the sky and the
// frames of the screens' panels and buttons. Everything is computed from the
// shapes below, so the same program always writes the same bytes.
//
//   picgen <folder>
//
// Written: data/logo.png, images/creature.png, images/floor.png,
// images/wall.png, images/water.png, images/field.png, images/portal.png,
// images/portal_locked.png, images/sky.png, images/panel.png,
// images/button.png, images/button_hover.png, images/button_hi.png,
// images/button_on.png, images/button_on_hi.png, images/button_down.png,
// images/button_sunk.png, images/popup.png.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/PngWriter.h"
#include "tools/WriteBytes.h"

namespace {

// Each channel runs from 0 to 1, and the colour channels are not multiplied by alpha.
struct Colour {
    double r, g, b, a;
};

// Splits a 0xAARRGGBB word into four fractions; 0x80FF0000 gives r=1, g=0, b=0, a=128/255≈0.502.
Colour rgba(uint32_t argb)
{
    return {double((argb >> 16) & 0xFF) / 255.0, double((argb >> 8) & 0xFF) / 255.0, double(argb & 0xFF) / 255.0,
            double(argb >> 24) / 255.0};
}

// Blends every channel, alpha included, by t: t=0 gives a and t=1 gives b.
Colour mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A straight-alpha RGBA picture with "over" blending and coverage-weighted
// shapes, enough for flat cartoon art.
class Picture {
public:
    // Holds one Colour per pixel, row by row, and starts fully transparent.
    Picture(int width, int height) : m_w(width), m_h(height), m_px(size_t(width) * size_t(height), {0, 0, 0, 0}) {}

    int width() const { return m_w; }
    int height() const { return m_h; }

    // Lays c over the pixel with its alpha scaled by coverage; pixels outside the picture and zero
    // coverage are skipped.
    void blend(int x, int y, const Colour& c, double coverage)
    {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h || coverage <= 0.0)
            return;
        Colour& d = m_px[size_t(y) * size_t(m_w) + size_t(x)];
        // Coverage above 1 counts as full, so an opaque colour at full coverage replaces the pixel
        // outright.
        const double a = c.a * std::min(coverage, 1.0);
        // Over an opaque black pixel, an opaque colour at coverage 0.5 gives a=0.5 and
        // out=0.5+1*0.5=1, so each channel becomes half the new colour.
        const double out = a + d.a * (1.0 - a);
        // Both colours are fully transparent, so the pixel stays as it is and the division below
        // never meets zero.
        if (out <= 0.0)
            return;
        d.r = (c.r * a + d.r * d.a * (1.0 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1.0 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1.0 - a)) / out;
        d.a = out;
    }

    // Overwrites the pixel without blending; coordinates outside the picture are ignored.
    void set(int x, int y, const Colour& c)
    {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_px[size_t(y) * size_t(m_w) + size_t(x)] = c;
    }

    // Every pixel whose centre lies inside the shape, with 4x4 supersampling
    // for smooth edges. `inside` takes picture coordinates.
    template <class Inside> void fill(const Colour& c, Inside inside, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
    {
        // A negative end means the whole width or height, so a bare fill scans the entire picture.
        if (x1 < 0)
            x1 = m_w;
        if (y1 < 0)
            y1 = m_h;
        // The scan box is clipped to the picture, so shapes may stick out past its edges.
        for (int y = std::max(0, y0); y < std::min(m_h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(m_w, x1); ++x) {
                int hits = 0;
                // Sixteen samples at quarter-pixel offsets 0.125, 0.375, 0.625 and 0.875 on each
                // axis; the share that lands inside becomes the coverage.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
                blend(x, y, c, hits / 16.0);
            }
    }

    void circle(double cx, double cy, double r, const Colour& c)
    {
        // The int casts truncate, so the box is widened by 1 and 2 pixels to keep every edge
        // pixel; for cx=70 and r=52 it scans x from 17 to 123.
        fill(c, [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
             int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2);
    }

    void ellipse(double cx, double cy, double rx, double ry, const Colour& c)
    {
        fill(c,
             [&](double x, double y) {
                 const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                 return dx * dx + dy * dy <= 1.0;
             },
             int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 2, int(cy + ry) + 2);
    }

    void rect(double x0, double y0, double x1, double y1, const Colour& c)
    {
        // Half-open on both axes, so rect(0,0,64,64) covers exactly the 64x64 pixels.
        fill(c, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, int(x0) - 1, int(y0) - 1,
             int(x1) + 1, int(y1) + 1);
    }

    // A rectangle with corners rounded by radius r.
    void roundRect(double x0, double y0, double x1, double y1, double r, const Colour& c)
    {
        // No scan box is given, so every pixel of the picture is tested.
        fill(c, [&](double x, double y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                return false;
            // The nearest point on the rectangle shrunk by r on each side; a sample counts as
            // inside when it is within r of that point, which rounds only the corners.
            const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        });
    }

    // Converts to 8-bit RGBA, row by row, and fails if encoding yields no bytes or the file cannot
    // be written.
    bool write(const std::string& path) const
    {
        PngPicture p;
        p.width = m_w;
        p.height = m_h;
        p.rows.resize(size_t(m_w) * size_t(m_h) * 4);
        for (size_t i = 0; i < m_px.size(); ++i) {
            const Colour& c = m_px[i];
            p.rows[i * 4 + 0] = byte(c.r);
            p.rows[i * 4 + 1] = byte(c.g);
            p.rows[i * 4 + 2] = byte(c.b);
            p.rows[i * 4 + 3] = byte(c.a);
        }
        const std::vector<uint8_t> bytes = encodePng(p, 9);
        return !bytes.empty() && writeBytesToFile(path, bytes.data(), bytes.size());
    }

private:
    // Clamps to [0,1] and rounds to the nearest step, so 0.5 gives 128.
    static uint8_t byte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

    int m_w, m_h;
    std::vector<Colour> m_px;
};

// A repeatable value in [0, 1) for a cell, for speckles and stones.
double hash01(int x, int y, int salt)
{
    // The unsigned products wrap, mixing the cell and salt; the low 24 bits divided by 2^24 give a
    // value in [0,1).
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
}

// Block letters of five columns by seven rows for the logo's word.
const char* glyphRows(char c)
{
    // Seven rows separated by '|', '#' marking a filled cell; any other letter draws a blank of
    // the same size.
    switch (c) {
    case 'V': return "#...#|#...#|#...#|#...#|.#.#.|.#.#.|..#..";
    case 'O': return ".###.|#...#|#...#|#...#|#...#|#...#|.###.";
    case 'R': return "####.|#...#|#...#|####.|#.#..|#..#.|#...#";
    case 'L': return "#....|#....|#....|#....|#....|#....|#####";
    case 'A': return ".###.|#...#|#...#|#####|#...#|#...#|#...#";
    default: return ".....|.....|.....|.....|.....|.....|.....";
    }
}

void drawWord(Picture& pic, const char* word, double x, double y, double cell, const Colour& face, const Colour& shadow)
{
    // The shadow pass runs first, so the face is laid over it, shifted by 0.35 of a cell down and
    // right.
    for (const Colour* c : {&shadow, &face}) {
        const double off = c == &shadow ? cell * 0.35 : 0.0;
        double pen = x;
        for (const char* w = word; *w; ++w) {
            const char* rows = glyphRows(*w);
            int row = 0, col = 0;
            for (const char* r = rows; *r; ++r) {
                if (*r == '|') {
                    ++row;
                    col = 0;
                    continue;
                }
                // Each cell is drawn half a pixel larger so that neighbouring cells overlap and
                // show no seams.
                if (*r == '#')
                    pic.rect(pen + col * cell + off, y + row * cell + off, pen + (col + 1) * cell + off + 0.5,
                             y + (row + 1) * cell + off + 0.5, *c);
                ++col;
            }
            // Five columns plus one blank column: at cell 5.4 each letter advances 32.4, so
            // "VORLA" from 140 ends near 296.6, inside the logo's 310 border.
            pen += cell * 6;
        }
    }
}

// The creature: a round body with a lighter belly and two eyes that look
// toward `look` (-1 left, 0 ahead, 1 right); `squash` flattens it while it
// charges a jump.
void drawCreature(Picture& pic, double cx, double cy, double r, int look, double squash)
{
    // squash 1 gives rx=1.25r and ry=0.7r; base moves down by r-ry, so the bottom stays at cy+r
    // and the creature flattens onto the ground.
    const double rx = r * (1.0 + squash * 0.25), ry = r * (1.0 - squash * 0.3);
    const double base = cy + r - ry;
    // A darker ellipse, nudged down by 5% of ry and then mostly covered by the body, shows as an
    // outline.
    pic.ellipse(cx, base + ry * 0.05, rx, ry, rgba(0xFF1E5A32));
    pic.ellipse(cx, base, rx * 0.94, ry * 0.94, rgba(0xFF3FB45A));
    pic.ellipse(cx + look * rx * 0.1, base + ry * 0.35, rx * 0.55, ry * 0.45, rgba(0xFF8FE09A));
    for (int side : {-1, 1}) {
        const double ex = cx + side * rx * 0.36 + look * rx * 0.22, ey = base - ry * 0.18;
        pic.ellipse(ex, ey, rx * 0.22, ry * 0.27, rgba(0xFFFFFFFF));
        // Each pupil is shifted further toward look than its eye, so the gaze reads even at 40
        // pixels.
        pic.circle(ex + look * rx * 0.08, ey + ry * 0.04, r * 0.11, rgba(0xFF102018));
    }
}

Picture logo()
{
    Picture pic(320, 160);
    // The outer rounded panel shows as a 6-pixel border around the inner one.
    pic.roundRect(4, 4, 316, 156, 24, rgba(0xFF14243C));
    pic.roundRect(10, 10, 310, 150, 20, rgba(0xFF1E3A5C));
    pic.circle(70, 80, 52, rgba(0xFF6A3CB4));
    // A disc in the panel's colour hollows the purple disc into a ring 8 pixels wide.
    pic.circle(70, 80, 44, rgba(0xFF1E3A5C));
    drawCreature(pic, 70, 84, 34, 1, 0.0);
    drawWord(pic, "VORLA", 140, 58, 5.4, rgba(0xFFF2D25A), rgba(0xC0000000));
    return pic;
}

Picture creatureFrames()
{
    // Frames of 40 x 40: ahead, looking left, looking right, charging.
    Picture pic(160, 40);
    // Each frame is centred in its own 40-pixel cell, at x = 20 + 40·frame.
    drawCreature(pic, 20, 21, 16, 0, 0.0);
    drawCreature(pic, 60, 21, 16, -1, 0.0);
    drawCreature(pic, 100, 21, 16, 1, 0.0);
    drawCreature(pic, 140, 21, 16, 0, 1.0);
    return pic;
}

Picture floorTexture()
{
    Picture pic(64, 64);
    const Colour earth = rgba(0xFF7A5230), dark = rgba(0xFF5C3C22);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pic.set(x, y, mix(earth, dark, hash01(x / 2, y / 2, 1) * 0.6));
    for (int i = 0; i < 6; ++i) {
        // Stone centres fall between 8 and 56, so with radii up to 8 they stay inside the tile.
        const double sx = 8 + hash01(i, 0, 2) * 48, sy = 8 + hash01(i, 1, 2) * 48;
        pic.ellipse(sx, sy, 5 + hash01(i, 2, 2) * 3, 3 + hash01(i, 3, 2) * 2, rgba(0xFF9A8A74));
    }
    return pic;
}

Picture wallTexture()
{
    Picture pic(64, 64);
    pic.rect(0, 0, 64, 64, rgba(0xFF4A4A52));
    for (int row = 0; row < 4; ++row)
        for (int col = -1; col < 3; ++col) {
            const double x = col * 32 + (row % 2) * 16, y = row * 16;
            pic.rect(x + 1, y + 1, x + 31, y + 15, mix(rgba(0xFF8A8A96), rgba(0xFF6E6E7A), hash01(row, col, 3)));
        }
    return pic;
}

Picture waterTexture()
{
    Picture pic(64, 64);
    // The base is translucent and each ripple is blended over it.
    pic.rect(0, 0, 64, 64, rgba(0x9C2A6AC8));
    for (int i = 0; i < 4; ++i) {
        const double y0 = 8 + i * 16;
        pic.fill(rgba(0x80A8D8FF), [&](double x, double y) {
            // Two sine periods span the 64 pixels and the ripples are 16 apart, so the tile
            // repeats seamlessly both ways; 1.1 is the ripple's half-thickness.
            return std::fabs(y - (y0 + 2.5 * std::sin(x / 64.0 * 6.283185307 * 2))) < 1.1;
        });
    }
    return pic;
}

Picture fieldTexture()
{
    // Upward chevrons: the force fields of the sample levels push up.
    Picture pic(64, 64);
    pic.rect(0, 0, 64, 64, rgba(0x50B43CE6));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const double cx = 16 + col * 32, cy = 18 + row * 32;
            pic.fill(rgba(0xC0F0C8FF), [&](double x, double y) {
                const double d = std::fabs(x - cx);
                // At d=0 the band sits at cy-4.5 and at d=10 at cy+4.5, so the point of each
                // chevron faces up.
                return d < 10 && std::fabs((y - cy) - (d - 5) * 0.9) < 2.2;
            });
        }
    return pic;
}

// A portal of 128 x 128: coloured rings while open; grey rings behind
// two bars and a padlock while its level is locked.
Picture portalPicture(bool locked)
{
    Picture pic(128, 128);
    // Circles go from radius 62 down to 14 in steps of 12; each is blended over the ones before,
    // so the visible bands are 12 wide and alternate colours.
    for (int ring = 0; ring < 5; ++ring) {
        const double r = 62 - ring * 12;
        const uint32_t open = ring % 2 ? 0xE0F0D050 : 0xE08040D0;
        const uint32_t closed = ring % 2 ? 0xE09A9AA6 : 0xE05A5A66;
        pic.circle(64, 64, r, rgba(locked ? closed : open));
    }
    pic.circle(64, 64, 8, rgba(0xFFFFFFFF));
    if (locked) {
        for (int bar : {-1, 1})
            pic.rect(64 + bar * 30 - 5, 6, 64 + bar * 30 + 5, 122, rgba(0xFF2A2A32));
        pic.roundRect(44, 60, 84, 96, 6, rgba(0xFFE0B040));
        // The shackle is the upper half of a ring between radii 10 and 17 around (64,60), resting
        // on the lock's body.
        pic.fill(rgba(0xFFE0B040), [](double x, double y) {
            const double d = std::hypot(x - 64, y - 60);
            return y < 60 && d > 10 && d < 17;
        });
        // A disc and a slot in the bars' colour form the keyhole.
        pic.circle(64, 75, 5, rgba(0xFF2A2A32));
        pic.rect(62, 75, 66, 88, rgba(0xFF2A2A32));
    }
    return pic;
}

Picture skyPicture()
{
    Picture pic(64, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 64; ++x)
            pic.set(x, y, mix(rgba(0xFF1A3A6E), rgba(0xFF8CC4E8), y / 255.0));
    return pic;
}

// Nine-patch pictures of 48 x 48 with borders of 12: the middle stretches.
Picture framePicture(uint32_t edge, uint32_t face, uint32_t light)
{
    Picture pic(48, 48);
    // The face is inset by 3 over the edge colour, and a rounded highlight strip lies across its
    // top.
    pic.roundRect(0, 0, 48, 48, 11, rgba(edge));
    pic.roundRect(3, 3, 45, 45, 8, rgba(face));
    pic.roundRect(5, 4, 43, 12, 4, rgba(light));
    return pic;
}

bool makeFolder(const std::string& path)
{
    // An already existing path also counts as success, so the program can be run again over the
    // same folder.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: picgen <folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    // The root folder is made before its two subfolders.
    if (!makeFolder(root) || !makeFolder(root + "/data") || !makeFolder(root + "/images")) {
        std::fprintf(stderr, "picgen: cannot make the folders under '%s'\n", root.c_str());
        return 1;
    }
    // Every picture is drawn before the first file is written.
    const struct {
        const char* path;
        Picture picture;
    } outputs[] = {
        {"data/logo.png", logo()},
        {"images/creature.png", creatureFrames()},
        {"images/floor.png", floorTexture()},
        {"images/wall.png", wallTexture()},
        {"images/water.png", waterTexture()},
        {"images/field.png", fieldTexture()},
        {"images/portal.png", portalPicture(false)},
        {"images/portal_locked.png", portalPicture(true)},
        {"images/sky.png", skyPicture()},
        {"images/panel.png", framePicture(0xE0101C30, 0xD0243C64, 0x30FFFFFF)},
        {"images/button.png", framePicture(0xFF102030, 0xFF2E5C96, 0x40FFFFFF)},
        {"images/button_hover.png", framePicture(0xFF102030, 0xFF3E78BE, 0x50FFFFFF)},
        {"images/button_hi.png", framePicture(0xFFF2D25A, 0xFF3E78BE, 0x50FFFFFF)},
        {"images/button_on.png", framePicture(0xFF102030, 0xFF2E8C5A, 0x40FFFFFF)},
        {"images/button_on_hi.png", framePicture(0xFFF2D25A, 0xFF3AA86C, 0x50FFFFFF)},
        {"images/button_down.png", framePicture(0xFFF2D25A, 0xFF1E4472, 0x20FFFFFF)},
        // A toggle that is on: the pressed face without the focus's edge.
        {"images/button_sunk.png", framePicture(0xFF102030, 0xFF1E4472, 0x20FFFFFF)},
        // The pop-ups over a level: the panel, opaque.
        {"images/popup.png", framePicture(0xFF101C30, 0xFF243C64, 0x30FFFFFF)},
    };
    // Stops at the first failed write; files written before it are left in place.
    for (const auto& out : outputs) {
        if (!out.picture.write(root + "/" + out.path)) {
            std::fprintf(stderr, "picgen: cannot write '%s/%s'\n", root.c_str(), out.path);
            return 1;
        }
    }
    return 0;
}
