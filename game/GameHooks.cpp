/*
 * Adapts the demo session to the physics world's hook and gives the values table its protagonist
 * and portal sources. A file list's pick is recognised from the signal condition that opened the
 * screen, and the first cell of the list's selected row names the demo to load.
 */
#include "game/GameHooks.h"

#include "engine/GlobalSignal.h"
#include "engine/states/SignalStates.h"
#include "foundation/ValueType.h"
#include "game/Body2DActor.h"
#include "game/DemoSession.h"
#include "game/Portals.h"
#include "ui/TextListWidget.h"

G2::FileListWidget* pickingFileList(TollbeckScript::Condition* cause)
{
    auto* signal = TollbeckScript::tagCast<G2::ConditionSignal>(cause);
    // Any other condition, another signal's emission, or an emission without data is not a pick.
    if (!signal || signal->lastId() != G2::LIST_SELECT || !signal->lastData())
        return nullptr;
    // A list's pick, and the state "StateSignal", pass a scriptable object.
    return TollbeckScript::tagCast<G2::FileListWidget>(static_cast<TollbeckScript::Scriptable*>(signal->lastData()));
}

bool GameDemoHook::loadPickedDemo(TollbeckScript::Condition* cause)
{
    G2::FileListWidget* list = pickingFileList(cause);
    if (!list)
        return false;
    const AttributeValue cell = list->cellValue(list->selectedRow(), 0);
    // A cell that is not text is passed on as an empty name.
    const char* name = cell.type == VALUE_STRING ? cell.asText() : nullptr;
    // A failed load leaves the selected level as it was: the world shows it.
    m_session.loadDemo(name ? name : "");
    return true;
}

bool GameDemoHook::levelStarted(G2::MapStack& map)
{
    return m_session.levelStarted(map);
}

void GameDemoHook::levelFinished(G2::MapStack& map)
{
    m_session.levelFinished(map);
}

VorlaValueSources gameValueSources()
{
    VorlaValueSources sources;
    sources.protagonist = [](int32_t slot) -> G2::MovieActor* { return Body2DActor::protagonist(slot); };
    sources.lastPortalLevel = currentPortal;
    return sources;
}

void installGameHooks(World2D& world)
{
    // Built on the first call only; every later call hands its world this same hook over the same
    // session.
    static GameDemoHook hook(demoSession());
    world.setDemoSession(&hook);
    vorlaValues().setSources(gameValueSources());
}
