#include "game/VorlaValues.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/MovieActor.h"
#include "engine/MovieCharacter.h"
#include "engine/WindowResolutions.h"
#include "engine/maps/MapStack.h"
#include "foundation/AbstractTree.h"
#include "foundation/LangText.h"
#include "foundation/ListTables.h"
#include "foundation/TextEncoding.h"
#include "foundation/TypeTag.h"
#include "game/GameMachine.h"
#include "game/HelpText.h"
#include "game/InputMap.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"
#include "game/WorldValues.h"
#include "platform/ImageItem.h"
#include "script/Item.h"

namespace {

const GameValueTable kIntNames[] = {
    {"", 0},
    {"JUMP_FORCE", VALUE_JUMP_FORCE},
    {"JUMP_ANGLE", VALUE_JUMP_ANGLE},
    {"CONTROL_MODE", VALUE_CONTROL_MODE},
    {"LEVEL_TIME", VALUE_LEVEL_TIME},
    {"SILVER_KEYS", VALUE_SILVER_KEYS},
    {"GOLD_KEYS", VALUE_GOLD_KEYS},
    {"AVATAR", VALUE_AVATAR},
    {"PLAYER_VALID", VALUE_PLAYER_VALID},
    {"PLAYER_INVALID", VALUE_PLAYER_INVALID},
    {"PLAYER_IS_CURRENT", VALUE_PLAYER_IS_CURRENT},
    {"PLAYER_ID", VALUE_PLAYER_ID},
    {"PLAYER_GOLD_KEYS", VALUE_PLAYER_GOLD_KEYS},
    {"PLAYER_UNLOCKED_LEVELS", VALUE_PLAYER_UNLOCKED_LEVELS},
    {"PLAYER_AVERAGE_RECORD", VALUE_PLAYER_AVERAGE_RECORD},
    {"PLAYER_TOTAL_TIME", VALUE_PLAYER_TOTAL_TIME},
    {"LEVEL_GOLD_KEYS", VALUE_LEVEL_GOLD_KEYS},
    {"LEVEL_RECORD", VALUE_LEVEL_RECORD},
    {"LEVEL_TOTAL_TIME", VALUE_LEVEL_TOTAL_TIME},
    {"AVATAR_TIME", VALUE_AVATAR_TIME},
    {"DEMO_PLAYED", VALUE_DEMO_PLAYED},
    {"CUR_ITEM_COUNT", VALUE_CUR_ITEM_COUNT},
    {"SEL_ITEM_TYPE", VALUE_SEL_ITEM_TYPE},
    {"ITEMS", VALUE_ITEMS},
    {"LEVEL_GOLD_GATE", VALUE_LEVEL_GOLD_GATE},
    {"FULL_SCREEN", VALUE_FULL_SCREEN},
    {"WINDOW_RESOLUTION", VALUE_WINDOW_RESOLUTION},
    {"ONLINE", VALUE_ONLINE},
    {"CURRENT_PROFILE", VALUE_CURRENT_PROFILE},
    {"WORLD_PLAYER_UNLOCK_RECORD", VALUE_WORLD_PLAYER_UNLOCK_RECORD},
    {"WORLD_PLAYER_UNLOCK_RANK", VALUE_WORLD_PLAYER_UNLOCK_RANK},
    {"WORLD_PLAYER_TIME_RECORD", VALUE_WORLD_PLAYER_TIME_RECORD},
    {"WORLD_PLAYER_TIME_RANK", VALUE_WORLD_PLAYER_TIME_RANK},
    {"LANGUAGE_CODE", VALUE_LANGUAGE_CODE},
    {"CURRENT_LANGUAGE", VALUE_CURRENT_LANGUAGE},
    {"EFFECT_VOLUME", VALUE_EFFECT_VOLUME},
    {"MUSIC_VOLUME", VALUE_MUSIC_VOLUME},
    {"WORLD_PLAYER_RANK", VALUE_WORLD_PLAYER_RANK},
    {"LAST_EXIT_TIME", VALUE_LAST_EXIT_TIME},
    {"MOUSE_CONTROL", VALUE_MOUSE_CONTROL},
    {"THIS_LEVEL_GOLD", VALUE_THIS_LEVEL_GOLD},
    {"SYNC_OK", VALUE_SYNC_OK},
    {"SYNC_WAIT", VALUE_SYNC_WAIT},
    {nullptr, 0},
};

const GameValueTable kFloatNames[] = {{"", 0}, {"AVATAR_TIME", VALUE_AVATAR_TIME}, {nullptr, 0}};

const GameValueTable kTextNames[] = {
    {"", 0},
    {"CURRENT_PORTAL", TEXT_CURRENT_PORTAL},
    {"CURRENT_MAP", TEXT_CURRENT_MAP},
    {"CURRENT_HELP_TEXT", TEXT_CURRENT_HELP_TEXT},
    {"PROFILE_NAME", TEXT_PROFILE_NAME},
    {"CURRENT_PROFILE_NAME", TEXT_CURRENT_PROFILE_NAME},
    {"GAME_VERSION", TEXT_GAME_VERSION},
    {"THIS_LEVEL_TITLE", TEXT_THIS_LEVEL_TITLE},
    {nullptr, 0},
};

const GameValueTable kImageNames[] = {
    {"", 0},
    {"CUR_ITEM_IMAGE", OBJECT_CUR_ITEM_IMAGE},
    {"SEL_ITEM_IMAGE", OBJECT_SEL_ITEM_IMAGE},
    {"CURRENT_HELP_IMAGE", OBJECT_CURRENT_HELP_IMAGE},
    {"CUR_AVATAR_IMAGE", OBJECT_CUR_AVATAR_IMAGE},
    {nullptr, 0},
};

const GameValueTable kTreeNames[] = {
    {"", 0},
    {"WINDOW_RESOLUTIONS", OBJECT_WINDOW_RESOLUTIONS},
    {"INFO_LEVELS", OBJECT_INFO_LEVELS},
    {"LANGUAGES", OBJECT_LANGUAGES},
    {"ITEMS_LIST", OBJECT_ITEMS_LIST},
    {nullptr, 0},
};

const uint16_t kEmptyText[1] = {0};

constexpr int32_t kProtagonistSlots = 4;

// The level widgets show: the one selected to play next, else the one
// being played.
G2::MapStack* levelInView()
{
    G2::MapStack* level = selectedLevel();
    return level ? level : playingLevel();
}

const uint16_t* titleOf(G2::MapStack* level)
{
    return level ? level->titleText() : kEmptyText;
}

// What a character shows as an image value: the character itself, an image
// item of the data.
void* imageOf(G2::MovieCharacter* character)
{
    return static_cast<TKAL::ImageItem*>(character);
}

// Tree values travel as AbstractTree pointers.
void* asTree(AbstractTree* tree)
{
    return tree;
}

} // namespace

