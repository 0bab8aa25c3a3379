#pragma once
// Where the nine pieces of a nine-patch picture come from and where they
// land in a target rectangle. Plain arithmetic, shared by the GL frame and
// its tests.

#include <cstdint>
#include <vector>

// Piece order: top-left, top, top-right, left, centre, right, bottom-left,
// bottom, bottom-right.
enum NinePatchPiece { NP_TOP_LEFT, NP_TOP, NP_TOP_RIGHT, NP_LEFT, NP_CENTRE, NP_RIGHT,
                      NP_BOTTOM_LEFT, NP_BOTTOM, NP_BOTTOM_RIGHT, NP_PIECE_COUNT };

// The picture's corner in its texture and its three columns and rows. Sizes
// may be negative when borders exceed the picture.
struct NinePatchCut {
    int source_x = 0;
    int source_y = 0;
    int left = 0;
    int centre_w = 0;
    int right = 0;
    int top = 0;
    int centre_h = 0;
    int bottom = 0;

    int totalWidth() const { return left + centre_w + right; }
    int totalHeight() const { return top + centre_h + bottom; }
};

// Texture rectangle of one piece: x, y, w, h.
struct NinePatchSource {
    int x, y, w, h;
};
NinePatchSource ninePatchSource(const NinePatchCut& cut, NinePatchPiece piece);

// One piece drawn at (x, y), scaled by (scale_x, scale_y).
struct NinePatchPlacement {
    NinePatchPiece piece;
    double x;
    double y;
    double scale_x;
    double scale_y;
};

// The pieces drawn into a width x height target, in drawing order, relative
// to its top-left corner. stretch scales edges and centre to fit; otherwise
// they are tiled with whole tiles, the last of which may reach past the
// centre area. noFill leaves the centre out.
std::vector<NinePatchPlacement> layoutNinePatch(const NinePatchCut& cut, int width, int height, bool stretch,
                                                bool noFill);

// Tint alpha of a frame drawn at alpha (the filter's alpha counts twice) and
// of one blended in at t (once); both kept within 0..255.
uint32_t ninePatchDrawAlpha(uint32_t filter, double alpha);
uint32_t ninePatchBlendAlpha(uint32_t filter, double t);
