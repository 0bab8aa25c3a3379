// The world's camera and its drawing of the level.

#include <algorithm>
#include <cmath>

#include "engine/Actor.h"
#include "engine/Game.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "foundation/Truncation.h"
#include "game/World2D.h"
#include "platform/Canvas.h"
#include "platform/Frame.h"
#include "platform/Rect.h"

namespace {

// The gathered area moved when a side went further than this from the
// committed one.
constexpr int32_t kStillPixels = 5;
// Below this length the target counts as reached and no direction is computed, so there is no
// division by a near-zero length.
constexpr float kNoDistance = 1e-8f;
// The Z range the actors of a map are drawn within.
constexpr int32_t kLowestZ = -2000000000;
// Actors outside [kLowestZ, kHighestZ) are never drawn: the passes start at the lowest Z, and the
// last one stops short of the highest.
constexpr int32_t kHighestZ = 2000000000;
// The listener cross: half the arm length, its colour.
constexpr int32_t kCrossArm = 16;
constexpr uint32_t kCrossColour = 0xff00ff00;
// The outside of the map is filled this far around it.
constexpr int32_t kBorderBand = 1000;

int16_t rect16(int32_t v)
{
    return truncToInt16(static_cast<double>(v));
}

void drawCross(TKAL::Canvas& canvas, int32_t x, int32_t y)
{
    // Two 2-point polylines centred on (x, y), each 2 x kCrossArm pixels long.
    const int16_t horizontal[4] = {rect16(x - kCrossArm), rect16(y), rect16(x + kCrossArm), rect16(y)};
    const int16_t vertical[4] = {rect16(x), rect16(y - kCrossArm), rect16(x), rect16(y + kCrossArm)};
    canvas.drawPolyline(2, horizontal, false, 1, kCrossColour, G2::Game::m_outline_stipple);
    canvas.drawPolyline(2, vertical, false, 1, kCrossColour, G2::Game::m_outline_stipple);
}

} // namespace

int32_t approachSpeed(int32_t min, int32_t max, int32_t distance)
{
    // In 64 bits: camera speeds come from the data, and a large maximum
    // squared would overflow.
    const int64_t lo = min, hi = max, d = distance;
    // Closer than the minimum speed, the camera covers the whole remaining distance in one call.
    if (d < lo)
        return distance;
    // (max² − min²) / 2 is the distance over which the speed falls from max to min at 1 pixel per
    // frame per frame. With min 2 and max 10 that is 48, so a distance of 60 gives 10.
    if (d > (hi - lo) * (hi + lo) / 2)
        return max;
    // sqrt(min² + 2d): a distance of 30 gives sqrt(4 + 60) = 8, and at 48 it reaches 10, meeting
    // the cap.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(lo * lo + 2 * d)));
}

// --- camera ---------------------------------------------------------------------------------

bool World2D::cameraTarget(const TKAL::Rect& view, int32_t* x, int32_t* y) const
{
    // Without a map the search starts from origin (0, 0).
    int32_t origin[2] = {0, 0};
    if (G2::MapStack* level = map())
        level->getOrg2(origin);
    const int32_t size[2] = {view.w, view.h};
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t w = size[axis];
        // Map pixels that fit across the view at this zoom: a 400-pixel view at zoom 0.5 shows
        // 800, giving a margin of (800 − 400) / 2 = 200.
        const int32_t visible = truncToInt(static_cast<double>(w) / m_zoom);
        const int32_t margin = (visible - w) / 2;
        int32_t lo = m_gathered_view[axis];
        int32_t hi = m_gathered_view[axis + 2];
        // A gathered area wider than the visible span is trimmed equally on both sides, so its
        // middle is kept: a span of 1000 with 800 visible loses 100 on each side.
        if (visible < hi - lo) {
            const int32_t k = (hi - lo - visible) / 2;
            lo += k;
            hi -= k;
        }
        int32_t o = origin[axis];
        // Each edge test moves the origin only as far as needed to bring that edge into view. The
        // high-edge test runs second, so it wins when both fire.
        if (-o > lo + margin)
            o = -(lo + margin);
        if (-o < hi + margin - visible)
            o = visible - hi - margin;
        origin[axis] = o;
    }
    *x = origin[0];
    *y = origin[1];
    // The return value compares the gathered box with the committed one, not the origins: any side
    // more than kStillPixels away counts as moved.
    for (int i = 0; i < 4; ++i)
        if (std::abs(m_gathered_view[i] - m_committed[i]) > kStillPixels)
            return true;
    return false;
}