// --- CharacterIndex ---------------------------------------------------------------------

void CharacterIndex::rebuild()
{
    m_characters.clear();
    TollbeckScript::Item* root = resourceRoot();
    TollbeckScript::Item* folder = root ? root->findNamed("Personajes") : nullptr;
    if (!folder)
        return;
    std::vector<TollbeckScript::Item*> items;
    folder->findByPrototype("CharacterBody", items, true);
    for (TollbeckScript::Item* item : items) {
        auto* character = TollbeckScript::tagCast<G2::MovieCharacter>(item->object());
        if (character && character->itemType() != 0)
            m_characters[uint32_t(character->itemType())] = character;
    }
}

G2::MovieCharacter* CharacterIndex::find(uint32_t itemType)
{
    auto found = m_characters.find(itemType);
    if (found == m_characters.end()) {
        rebuild();
        found = m_characters.find(itemType);
    }
    return found == m_characters.end() ? nullptr : found->second;
}

void CharacterIndex::addItemCharacters()
{
    if (m_characters.empty())
        rebuild();
    UserProfile* profile = userProfile();
    if (!profile)
        return;
    for (const auto& entry : m_characters)
        if (entry.second->storable())
            profile->addItem(entry.first, 1);
}

// --- VorlaValues ------------------------------------------------------------------------

