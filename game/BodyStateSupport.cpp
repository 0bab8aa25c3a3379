#include "game/BodyStateSupport.h"

#include "game/Body2DActor.h"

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