void World2D::ease(int32_t origin[2], int32_t targetX, int32_t targetY) const
{
    const float dx = static_cast<float>(targetX - origin[0]);
    const float dy = static_cast<float>(targetY - origin[1]);
    const float d = std::sqrt(dx * dx + dy * dy);
    int32_t distance = 0;
    float dirX = 0.0f, dirY = 0.0f;
    // A zero distance leaves the direction at 0, so the origin stays where it is whatever speed
    // comes back.
    if (std::fabs(d) >= kNoDistance) {
        distance = truncToInt(d);
        dirX = dx / d;
        dirY = dy / d;
    }
    const G2::WorldViewSettings& settings = viewSettings();
    // The speed settings are truncated to whole pixels before the speed is chosen.
    const int32_t speed =
        approachSpeed(truncToInt(settings.m_scroll_min_vel), truncToInt(settings.m_scroll_max_vel), distance);
    origin[0] = truncToInt(static_cast<float>(origin[0]) + static_cast<float>(speed) * dirX);
    origin[1] = truncToInt(static_cast<float>(origin[1]) + static_cast<float>(speed) * dirY);
}

void World2D::updateZoom()
{
    const G2::WorldViewSettings& settings = viewSettings();
    // A zero step switches zoom off entirely, the ZOOM_OUT toggle included.
    if (settings.m_zoom_step == 0.0f)
        return;
    // Each call that sees ZOOM_OUT flips the direction. The zoom then moves one step toward
    // m_zoom_min or 1 and is clamped there: from 1, with step 0.3 and minimum 0.5, it goes to 0.7
    // and then to 0.4, which is clamped to 0.5.
    if (G2::Game::m_keys_pressed & ZOOM_OUT)
        m_zoomed_out = !m_zoomed_out;
    if (m_zoomed_out) {
        if (m_zoom > settings.m_zoom_min)
            m_zoom -= settings.m_zoom_step;
        if (m_zoom < settings.m_zoom_min)
            m_zoom = settings.m_zoom_min;
    } else {
        if (m_zoom < 1.0f)
            m_zoom += settings.m_zoom_step;
        if (m_zoom > 1.0f)
            m_zoom = 1.0f;
    }
}

void World2D::userScroll(int32_t origin[2])
{
    const G2::WorldViewSettings& settings = viewSettings();
    const int32_t s = settings.m_user_scroll;
    const uint32_t keys = G2::Game::m_keys_current;
    // Opposite keys cancel: up with down gives dy 0, and with nothing else held, both the origin
    // and the scroll pause stay unchanged.
    if (s == 0 || !(keys & (VIEW_UP | VIEW_DOWN | VIEW_LEFT | VIEW_RIGHT)))
        return;
    const int32_t dy = ((keys & VIEW_UP) ? s : 0) - ((keys & VIEW_DOWN) ? s : 0);
    const int32_t dx = ((keys & VIEW_LEFT) ? s : 0) - ((keys & VIEW_RIGHT) ? s : 0);
    if (dx == 0 && dy == 0)
        return;
    // Each user scroll pushes back the time at which the CAMERA_PROTA camera may ease again.
    m_scroll_pause_until = G2::Game::m_game_time + static_cast<uint32_t>(truncToInt(settings.m_scroll_pause));
    origin[0] += dx;
    origin[1] += dy;
}