const GameValueTable* VorlaValues::intNames()
{
    return kIntNames;
}

const GameValueTable* VorlaValues::floatNames()
{
    return kFloatNames;
}

const GameValueTable* VorlaValues::textNames()
{
    return kTextNames;
}

const GameValueTable* VorlaValues::objectNames(const TypeTag* tag)
{
    if (!tag)
        return nullptr;
    const std::string name = tag->name();
    if (name == "ImageItem")
        return kImageNames;
    if (name == "AbstractTree")
        return kTreeNames;
    return nullptr;
}

int32_t VorlaValues::levelValue(int32_t id)
{
    UserProfile* profile = userProfile();
    G2::MapStack* level = levelInView();
    if (!profile || !level)
        return 0;
    const uint32_t low = level->uidLow(), high = level->uidHigh();
    switch (id) {
    case VALUE_LEVEL_GOLD_KEYS: return profile->levelGoldKeys(low, high);
    case VALUE_LEVEL_RECORD: return int32_t(profile->levelRecordTime(low, high));
    case VALUE_LEVEL_TOTAL_TIME: return int32_t(profile->levelPlayTime(low, high));
    case VALUE_LEVEL_GOLD_GATE: return profile->isLevelLocked(low, high) ? 0 : 1;
    default: return 0;
    }
}

int32_t VorlaValues::getInt(int32_t id, int32_t index)
{
    switch (id) {
    case VALUE_JUMP_FORCE: return jumpForce();
    case VALUE_JUMP_ANGLE: return m_jump_angle;
    case VALUE_CONTROL_MODE: return m_control_mode;
    case VALUE_SILVER_KEYS: return m_silver_keys;
    case VALUE_LEVEL_TIME: return int32_t(levelTime());
    case VALUE_AVATAR: {
        G2::MovieActor* actor = index >= 0 && index < kProtagonistSlots && m_sources.protagonist
                                    ? m_sources.protagonist(index)
                                    : nullptr;
        return actor ? actor->avatar() : 0;
    }
    case VALUE_DEMO_PLAYED: {
        const bool played = demoPlayed();
        setDemoPlayed(false);
        return played ? 1 : 0;
    }
    case VALUE_CURRENT_LANGUAGE: return currentLanguageIndex();
    case VALUE_LEVEL_GOLD_KEYS:
    case VALUE_LEVEL_RECORD:
    case VALUE_LEVEL_TOTAL_TIME:
    case VALUE_LEVEL_GOLD_GATE: return levelValue(id);
    default: break;
    }
    UserProfile* profile = userProfile();
    if (!profile)
        return id == VALUE_AVATAR_TIME ? int32_t(getFloat(id, index)) : 0;
    switch (id) {
    case VALUE_GOLD_KEYS: return profile->slotGoldKeys(profile->currentIndex());
    case VALUE_PLAYER_VALID: return profile->isSlotUsed(index) ? 1 : 0;
    case VALUE_PLAYER_INVALID: return profile->isSlotUsed(index) ? 0 : 1;
    case VALUE_PLAYER_IS_CURRENT: return index == profile->currentIndex() ? 1 : 0;
    case VALUE_PLAYER_ID: return int32_t(profile->slotId(profile->currentIndex()));
    case VALUE_PLAYER_GOLD_KEYS: return profile->slotGoldKeys(index);
    case VALUE_PLAYER_UNLOCKED_LEVELS: return profile->slotCompletedLevels(profile->currentIndex());
    case VALUE_PLAYER_AVERAGE_RECORD: return profile->slotRecordSum(profile->currentIndex());
    case VALUE_PLAYER_TOTAL_TIME: return profile->slotPlayTime(profile->currentIndex());
    case VALUE_CUR_ITEM_COUNT: return profile->itemCount(profile->currentItem());
    case VALUE_SEL_ITEM_TYPE: return profile->selectedItem();
    case VALUE_ITEMS: return profile->itemKinds();
    case VALUE_FULL_SCREEN: return profile->isFullScreen() ? 1 : 0;
    case VALUE_WINDOW_RESOLUTION: return profile->windowResolution();
    case VALUE_ONLINE: return profile->isOnline() ? 1 : 0;
    case VALUE_CURRENT_PROFILE: return profile->currentIndex();
    case VALUE_WORLD_PLAYER_UNLOCK_RECORD: return profile->worldUnlockRecord();
    case VALUE_WORLD_PLAYER_UNLOCK_RANK: return profile->worldUnlockRank();
    case VALUE_WORLD_PLAYER_TIME_RECORD: return profile->worldTimeRecord();
    case VALUE_WORLD_PLAYER_TIME_RANK: return profile->worldTimeRank();
    case VALUE_LANGUAGE_CODE: return int32_t(profile->languageCode());
    case VALUE_EFFECT_VOLUME: return profile->effectVolume();
    case VALUE_MUSIC_VOLUME: return profile->musicVolume();
    case VALUE_WORLD_PLAYER_RANK: return profile->worldUnlockRank() + profile->worldTimeRank();
    case VALUE_LAST_EXIT_TIME: return int32_t(profile->lastExitTime());
    case VALUE_MOUSE_CONTROL: return profile->mouseControl();
    case VALUE_THIS_LEVEL_GOLD: {
        G2::MapStack* level = findLevelById(uint32_t(index));
        // A missing record reads as one gold key, so 0 means a record holds none.
        return level && level->goal() != 0 && profile->levelGoldKeys(level->uidLow(), level->uidHigh()) == 0 ? 1
                                                                                                            : 0;
    }
    case VALUE_SYNC_OK: return profile->syncMerged() ? 1 : 0;
    case VALUE_SYNC_WAIT: return profile->syncMerged() ? 0 : 1;
    default: break;
    }
    // Every other id is the float value's whole part.
    return id == VALUE_AVATAR_TIME ? int32_t(getFloat(id, index)) : 0;
}

