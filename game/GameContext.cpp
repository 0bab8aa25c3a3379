/*
 * Owns the player's profile and the physics world for a run and wires each into the holders that
 * keep raw pointers to it: the world's player rules, the demo session, the values table and the
 * version observer. setProfile and makeWorld install those links; clearProfile and finish undo
 * them before the owned object is deleted.
 */
#include "game/GameContext.h"

#include "foundation/Contract.h"
#include "game/Body2DActor.h"
#include "game/DemoSession.h"
#include "game/GameMachine.h"
#include "game/Portals.h"
#include "game/UserProfile.h"
#include "game/World2D.h"

VorlaValueSources gameValueSources(World2D& world)
{
    VorlaValueSources sources;
    // Captures the world by reference; finish clears these sources before it deletes the world.
    sources.protagonist = [&world](int32_t slot) -> G2::MovieActor* { return world.protagonist(slot); };
    sources.lastPortalLevel = currentPortal;
    return sources;
}

GameContext::GameContext(DemoSession& demo) : GameScope(demo) {}

GameContext::~GameContext()
{
    finish();
}

UserProfile& GameContext::setProfile(std::unique_ptr<UserProfile> profile)
{
    VORLA_CONTRACT(profile != nullptr);
    if (m_world)
        m_world->setPlayerRules(profile.get());
    demo().setProfile(profile.get());
    m_values.setProfile(profile.get());
    setPlayer(profile.get());
    // The profile files and synchronisations carry the data's version.
    UserProfile* player = profile.get();
    // The observer keeps a raw pointer to this profile; clearProfile removes it before the profile
    // goes.
    initGameAux().setVersionObserver([player](const std::string& version) { player->setAppVersion(version); });
    m_profile = std::move(profile);
    return *m_profile;
}

bool GameContext::clearProfile()
{
    if (m_world)
        m_world->setPlayerRules(nullptr);
    demo().setProfile(nullptr);
    m_values.setProfile(nullptr);
    setPlayer(nullptr);
    // The links above are cleared even when no profile is held; with none there is no save to
    // fail, so the answer is true.
    if (!m_profile)
        return true;
    initGameAux().setVersionObserver({});
    const bool saved = m_profile->shutdown();
    m_profile.reset();
    return saved;
}

UserProfile& GameContext::profile() const
{
    VORLA_CONTRACT(m_profile != nullptr);
    return *m_profile;
}

World2D& GameContext::makeWorld(G2::ImageStore& store)
{
    VORLA_CONTRACT(m_world == nullptr);
    m_world = std::make_unique<World2D>(nullptr, &store);
    m_world->setDemoSession(&demo());
    m_world->setPlayerRules(m_profile.get());
    m_values.setSources(gameValueSources(*m_world));
    lendWorld(m_world.get());
    return *m_world;
}

World2D& GameContext::world() const
{
    VORLA_CONTRACT(m_world != nullptr);
    return *m_world;
}

bool GameContext::finish()
{
    if (m_world) {
        // The protagonist source refers to the world, so it is cleared before the world is
        // deleted.
        m_values.setSources({});
        lendWorld(nullptr);
        m_world.reset();
    }
    releaseVorlaValues(m_values);
    return clearProfile();
}
