#pragma once

// Conversions between the adapter's plain types and Box2D's, for the
// adapter's own sources only (it is the one place that includes Box2D).

#include <box2d/box2d.h>

#include <cmath>

#include "game/PhysicsAdapter.h"

namespace Physics {

inline b2Vec2 toB2(Point2F p)
{
    return b2Vec2(p.x, p.y);
}

inline Point2F fromB2(const b2Vec2& v)
{
    return {v.x, v.y};
}

inline bool isFinite(float v)
{
    return std::isfinite(v);
}

inline bool isFinite(Point2F p)
{
    return isFinite(p.x) && isFinite(p.y);
}

} // namespace Physics
