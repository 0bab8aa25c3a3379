/*
 * Computes nine-patch geometry without drawing. ninePatchSource picks a piece's texture rectangle
 * from the cut. layoutNinePatch builds a Layout that walks the top row, the middle row and then
 * the bottom row, appending placements in drawing order. The fill factors, how many centre widths
 * and heights fit between the borders, set either the stretch scale or the tile count. Two alpha
 * helpers turn a filter colour's top byte into a tint alpha.
 */
#include "platform/gl/NinePatchLayout.h"

#include "platform/gl/Truncation.h"

NinePatchSource ninePatchSource(const NinePatchCut& c, NinePatchPiece piece)
{
    // Pieces are numbered row by row, so NP_RIGHT (5) is column 2, row 1.
    const int column = piece % 3;
    const int row = piece / 3;
    // Column starts add up the widths to their left: with source_x 10, left 4 and centre_w 8, the
    // columns start at 10, 14 and 22.
    const int xs[3] = {c.source_x, c.source_x + c.left, c.source_x + c.left + c.centre_w};
    const int ws[3] = {c.left, c.centre_w, c.right};
    const int ys[3] = {c.source_y, c.source_y + c.top, c.source_y + c.top + c.centre_h};
    const int hs[3] = {c.top, c.centre_h, c.bottom};
    return {xs[column], ys[row], ws[column], hs[row]};
}

namespace {

double fillFactor(int span, int edges, int centre)
{
    // A zero centre gives 0, which the layout treats as nothing to fill; span 100 with borders 4 +
    // 4 and centre 8 gives 11.5.
    return centre == 0 ? 0.0 : double(span - edges) / double(centre);
}

class Layout {
public:
    Layout(const NinePatchCut& cut, int width, int height)
        : m_cut(cut), m_width(width), m_height(height),
          m_fx(fillFactor(width, cut.left + cut.right, cut.centre_w)),
          m_fy(fillFactor(height, cut.top + cut.bottom, cut.centre_h))
    {
    }

    void stretched(bool noFill)
    {
        const NinePatchCut& c = m_cut;
        if (c.top != 0)
            row(NP_TOP_LEFT, 0.0, 1.0);
        if (c.centre_h != 0) {
            if (c.left != 0)
                put(NP_LEFT, 0, c.top, 1.0, m_fy);
            // The centre is stretched by both factors; a factor that is not positive (borders at
            // least as wide as the target) drops it.
            if (!noFill && c.centre_w != 0 && m_fx > 0 && m_fy > 0)
                put(NP_CENTRE, c.left, c.top, m_fx, m_fy);
            if (c.right != 0)
                put(NP_RIGHT, m_width - c.right, c.top, 1.0, m_fy);
        }
        if (c.bottom != 0)
            row(NP_BOTTOM_LEFT, m_height - c.bottom, 1.0);
    }

    void tiled(bool noFill)
    {
        const NinePatchCut& c = m_cut;
        if (c.top != 0)
            tiledRow(NP_TOP_LEFT, 0.0);
        if (c.centre_h != 0) {
            if (c.left != 0 && m_fy > 0)
                for (int j = 0; j < m_fy; ++j)
                    put(NP_LEFT, 0, c.top + double(c.centre_h) * j, 1.0, 1.0);
            if (!noFill && c.centre_w != 0 && m_fx > 0 && m_fy > 0)
                for (int j = 0; j < m_fy; ++j)
                    for (int k = 0; k < m_fx; ++k)
                        put(NP_CENTRE, c.left + double(c.centre_w) * k, c.top + double(c.centre_h) * j, 1.0, 1.0);
            if (c.right != 0 && m_fy > 0)
                for (int j = 0; j < m_fy; ++j)
                    put(NP_RIGHT, m_width - c.right, c.top + double(c.centre_h) * j, 1.0, 1.0);
        }
        if (c.bottom != 0)
            tiledRow(NP_BOTTOM_LEFT, m_height - c.bottom);
    }

    std::vector<NinePatchPlacement> m_out;

private:
    // A top or bottom row, stretched across: corner, edge, corner.
    void row(int first, double y, double scaleY)
    {
        const NinePatchCut& c = m_cut;
        if (c.left != 0)
            put(first, 0, y, 1.0, scaleY);
        if (c.centre_w != 0 && m_fx > 0)
            put(first + 1, c.left, y, m_fx, scaleY);
        if (c.right != 0)
            put(first + 2, m_width - c.right, y, 1.0, scaleY);
    }

    void tiledRow(int first, double y)
    {
        const NinePatchCut& c = m_cut;
        if (c.left != 0)
            put(first, 0, y, 1.0, 1.0);
        if (c.centre_w != 0 && m_fx > 0)
            for (int k = 0; k < m_fx; ++k)
                put(first + 1, c.left + double(c.centre_w) * k, y, 1.0, 1.0);
        if (c.right != 0)
            put(first + 2, m_width - c.right, y, 1.0, 1.0);
    }

    // Positions and scales stay doubles so fractional stretch factors are not truncated.
    void put(int piece, double x, double y, double sx, double sy)
    {
        m_out.push_back({NinePatchPiece(piece), x, y, sx, sy});
    }

    const NinePatchCut& m_cut;
    int m_width;
    int m_height;
    double m_fx;
    double m_fy;
};

uint32_t clampedByte(double v)
{
    // Truncated, then clamped, so negative values give 0 and anything over 255 gives 255.
    const int i = truncToInt(v);
    return uint32_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

} // namespace

std::vector<NinePatchPlacement> layoutNinePatch(const NinePatchCut& cut, int width, int height, bool stretch,
                                                bool noFill)
{
    Layout layout(cut, width, height);
    if (stretch)
        layout.stretched(noFill);
    else
        layout.tiled(noFill);
    // The vector is moved out, not copied.
    return std::move(layout.m_out);
}

uint32_t ninePatchDrawAlpha(uint32_t filter, double alpha)
{
    const double a = double(filter >> 24);
    // The filter alpha a is multiplied by a/255 and by alpha: a 128 at alpha 1 gives 64.25, which
    // becomes 64.
    return clampedByte(a * (a / 255.0 * alpha));
}

uint32_t ninePatchBlendAlpha(uint32_t filter, double t)
{
    return clampedByte(double(filter >> 24) * t);
}
