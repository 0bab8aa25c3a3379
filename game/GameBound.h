#pragma once
// States and conditions that reach the running game (its player's profile,
// its demo session) are given the game by the factory that makes them: the
// registration hands the game context to the factories of their rows, so
// every object of the name, copies included, is bound to it.

#include <cstdint>
#include <memory>

#include "engine/WorldScope.h"
#include "script/MachineFactory.h"
#include "script/MachineTypes.h"

class DemoSession;
class UserProfile;

// What bound states and conditions reach of the running game: the game
// context (game/GameContext.h) derives from it, sets the player, and is the
// scope the registration hands the factories (with the world it lends). The
// demo session is not owned and must outlive the scope; so must the player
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

// A second base of a state or condition class that reaches the running game.
// The game is not owned and must outlive the object; an object made without
// a bound factory (or bound to null) sees no game: no profile.
class GameBound {
public:
    // Called by the factory right after construction.
    void bindGame(GameScope* game) { m_game = game; }
    // The game bound, or null.
    GameScope* game() const { return m_game; }
    // The bound game's player profile; null without a game or while it has
    // no profile.
    UserProfile* player() const { return m_game ? m_game->playerProfile() : nullptr; }

private:
    GameScope* m_game = nullptr;
};

// The game behind a registration scope; null for none or another kind.
inline GameScope* gameScopeOf(TollbeckScript::MachineTypeScope* scope)
{
    return dynamic_cast<GameScope*>(scope);
}

// Builds what Made (StateFactoryX<X> or ConditionFactoryX<X>) builds, bound
// to the game given at registration.
template <class X, class Made, class Product, class Owner>
class BoundFactory : public Made {
public:
    BoundFactory(const char* typeName, uint32_t flags, GameScope* game) : Made(typeName, flags), m_game(game) {}
    std::unique_ptr<Product> create(Owner* owner) const override
    {
        std::unique_ptr<Product> made = Made::create(owner);
        static_cast<X*>(made.get())->bindGame(m_game);
        return made;
    }

private:
    GameScope* m_game;
};

template <class X>
using BoundStateFactory =
    BoundFactory<X, TollbeckScript::StateFactoryX<X>, TollbeckScript::State, TollbeckScript::Machine>;
template <class X>
using BoundConditionFactory =
    BoundFactory<X, TollbeckScript::ConditionFactoryX<X>, TollbeckScript::Condition, TollbeckScript::Conditions>;

// Enters a Factory made for the row and bound to the scope's game.
template <class Factory, class Entered, void (*Enter)(std::unique_ptr<Entered>)>
void registerBoundFactory(const TollbeckScript::MachineTypeRow& row, TollbeckScript::MachineTypeScope* scope)
{
    Enter(std::make_unique<Factory>(row.name, row.factoryFlags, gameScopeOf(scope)));
}

// stateRow and conditionRow (script/MachineTypes.h) for a class X deriving
// from GameBound: its objects are bound to the game the registration gets.
template <class X, class Base = TollbeckScript::StateProto>
constexpr TollbeckScript::MachineTypeRow boundStateRow(const char* name, uint8_t admittedBy,
                                                       TollbeckScript::AttributeRows attributes = {})
{
    TollbeckScript::MachineTypeRow row = TollbeckScript::stateRow<X, Base>(name, admittedBy, attributes);
    row.registerFactory =
        &registerBoundFactory<BoundStateFactory<X>, TollbeckScript::StateFactory, &TollbeckScript::registerStateFactory>;
    return row;
}

template <class X, class Base = TollbeckScript::ConditionProto>
constexpr TollbeckScript::MachineTypeRow boundConditionRow(const char* name, uint8_t admittedBy,
                                                           TollbeckScript::AttributeRows attributes = {})
{
    TollbeckScript::MachineTypeRow row = TollbeckScript::conditionRow<X, Base>(name, admittedBy, attributes);
    row.registerFactory = &registerBoundFactory<BoundConditionFactory<X>, TollbeckScript::ConditionFactory,
                                               &TollbeckScript::registerConditionFactory>;
    return row;
}
