/*
 * Helpers over the body actor a state drives: drivenBody accepts the context only if it is a body
 * actor that has a body, and pushAtCentre and keepUpright then use that body without checking it,
 * so callers need a non-null drivenBody result first.
 */
#include "game/BodyStateSupport.h"

#include "game/Body2DActor.h"

namespace {

// How far a body may lean before keepUpright sets it straight (radians).
constexpr float kUprightTolerance = 0.5f;

} // namespace

Body2DActor* drivenBody(const TollbeckScript::State& state)
{
    Body2DActor* actor = TollbeckScript::tagCast<Body2DActor>(state.context());
    return actor && actor->body() ? actor : nullptr;
}

void refreshMovie(const G2::MovieActor::State& state, Body2DActor& actor, int32_t view)
{
    actor.setMovie(state.movieAction(), view, !state.chainMovie());
}

void pushAtCentre(Body2DActor& actor, Point2F force)
{
    Physics::Body& body = *actor.body();
    Physics::applyForce(body, force, Physics::worldCenter(body));
}

void keepUpright(Body2DActor& actor)
{
    Physics::Body& body = *actor.body();
    const float angle = Physics::bodyAngle(body);
    // A lean of 0.6 rad is set back to 0 and 0.4 rad is left alone; a lean of exactly 0.5 also
    // counts as upright.
    if (angle < -kUprightTolerance || angle > kUprightTolerance) {
        Physics::setTransform(body, Physics::bodyPosition(body), 0.0f);
        Physics::wakeUp(body);
    }
}
