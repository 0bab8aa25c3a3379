// The player's settings alone, over a bare profile store: what they need is
// the store and the level list, nothing of the user profile around them.

#include "game/PlayerSettings.h"

#include <gtest/gtest.h>

#include "../profiles/ProfileTestSupport.h"
#include "foundation/LangText.h"
#include "game/ProfileLists.h"
#include "platform/media/SoundChannel.h"

namespace {

constexpr uint32_t kSettingsSection = 32770;
constexpr int32_t kLanguageKey = 17;
constexpr int32_t kEffectVolumeKey = 19;
constexpr uint32_t kEn = 0x656E0000; // "en" packed

class PlayerSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // settings is built with the fixture's members, before SetUp runs, but it is only used
        // after the store is opened and the language table installed here.
        store.open();
        PlayerSettings::installLanguageTable();
    }

    ProfileHome home;
    G2::Profiles store{"vorla", 4};
    InfoLevels levels;
    PlayerSettings settings{store, levels};
};

TEST_F(PlayerSettingsTest, TheLanguageIsStoredOnlyOnceItsCodeWasRead)
{
    const uint32_t first = currentLanguageCode();
    // While languageCode() has not been read, setLanguage neither stores the code nor changes the
    // current language.
    settings.setLanguage(kEn);
    EXPECT_EQ(store.get(kSettingsSection, kLanguageKey), 0) << "the gate is closed";
    EXPECT_EQ(currentLanguageCode(), first);

    // Reading the code opens the gate, so the second setLanguage both stores kEn and makes it
    // current.
    EXPECT_EQ(settings.languageCode(), 0u);
    settings.setLanguage(kEn);
    EXPECT_EQ(store.get(kSettingsSection, kLanguageKey), static_cast<int32_t>(kEn));
    EXPECT_EQ(currentLanguageCode(), kEn);
}

TEST_F(PlayerSettingsTest, TheEffectVolumeIsClampedIntoTheStoreAndTheEffectsVolumeOnly)
{
    const float music = G2::g_music_volume;
    // Each pair is a given volume and its stored value: 150 clamps to 99, -5 to 0, and 42 passes
    // unchanged. The effects volume is the stored value over 99, so 42 gives about 0.424.
    for (const auto& [given, stored] : {std::pair{150, 99}, {-5, 0}, {42, 42}}) {
        SCOPED_TRACE(given);
        settings.setEffectVolume(given);
        EXPECT_EQ(store.get(kSettingsSection, kEffectVolumeKey), stored);
        EXPECT_FLOAT_EQ(G2::g_effects_volume, stored / 99.0f);
    }
    EXPECT_FLOAT_EQ(G2::g_music_volume, music) << "the music keeps its volume";
}

} // namespace
