/*
 * Builds the store and its four parts, reads the profile files, installs the language table and
 * subscribes to the player and language signals. It then recounts each used slot's stats and picks
 * the level list's columns. Slots read or written later pass through updateSlot, and signals pass
 * to PlayerSignals.
 */
#include "game/UserProfile.h"

#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "foundation/TypeTag.h"
#include "game/GameMachine.h"

namespace {

G2::ProfileSettings withAppVersion(G2::ProfileSettings settings)
{
    // A version the caller set is kept; only an empty one takes the package's.
    if (settings.app_version.empty())
        settings.app_version = packageVersion();
    return settings;
}

} // namespace

UserProfile::UserProfile(const std::string& folder, G2::ProfileSettings settings)
    : Profiles(folder, kPlayerSlots, withAppVersion(std::move(settings))),
      m_lists(*this),
      m_settings(*this, m_lists.infoLevels()),
      m_progress(*this, m_settings, m_lists),
      m_signals(m_progress, m_settings)
{
    // The files are read first, so the loop below finds the slots in use.
    open();
    PlayerSettings::installLanguageTable();
    G2::Emitter& emitter = G2::globalEmitter();
    emitter.subscribe(this, G2::PLAYER_SELECT, 0);
    emitter.subscribe(this, G2::PLAYER_RESET, 0);
    // Only the first language choice after the start is taken.
    emitter.subscribe(this, G2::LANG_SELECT, G2::Emitter::ONE_SHOT);
    for (int32_t i = 0; i < kPlayerSlots; ++i)
        if (Slot* s = slot(i); s->inUse())
            m_progress.recountStats(*s);
    // The columns are chosen once here, from the online setting at construction.
    m_lists.setLevelListColumns(m_settings.isOnline() ? onlineLevelColumns() : offlineLevelColumns());
}

UserProfile::~UserProfile()
{
    // While this class is whole, so the save runs this class's updateSlot.
    shutdown();
}

DEFINE_TYPE_TAG(UserProfile, G2::Receiver, "UserProfile")

void UserProfile::updateSlot(Slot& slot)
{
    m_progress.recountStats(slot);
    m_lists.rebuildLevelInfo(slot);
}

int UserProfile::onMessage(int32_t id, void*, void* data)
{
    return m_signals.onMessage(id, data);
}
