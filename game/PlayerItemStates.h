#pragma once
// States that tie the data's machines to the player's items in the user
// profile, and the state that starts a random demo. Each does its work in
// its accept check; "SelectItem" and "ConsumeItem" then accept (their movie
// and sound play as they are entered), the others refuse, so the machine
// stays where it is and scans on. Without a user profile they do nothing.
// Each is bound to the game its factory got (game/GameBound.h).

#include "engine/states/MovieStates.h"
#include "foundation/TypeTag.h"
#include "game/GameBound.h"
#include "script/State.h"

class UserProfile;

// The item states' common accept check: the action on the user profile,
// then the state's answer.
class PlayerItemState : public G2::MovieActor::State, public GameBound {
public:
    using G2::MovieActor::State::State;

    // act (when the game has a user profile), then accepts().
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) final;

protected:
    virtual void act(UserProfile& profile) = 0;
    // Whether the machine enters the state after the action.
    virtual bool accepts() const { return false; }
};

// "NextItem": the current item moves one on, wrapping.
class ProfileNextItem : public PlayerItemState {
public:
    using PlayerItemState::PlayerItemState;

    DECLARE_TYPE_TAG();

protected:
    void act(UserProfile& profile) override;
};

// "PrevItem": the current item moves one back, wrapping.
class ProfilePrevItem : public PlayerItemState {
public:
    using PlayerItemState::PlayerItemState;

    DECLARE_TYPE_TAG();

protected:
    void act(UserProfile& profile) override;
};

// "SelectItem": the current item goes into the player's hand; accepts.
class ProfileSelectItem : public PlayerItemState {
public:
    using PlayerItemState::PlayerItemState;

    DECLARE_TYPE_TAG();

protected:
    void act(UserProfile& profile) override;
    bool accepts() const override { return true; }
};

// "ConsumeItem": the item in hand is used up; accepts.
class ProfileConsumeItem : public PlayerItemState {
public:
    using PlayerItemState::PlayerItemState;

    DECLARE_TYPE_TAG();

protected:
    void act(UserProfile& profile) override;
    bool accepts() const override { return true; }
};

// "AddItemToPlayer": the player gets one of the item the machine's movie
// actor stands for (its character's item type); nothing for an actor
// without one.
class ActorAddItemToPlayer : public PlayerItemState {
public:
    using PlayerItemState::PlayerItemState;

    DECLARE_TYPE_TAG();

protected:
    void act(UserProfile& profile) override;
};

// "AddAllItemsToPlayer": the player gets one of every storable item
// character of the data.
class ActorAddAllItemsToPlayer : public PlayerItemState {
public:
    using PlayerItemState::PlayerItemState;

    DECLARE_TYPE_TAG();

protected:
    void act(UserProfile& profile) override;
};

// "StartDemo": loads a random recorded demo for playback and, when there was
// one, emits PLAY_LEVEL (no data) on the global emitter, to which the data's
// game states answer by showing the level screen. Nothing without a game.
class StartDemoState : public TollbeckScript::State, public GameBound {
public:
    using TollbeckScript::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The rows of "NextItem", "PrevItem", "SelectItem", "ConsumeItem",
// "AddItemToPlayer", "AddAllItemsToPlayer" (movie-state prototypes) and
// "StartDemo"; script/MachineTypes.h.
TollbeckScript::MachineTypeRows playerItemStateRows();
// Registers the rows, once, bound to `game` (which must outlive them):
// part of the game's type registration, after the movie states.
void registerPlayerItemStates(GameScope& game);