void VorlaValues::setInt(int32_t id, int32_t index, int32_t value)
{
    switch (id) {
    case VALUE_JUMP_FORCE: setJumpForce(value); return;
    case VALUE_JUMP_ANGLE: m_jump_angle = value; return;
    case VALUE_CONTROL_MODE: m_control_mode = value; return;
    case VALUE_SILVER_KEYS: m_silver_keys = value; return;
    case VALUE_CURRENT_LANGUAGE:
        if (value < 0 || value >= languageCount())
            return;
        selectLanguageIndex(value);
        if (UserProfile* profile = userProfile())
            profile->setLanguage(currentLanguageCode());
        return;
    default: break;
    }
    UserProfile* profile = userProfile();
    if (!profile)
        return;
    switch (id) {
    case VALUE_GOLD_KEYS: profile->setSlotGoldKeys(profile->currentIndex(), value); break;
    case VALUE_LEVEL_GOLD_KEYS:
    case VALUE_LEVEL_GOLD_GATE: {
        // The current slot's current level record.
        const LevelUid uid = profile->currentLevelId();
        if (id == VALUE_LEVEL_GOLD_KEYS)
            profile->setLevelGoldKeys(uid.low, uid.high, value);
        else
            profile->setLevelGoldGate(uid.low, uid.high, value);
        break;
    }
    case VALUE_FULL_SCREEN: profile->setFullScreen(value != 0); break;
    case VALUE_WINDOW_RESOLUTION: profile->setWindowResolution(value); break;
    case VALUE_ONLINE: profile->setOnline(value != 0); break;
    case VALUE_CURRENT_PROFILE: profile->selectSlot(value); break;
    case VALUE_EFFECT_VOLUME: profile->setEffectVolume(value); break;
    case VALUE_MUSIC_VOLUME: profile->setMusicVolume(value); break;
    case VALUE_MOUSE_CONTROL:
        profile->setMouseControl(value);
        loadInputMap(value != 0);
        break;
    default: break;
    }
    (void)index;
}

