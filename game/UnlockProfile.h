#pragma once
// "UnlockProfile": the cheat that opens every level for the current player.

#include "engine/states/MovieStates.h"
#include "foundation/TypeTag.h"
#include "game/GameBound.h"

// A movie state that does its work in the accept check: every listed level
// is unlocked in the current slot of the game's profile
// (PlayerProgress::unlockAllLevels; nothing without one), and the transition
// is refused, so the machine stays where it is and scans on.
class UnlockProfile : public G2::MovieActor::State, public GameBound {
public:
    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The row of "UnlockProfile", with a movie-state prototype marked as an
// action state; script/MachineTypes.h.
TollbeckScript::MachineTypeRows unlockProfileRows();
// Registers the row, once, bound to `game` (which must outlive it): part
// of the game's type registration (after the movie states).
void registerUnlockProfile(GameScope& game);