void World2D::updateView(const TKAL::Rect& view, int)
{
    G2::MapStack* level = map();
    // Paused or without a map, neither the zoom nor the camera moves.
    if (!level || paused())
        return;
    updateZoom();
    int32_t origin[2];
    level->getOrg2(origin);
    // Camera modes act only when something was gathered since the last commit. User scrolling
    // still applies, except where a mode snaps the origin and returns.
    if (m_gathered && cameraMode() != G2::CAMERA_DISABLED) {
        int32_t target[2];
        const bool moved = cameraTarget(view, &target[0], &target[1]);
        switch (cameraMode()) {
        case G2::CAMERA_HARD:
            // Hard mode snaps to the target and skips user scrolling.
            level->setOrg2(target);
            return;
        case G2::CAMERA_PROTA:
            // A gathered area that jumped more than kStillPixels makes the camera snap instead of
            // ease, and user scrolling is skipped.
            if (moved) {
                level->setOrg2(target);
                return;
            }
            // Unsigned difference: the clock may wrap.
            if (static_cast<int32_t>(m_scroll_pause_until - G2::Game::m_game_time) < 0)
                ease(origin, target[0], target[1]);
            break;
        case G2::CAMERA_SOFT:
            // Soft mode eases on every update and ignores the scroll pause.
            ease(origin, target[0], target[1]);
            break;
        default:
            break;
        }
    }
    userScroll(origin);
    level->setOrg2(origin);
}

void World2D::clampView(const TKAL::Rect& view, int)
{
    G2::MapStack* level = map();
    if (!level)
        return;
    int32_t limits[4];
    level->getLimits(limits);
    int32_t origin[2];
    level->getOrg2(origin);
    const int32_t size[2] = {view.w, view.h};
    for (int axis = 0; axis < 2; ++axis) {
        const float w = static_cast<float>(size[axis]);
        const float visible = w / m_zoom;
        const int32_t margin = truncToInt((visible - w) * 0.5f);
        // upper is the largest origin that keeps the low limit in view, and lower is the smallest
        // that keeps the high limit in view. With limits 0..1000 and a 400 view at zoom 1, upper
        // is 0 and lower is -600.
        int32_t upper = -limits[axis] - margin;
        int32_t lower = truncToInt(visible - static_cast<float>(limits[axis + 2]) - static_cast<float>(margin));
        // With limits 0..200 in a 400 view, upper is 0 and lower is 200, so both become 100.
        if (upper < lower)
            upper = lower = (upper + lower) / 2;
        origin[axis] = std::clamp(origin[axis], lower, upper);
    }
    level->setOrg2(origin);
}

// --- drawing --------------------------------------------------------------------------------

void World2D::draw(TKAL::Canvas* canvas, int x, int y, int extra)
{
    // Clearing WORLD_STARTED here lets the next start rebuild the level, and it is cleared even
    // with no canvas.
    clearFlags(G2::WORLD_STARTED);
    if (!canvas)
        return;
    canvas->pushMatrix();
    canvas->setZoom(m_zoom);
    canvas->setDrawMode(1);
    G2::MapStack* level = map();
    if (imageStore() && level) {
        TKAL::Rect clip{0, 0, 0, 0};
        canvas->getClip(clip);
        int32_t origin[2];
        level->getOrg2(origin);
        const int32_t w = clip.w, h = clip.h;
        const int32_t visibleW = truncToInt(static_cast<double>(w) / m_zoom);
        const int32_t visibleH = truncToInt(static_cast<double>(h) / m_zoom);
        // The view centre in map coordinates: with a 400-wide clip, zoom 1 and origin -100, the
        // listener x is 200 + 100 = 300.
        m_listener[0] = visibleW / 2 - origin[0] - (visibleW - w) / 2;
        m_listener[1] = visibleH / 2 - origin[1] - (visibleH - h) / 2;
        drawCross(*canvas, m_listener[0], m_listener[1]);

        const int32_t layerX = x + origin[0];
        const int32_t layerY = y + origin[1];
        // Image layers are drawn in map order. Before each one with a higher Z, the actors from
        // the last Z up to its Z are drawn. A layer whose Z is not higher adds no actor pass.
        int32_t z = kLowestZ;
        for (int32_t i = 0; i < level->layerCount(); ++i) {
            auto* images = TollbeckScript::tagCast<G2::ImageMapLayer>(level->layerAt(i));
            if (!images)
                continue;
            if (images->getZ() > z) {
                drawLayerNodes(canvas, layerX, layerY, z, images->getZ(), extra);
                z = images->getZ();
            }
            images->draw(*canvas, layerX, layerY, i == level->currentLayer());
        }
        // The remaining actors, from the last image Z upward, are drawn above every image layer.
        drawLayerNodes(canvas, layerX, layerY, z, kHighestZ, extra);
        drawMapBorder(canvas);
    }
    canvas->popMatrix();
}