float VorlaValues::getFloat(int32_t id, int32_t index)
{
    if (id != VALUE_AVATAR_TIME)
        return float(getInt(id, index));
    G2::MovieActor* actor =
        index >= 0 && index < kProtagonistSlots && m_sources.protagonist ? m_sources.protagonist(index) : nullptr;
    return actor ? actor->avatarFraction() * 100.0f : 0.0f;
}

const uint16_t* VorlaValues::profileText(const char* utf8, uint16_t* buffer)
{
    utf8ToUtf16(utf8, buffer, kTextUnits - 1);
    return buffer;
}

const uint16_t* VorlaValues::getText(int32_t id, int32_t index)
{
    switch (id) {
    case TEXT_CURRENT_PORTAL: return titleOf(m_sources.lastPortalLevel ? m_sources.lastPortalLevel() : nullptr);
    case TEXT_CURRENT_MAP: return titleOf(levelInView());
    case TEXT_THIS_LEVEL_TITLE: return titleOf(findLevelById(uint32_t(index)));
    case TEXT_CURRENT_HELP_TEXT: {
        HelpChunk* help = currentHelpChunk();
        return help ? help->wideText() : kEmptyText;
    }
    case TEXT_GAME_VERSION: return profileText(packageVersion(), m_version_text);
    default: break;
    }
    UserProfile* profile = userProfile();
    if (!profile)
        return kEmptyText;
    switch (id) {
    case TEXT_PROFILE_NAME: return profileText(profile->slotName(index).c_str(), m_name_text);
    case TEXT_CURRENT_PROFILE_NAME: return profileText(profile->playerName().c_str(), m_name_text);
    default: return kEmptyText;
    }
}

void VorlaValues::setText(int32_t id, int32_t, const uint16_t* text)
{
    UserProfile* profile = userProfile();
    if (!profile || (id != TEXT_PROFILE_NAME && id != TEXT_CURRENT_PROFILE_NAME))
        return;
    // Either id renames the current player; PROFILE_NAME's index is not used.
    std::string name;
    appendUtf16AsUtf8(text, name);
    profile->setPlayerName(name);
}

void* VorlaValues::getObject(int32_t id, int32_t index)
{
    UserProfile* profile = userProfile();
    switch (id) {
    case OBJECT_CUR_ITEM_IMAGE: {
        const int32_t type = profile ? profile->itemAt(profile->currentItem()) : 0;
        G2::MovieCharacter* character = type != 0 ? m_characters.find(uint32_t(type)) : nullptr;
        return character ? imageOf(character) : nullptr;
    }
    case OBJECT_SEL_ITEM_IMAGE: {
        const int32_t type = profile ? profile->selectedItem() : 0;
        G2::MovieCharacter* character = type != 0 ? m_characters.find(uint32_t(type)) : nullptr;
        return character ? imageOf(character) : nullptr;
    }
    case OBJECT_CURRENT_HELP_IMAGE: {
        HelpChunk* help = currentHelpChunk();
        return help ? help->getImageItem() : nullptr;
    }
    case OBJECT_CUR_AVATAR_IMAGE: {
        G2::MovieActor* actor =
            index >= 0 && index < kProtagonistSlots && m_sources.protagonist ? m_sources.protagonist(index) : nullptr;
        G2::MovieCharacter* character =
            actor && actor->symbol() != 0 ? m_characters.find(uint32_t(actor->symbol())) : nullptr;
        return character ? imageOf(character) : nullptr;
    }
    case OBJECT_WINDOW_RESOLUTIONS: return profile ? asTree(&profile->windowResolutions()) : nullptr;
    case OBJECT_INFO_LEVELS: return profile ? asTree(&profile->infoLevelsTree()) : nullptr;
    case OBJECT_LANGUAGES: return asTree(languagesTree());
    case OBJECT_ITEMS_LIST: return profile ? asTree(&profile->itemsListTree()) : nullptr;
    default: return nullptr;
    }
}

VorlaValues& vorlaValues()
{
    static VorlaValues values;
    return values;
}

void useVorlaValues()
{
    setCurrentValues(&vorlaValues());
    vorlaValues().characters() = CharacterIndex();
}
