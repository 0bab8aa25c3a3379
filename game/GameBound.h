#pragma once
// States and conditions that reach the running game (its player's profile,
// its demo session) read the game from the registration's scope when they
// act: their rows bind every object of the name, copies included, to the
// game context the registration lends.

#include "engine/WorldScope.h"

class DemoSession;
class UserProfile;

// What bound states and conditions reach of the running game: the game
// context (game/GameContext.h) derives from it, sets the player, and is the
// scope the registration lends the factories (with its world). The demo
// session is not owned and must outlive the scope; so must the player
// while it is set.
class GameScope : public G2::WorldScope {
public:
    explicit GameScope(DemoSession& demo) : m_demo(demo) {}

    // The player's profile; null while there is none.
    UserProfile* playerProfile() const { return m_player; }
    DemoSession& demo() const { return m_demo; }

protected:
    void setPlayer(UserProfile* player) { m_player = player; }

private:
    DemoSession& m_demo;
    UserProfile* m_player = nullptr;
};

// A second base of a state or condition class that reaches the running
// game; its row binds it to the registration's scope. An object bound to
// no game sees none: no profile.
class GameBound : public TollbeckScript::ScopeBound<GameScope> {
public:
    // The game bound now, or null.
    GameScope* game() const { return boundScope(); }
    // The bound game's player profile; null without a game or while it has
    // no profile.
    UserProfile* player() const
    {
        const GameScope* bound = boundScope();
        return bound ? bound->playerProfile() : nullptr;
    }
};
