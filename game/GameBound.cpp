/*
 * Finds the bound game's player, and casts a scope to GameContext (null for any other).
 */
#include "game/GameBound.h"

#include "game/GameContext.h"

UserProfile* GameBound::player() const
{
    return m_game ? m_game->playerProfile() : nullptr;
}

GameContext* gameContextOf(TollbeckScript::MachineTypeScope* scope)
{
    return dynamic_cast<GameContext*>(scope);
}