void World2D::drawLayerNodes(TKAL::Canvas* canvas, int x, int y, int32_t from, int32_t to, int extra)
{
    for (G2::Node* child = firstChild(); child; child = child->nextSibling()) {
        auto* actor = TollbeckScript::tagCast<G2::Actor>(child);
        // Children that are not Actors count as Z 0, so they are drawn in whichever pass covers 0.
        const int32_t z = actor ? actor->z() : 0;
        if (z < from || z >= to)
            continue;
        child->draw(canvas, x, y, extra);
        // The redraw flag is cleared through each drawn child's subtree; children outside the
        // range keep theirs.
        G2::Node::clearFlagsDeep(child, G2::NODE_NEEDS_REDRAW);
    }
}

void World2D::drawMapBorder(TKAL::Canvas* canvas)
{
    // The level must not be null; draw calls this only inside its map check.
    G2::MapStack* level = map();
    int32_t limits[4];
    level->getLimits(limits);
    int32_t origin[2];
    level->getOrg2(origin);
    // The map limits are shifted by the origin into drawing coordinates.
    int32_t left = limits[0] + origin[0], top = limits[1] + origin[1];
    int32_t right = limits[2] + origin[0], bottom = limits[3] + origin[1];
    int borders[4] = {0, 0, 0, 0};
    TKAL::Frame* frame = level->frame();
    if (frame)
        frame->getBorders(borders);
    // The band starts half a frame border outside the limits, so the fill overlaps the outer half
    // of the frame, which is drawn over it afterwards.
    const int32_t x0 = left - borders[0] / 2, y0 = top - borders[1] / 2;
    const int32_t x1 = right + borders[2] / 2, y1 = bottom + borders[3] / 2;
    const int32_t w = x1 - x0, h = y1 - y0;
    const uint32_t colour = viewSettings().m_outside_color;
    // Four strips kBorderBand thick: the top and bottom strips span the width, and the side strips
    // span the full height plus both bands, covering the corners.
    canvas->fillRect(x0, y0 - kBorderBand, w, kBorderBand, colour);
    canvas->fillRect(x0 - kBorderBand, y0 - kBorderBand, kBorderBand, h + 2 * kBorderBand, colour);
    canvas->fillRect(x1, y0 - kBorderBand, kBorderBand, h + 2 * kBorderBand, colour);
    canvas->fillRect(x0, y1, w, kBorderBand, colour);
    if (frame) {
        // The frame's rect starts a full border outside the limits, and its size grows by both
        // borders on each axis.
        const TKAL::Rect around{rect16(left - borders[0]), rect16(top - borders[1]),
                                rect16(right - left + borders[0] + borders[2]),
                                rect16(bottom - top + borders[1] + borders[3])};
        frame->draw(canvas, around, 1.0, true);
    }
}
