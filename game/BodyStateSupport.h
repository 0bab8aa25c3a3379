#pragma once
// What the movement, path, pursuit and rail states share: the body actor
// their machine drives and the movie refresh that keeps its animation
// matched to its motion.

#include <cstdint>

#include "engine/states/MovieStates.h"

class Body2DActor;

// The machine's context as a body actor with a body; null otherwise, and
// then a state does nothing to any body.
Body2DActor* drivenBody(const TollbeckScript::State& state);

// The actor's setMovie with the state's "movie.action", `view` (-1: the
// body actor faces by its horizontal speed) and restart unless
// "movie.chain".
void refreshMovie(const G2::MovieActor::State& state, Body2DActor& actor, int32_t view);

// Applies `force` (newtons, metres down the screen) at the body's centre of
// mass, waking it: no torque.
void pushAtCentre(Body2DActor& actor, Point2F force);

// Sets the actor's body upright (angle 0, same position) and wakes it once
// it leans further than half a radian either way; a smaller lean is left
// alone. The actor must have a body.
void keepUpright(Body2DActor& actor);
