/*
 * Serves the game's run-time values through one static row vector per kind, built on first use and
 * kept until exit. Each get or set finds the row by id, checks whether it needs a profile, and
 * calls the row's function pointer with a Scope made of this table and the profile set at that
 * moment. The name tables the data and editors read are derived from the same rows, so a row's
 * place in its vector is also its place in the table. CharacterIndex maps item types to the data's
 * characters and is filled lazily from the resource tree. useVorlaValues and releaseVorlaValues
 * install the table as the engine's current one and take it out again.
 */
#include "game/VorlaValues.h"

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

// Linear scan that returns the first row with the id, so with a duplicate id the earlier row
// serves. The pointer is into a function-static vector and stays valid until exit.
template <class T>
const VorlaValues::Row<T>* findRow(const VorlaValues::Rows<T>& rows, int32_t id)
{
    for (const VorlaValues::Row<T>& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The name table of a kind: "no value", the rows, the end.
template <class T>
std::vector<GameValueTable> namesOf(const VorlaValues::Rows<T>& rows)
{
    // Entry 0 is the empty name with id 0. For the one float row the result is {"", 0},
    // {"AVATAR_TIME", 17}, {nullptr, 0}: three entries.
    std::vector<GameValueTable> names{{"", 0}};
    for (const VorlaValues::Row<T>& row : rows)
        names.push_back({row.name, row.id});
    // The null name ends the table; readers of a GameValueTable array stop there.
    names.push_back({nullptr, 0});
    return names;
}

// The fallbacks of every kind: an id without a row, or a row that needs a
// profile when there is none, reads as `none` and ignores writes.
template <class T>
T readRow(const VorlaValues::Rows<T>& rows, const VorlaValues::Scope& scope, int32_t id, int32_t index, T none)
{
    const VorlaValues::Row<T>* row = findRow(rows, id);
    // This check is what lets a needs_profile row dereference scope.profile in its get without
    // testing it.
    if (!row || (row->needs_profile && !scope.profile))
        return none;
    return row->get(scope, index);
}

template <class T>
void writeRow(const VorlaValues::Rows<T>& rows, const VorlaValues::Scope& scope, int32_t id, int32_t index, T value)
{
    const VorlaValues::Row<T>* row = findRow(rows, id);
    // A row without a set, or one that needs a missing profile, drops the write without any
    // report.
    if (row && row->set && (!row->needs_profile || scope.profile))
        row->set(scope, index, value);
}

// --- what the rows share -------------------------------------------------------------

using Scope = VorlaValues::Scope;

// Protagonist indexes 0 to 3 are valid; protagonist() answers null for any other index.
constexpr int32_t kProtagonistSlots = 4;

// These three helpers dereference s.profile unchecked, so only rows marked needs_profile call
// them, or code that tests s.profile first, as CURRENT_LANGUAGE's setter does.
PlayerSettings& settings(const Scope& s)
{
    return s.profile->settings();
}

PlayerProgress& progress(const Scope& s)
{
    return s.profile->progress();
}

int32_t currentSlot(const Scope& s)
{
    return s.profile->currentIndex();
}

// The level widgets show: the one selected to play next, else the one
// being played.
G2::MapStack* levelInView()
{
    return levelToPlayNext();
}

// A value of the level in view's record; 0 without a level in view.
int32_t levelInViewValue(const Scope& s, int32_t (*read)(PlayerProgress& progress, uint32_t low, uint32_t high))
{
    G2::MapStack* level = levelInView();
    // A level's record is keyed by the two halves of its uid.
    return level ? read(progress(s), level->uidLow(), level->uidHigh()) : 0;
}

// Level writes go to the current slot's current level record.
void setCurrentLevelValue(const Scope& s, int32_t value,
                          void (PlayerProgress::*write)(uint32_t low, uint32_t high, int32_t value))
{
    // currentLevelId is read once, and the member function pointer then writes to that record's
    // low and high keys.
    const LevelUid uid = progress(s).currentLevelId();
    (progress(s).*write)(uid.low, uid.high, value);
}

G2::MovieActor* protagonist(const Scope& s, int32_t index)
{
    const VorlaValueSources& sources = s.values.sources();
    // Null for an index outside 0..3 (for example 4 or -1) or for an unset hook, so rows that read
    // an actor give their none instead.
    return index >= 0 && index < kProtagonistSlots && sources.protagonist ? sources.protagonist(index) : nullptr;
}

const uint16_t* titleOf(G2::MapStack* level)
{
    // Never null: without a level the shared empty text is returned.
    return level ? level->titleText() : VorlaValues::kEmptyText;
}

// What a character shows as an image value: the character itself, an image
// item of the data; null for no item type or no character of it.
void* imageOfItem(const Scope& s, int32_t itemType)
{
    G2::MovieCharacter* character = itemType != 0 ? s.values.characters().find(uint32_t(itemType)) : nullptr;
    // The character is returned as its ImageItem base, the object type the image rows hand out.
    return character ? static_cast<TKAL::ImageItem*>(character) : nullptr;
}

// Tree values travel as AbstractTree pointers.
void* asTree(AbstractTree* tree)
{
    return tree;
}

// Either name text renames the current player.
void renamePlayer(const Scope& s, int32_t, const uint16_t* text)
{
    std::string name;
    // Profile names are stored as UTF-8. The index is ignored, so a write through PROFILE_NAME
    // renames the current player whatever slot it names.
    appendUtf16AsUtf8(text, name);
    progress(s).setPlayerName(name);
}

} // namespace

// --- CharacterIndex ---------------------------------------------------------------------

void CharacterIndex::rebuild()
{
    // Cleared first, so when the root or the folder is missing the map stays empty instead of
    // keeping stale characters.
    m_characters.clear();
    TollbeckScript::Item* root = resourceRoot();
    TollbeckScript::Item* folder = root ? root->findNamed("Personajes") : nullptr;
    if (!folder)
        return;
    std::vector<TollbeckScript::Item*> items;
    folder->findByPrototype("CharacterBody", items, true);
    for (TollbeckScript::Item* item : items) {
        // Items whose object is not a MovieCharacter give null here and are skipped, as are
        // characters with item type 0.
        auto* character = TollbeckScript::tagCast<G2::MovieCharacter>(item->object());
        // Same key later in the list overwrites, so the last such item wins.
        if (character && character->itemType() != 0)
            m_characters[uint32_t(character->itemType())] = character;
    }
}

G2::MovieCharacter* CharacterIndex::find(uint32_t itemType)
{
    // A miss triggers one full rebuild. A type the data does not have therefore rebuilds the map
    // on every lookup and still gives null.
    auto found = m_characters.find(itemType);
    if (found == m_characters.end()) {
        rebuild();
        found = m_characters.find(itemType);
    }
    return found == m_characters.end() ? nullptr : found->second;
}

void CharacterIndex::addItemCharacters(UserProfile& profile)
{
    // Only an empty map is rebuilt; otherwise the map from earlier lookups is used as it stands.
    if (m_characters.empty())
        rebuild();
    // Iterates the std::map, so items are added in ascending type order, one unit each.
    for (const auto& entry : m_characters)
        if (entry.second->storable())
            profile.addItem(entry.first, 1);
}

// --- the rows, one per value, in the order the name tables list them -----------------

const VorlaValues::Rows<int32_t>& VorlaValues::intRows()
{
    // Built on the first call and kept until exit. The lambdas capture nothing, so each converts
    // to the plain function pointer a Row holds.
    static const Rows<int32_t> rows = {
        {VALUE_JUMP_FORCE, "JUMP_FORCE", false, [](const Scope&, int32_t) { return jumpForce(); },
         [](const Scope&, int32_t, int32_t v) { setJumpForce(v); }},
        {VALUE_JUMP_ANGLE, "JUMP_ANGLE", false, [](const Scope& s, int32_t) { return s.values.m_jump_angle; },
         [](const Scope& s, int32_t, int32_t v) { s.values.m_jump_angle = v; }},
        {VALUE_CONTROL_MODE, "CONTROL_MODE", false, [](const Scope& s, int32_t) { return s.values.m_control_mode; },
         [](const Scope& s, int32_t, int32_t v) { s.values.m_control_mode = v; }},
        {VALUE_LEVEL_TIME, "LEVEL_TIME", false, [](const Scope&, int32_t) { return int32_t(levelTime()); }, nullptr},
        {VALUE_SILVER_KEYS, "SILVER_KEYS", false, [](const Scope& s, int32_t) { return s.values.m_silver_keys; },
         [](const Scope& s, int32_t, int32_t v) { s.values.m_silver_keys = v; }},
        {VALUE_GOLD_KEYS, "GOLD_KEYS", true,
         [](const Scope& s, int32_t) { return progress(s).slotGoldKeys(currentSlot(s)); },
         [](const Scope& s, int32_t, int32_t v) { progress(s).setSlotGoldKeys(currentSlot(s), v); }},
        {VALUE_AVATAR, "AVATAR", false,
         [](const Scope& s, int32_t i) {
             G2::MovieActor* actor = protagonist(s, i);
             // 0 when the slot has no actor.
             return actor ? int32_t(actor->avatar()) : 0;
         },
         nullptr},
        {VALUE_PLAYER_VALID, "PLAYER_VALID", true,
         [](const Scope& s, int32_t i) { return progress(s).isSlotUsed(i) ? 1 : 0; }, nullptr},
        {VALUE_PLAYER_INVALID, "PLAYER_INVALID", true,
         [](const Scope& s, int32_t i) { return progress(s).isSlotUsed(i) ? 0 : 1; }, nullptr},
        {VALUE_PLAYER_IS_CURRENT, "PLAYER_IS_CURRENT", true,
         [](const Scope& s, int32_t i) { return i == currentSlot(s) ? 1 : 0; }, nullptr},
        {VALUE_PLAYER_ID, "PLAYER_ID", true,
         [](const Scope& s, int32_t) { return int32_t(progress(s).slotId(currentSlot(s))); }, nullptr},
        {VALUE_PLAYER_GOLD_KEYS, "PLAYER_GOLD_KEYS", true,
         [](const Scope& s, int32_t i) { return progress(s).slotGoldKeys(i); }, nullptr},
        {VALUE_PLAYER_UNLOCKED_LEVELS, "PLAYER_UNLOCKED_LEVELS", true,
         [](const Scope& s, int32_t) { return progress(s).slotCompletedLevels(currentSlot(s)); }, nullptr},
        {VALUE_PLAYER_AVERAGE_RECORD, "PLAYER_AVERAGE_RECORD", true,
         [](const Scope& s, int32_t) { return progress(s).slotRecordSum(currentSlot(s)); }, nullptr},
        {VALUE_PLAYER_TOTAL_TIME, "PLAYER_TOTAL_TIME", true,
         [](const Scope& s, int32_t) { return progress(s).slotPlayTime(currentSlot(s)); }, nullptr},
        {VALUE_LEVEL_GOLD_KEYS, "LEVEL_GOLD_KEYS", true,
         [](const Scope& s, int32_t) {
             // A capture-free lambda, so it converts to the function pointer levelInViewValue
             // takes.
             return levelInViewValue(s, [](PlayerProgress& p, uint32_t low, uint32_t high) {
                 return p.levelGoldKeys(low, high);
             });
         },
         [](const Scope& s, int32_t, int32_t v) { setCurrentLevelValue(s, v, &PlayerProgress::setLevelGoldKeys); }},
        {VALUE_LEVEL_RECORD, "LEVEL_RECORD", true,
         [](const Scope& s, int32_t) {
             return levelInViewValue(s, [](PlayerProgress& p, uint32_t low, uint32_t high) {
                 return int32_t(p.levelRecordTime(low, high));
             });
         },
         nullptr},
        {VALUE_LEVEL_TOTAL_TIME, "LEVEL_TOTAL_TIME", true,
         [](const Scope& s, int32_t) {
             return levelInViewValue(s, [](PlayerProgress& p, uint32_t low, uint32_t high) {
                 return int32_t(p.levelPlayTime(low, high));
             });
         },
         nullptr},
        // The float value's whole part.
        {VALUE_AVATAR_TIME, "AVATAR_TIME", false,
         [](const Scope& s, int32_t i) { return int32_t(s.values.getFloat(VALUE_AVATAR_TIME, i)); }, nullptr},
        // A read consumes the flag.
        {VALUE_DEMO_PLAYED, "DEMO_PLAYED", false,
         [](const Scope&, int32_t) {
             const bool played = demoPlayed();
             // Cleared before returning, so a second read gives 0 until the world sets the flag
             // again.
             setDemoPlayed(false);
             return played ? 1 : 0;
         },
         nullptr},
        {VALUE_CUR_ITEM_COUNT, "CUR_ITEM_COUNT", true,
         [](const Scope& s, int32_t) { return progress(s).itemCount(progress(s).currentItem()); }, nullptr},
        {VALUE_SEL_ITEM_TYPE, "SEL_ITEM_TYPE", true, [](const Scope& s, int32_t) { return progress(s).selectedItem(); },
         nullptr},
        {VALUE_ITEMS, "ITEMS", true, [](const Scope& s, int32_t) { return progress(s).itemKinds(); }, nullptr},
        {VALUE_LEVEL_GOLD_GATE, "LEVEL_GOLD_GATE", true,
         [](const Scope& s, int32_t) {
             return levelInViewValue(s, [](PlayerProgress& p, uint32_t low, uint32_t high) {
                 // Inverted: 1 when the level is not locked.
                 return p.isLevelLocked(low, high) ? 0 : 1;
             });
         },
         [](const Scope& s, int32_t, int32_t v) { setCurrentLevelValue(s, v, &PlayerProgress::setLevelGoldGate); }},
        // Reads what is shown: a window may stand in for the stored full screen.
        {VALUE_FULL_SCREEN, "FULL_SCREEN", true,
         [](const Scope& s, int32_t) { return settings(s).fullScreenShown() ? 1 : 0; },
         [](const Scope& s, int32_t, int32_t v) { settings(s).setFullScreen(v != 0); }},
        {VALUE_WINDOW_RESOLUTION, "WINDOW_RESOLUTION", true,
         [](const Scope& s, int32_t) { return settings(s).windowResolution(); },
         [](const Scope& s, int32_t, int32_t v) { settings(s).setWindowResolution(v); }},
        {VALUE_ONLINE, "ONLINE", true, [](const Scope& s, int32_t) { return settings(s).isOnline() ? 1 : 0; },
         [](const Scope& s, int32_t, int32_t v) { settings(s).setOnline(v != 0); }},
        {VALUE_CURRENT_PROFILE, "CURRENT_PROFILE", true, [](const Scope& s, int32_t) { return currentSlot(s); },
         [](const Scope& s, int32_t, int32_t v) { progress(s).selectSlot(v); }},
        {VALUE_WORLD_PLAYER_UNLOCK_RECORD, "WORLD_PLAYER_UNLOCK_RECORD", true,
         [](const Scope& s, int32_t) { return progress(s).worldUnlockRecord(); }, nullptr},
        {VALUE_WORLD_PLAYER_UNLOCK_RANK, "WORLD_PLAYER_UNLOCK_RANK", true,
         [](const Scope& s, int32_t) { return progress(s).worldUnlockRank(); }, nullptr},
        {VALUE_WORLD_PLAYER_TIME_RECORD, "WORLD_PLAYER_TIME_RECORD", true,
         [](const Scope& s, int32_t) { return progress(s).worldTimeRecord(); }, nullptr},
        {VALUE_WORLD_PLAYER_TIME_RANK, "WORLD_PLAYER_TIME_RANK", true,
         [](const Scope& s, int32_t) { return progress(s).worldTimeRank(); }, nullptr},
        // Reading the code opens the profile's gate for language changes.
        {VALUE_LANGUAGE_CODE, "LANGUAGE_CODE", true,
         [](const Scope& s, int32_t) { return int32_t(settings(s).languageCode()); }, nullptr},
        // Outside the language table a write changes nothing; without a
        // profile the language changes but is not stored.
        {VALUE_CURRENT_LANGUAGE, "CURRENT_LANGUAGE", false,
         [](const Scope&, int32_t) { return currentLanguageIndex(); },
         [](const Scope& s, int32_t, int32_t v) {
             // For example, with 3 languages a write of 3 or -1 changes nothing.
             if (v < 0 || v >= languageCount())
                 return;
             selectLanguageIndex(v);
             // The profile stores the language's code, not its index in the table.
             if (s.profile)
                 settings(s).setLanguage(currentLanguageCode());
         }},
        {VALUE_EFFECT_VOLUME, "EFFECT_VOLUME", true, [](const Scope& s, int32_t) { return settings(s).effectVolume(); },
         [](const Scope& s, int32_t, int32_t v) { settings(s).setEffectVolume(v); }},
        {VALUE_MUSIC_VOLUME, "MUSIC_VOLUME", true, [](const Scope& s, int32_t) { return settings(s).musicVolume(); },
         [](const Scope& s, int32_t, int32_t v) { settings(s).setMusicVolume(v); }},
        {VALUE_WORLD_PLAYER_RANK, "WORLD_PLAYER_RANK", true,
         [](const Scope& s, int32_t) { return progress(s).worldUnlockRank() + progress(s).worldTimeRank(); }, nullptr},
        {VALUE_LAST_EXIT_TIME, "LAST_EXIT_TIME", true,
         [](const Scope& s, int32_t) { return int32_t(progress(s).lastExitTime()); }, nullptr},
        // A write also reloads the input map with or without its mouse section.
        {VALUE_MOUSE_CONTROL, "MOUSE_CONTROL", true, [](const Scope& s, int32_t) { return settings(s).mouseControl(); },
         [](const Scope& s, int32_t, int32_t v) {
             settings(s).setMouseControl(v);
             // A nonzero value loads the input map with its mouse section.
             loadInputMap(v != 0, s.profile);
         }},
        // A missing record reads as one gold key, so 0 means a record holds none.
        {VALUE_THIS_LEVEL_GOLD, "THIS_LEVEL_GOLD", true,
         [](const Scope& s, int32_t i) {
             G2::MapStack* level = findLevelById(uint32_t(i));
             // The index is a level id. For a level with a nonzero goal this gives 1 only when its
             // record holds 0 gold keys; an unknown id or a zero goal gives 0.
             return level && level->goal() != 0 && progress(s).levelGoldKeys(level->uidLow(), level->uidHigh()) == 0
                        ? 1
                        : 0;
         },
         nullptr},
        {VALUE_SYNC_OK, "SYNC_OK", true, [](const Scope& s, int32_t) { return s.profile->syncMerged() ? 1 : 0; },
         nullptr},
        {VALUE_SYNC_WAIT, "SYNC_WAIT", true, [](const Scope& s, int32_t) { return s.profile->syncMerged() ? 0 : 1; },
         nullptr},
    };
    return rows;
}

const VorlaValues::Rows<float>& VorlaValues::floatRows()
{
    static const Rows<float> rows = {
        {VALUE_AVATAR_TIME, "AVATAR_TIME", false,
         [](const Scope& s, int32_t i) {
             G2::MovieActor* actor = protagonist(s, i);
             // The fraction is scaled to a percentage: 0.25 gives 25.0 here, and the int
             // AVATAR_TIME row truncates it to 25.
             return actor ? actor->avatarFraction() * 100.0f : 0.0f;
         },
         nullptr},
    };
    return rows;
}

const VorlaValues::Rows<const uint16_t*>& VorlaValues::textRows()
{
    static const Rows<const uint16_t*> rows = {
        {TEXT_CURRENT_PORTAL, "CURRENT_PORTAL", false,
         [](const Scope& s, int32_t) {
             const VorlaValueSources& sources = s.values.sources();
             // With an unset hook titleOf gets null and gives the empty text.
             return titleOf(sources.lastPortalLevel ? sources.lastPortalLevel() : nullptr);
         },
         nullptr},
        {TEXT_CURRENT_MAP, "CURRENT_MAP", false, [](const Scope&, int32_t) { return titleOf(levelInView()); }, nullptr},
        {TEXT_CURRENT_HELP_TEXT, "CURRENT_HELP_TEXT", false,
         [](const Scope&, int32_t) {
             HelpChunk* help = currentHelpChunk();
             return help ? help->wideText() : kEmptyText;
         },
         nullptr},
        // The index names the slot read; a write renames the current player.
        {TEXT_PROFILE_NAME, "PROFILE_NAME", true,
         [](const Scope& s, int32_t i) {
             // Both profile-name rows convert into m_name_text, so reading one overwrites the text
             // the other returned before.
             return s.values.profileText(progress(s).slotName(i).c_str(), s.values.m_name_text);
         },
         renamePlayer},
        {TEXT_CURRENT_PROFILE_NAME, "CURRENT_PROFILE_NAME", true,
         [](const Scope& s, int32_t) {
             return s.values.profileText(progress(s).playerName().c_str(), s.values.m_name_text);
         },
         renamePlayer},
        {TEXT_GAME_VERSION, "GAME_VERSION", false,
         [](const Scope& s, int32_t) { return s.values.profileText(packageVersion(), s.values.m_version_text); },
         nullptr},
        {TEXT_THIS_LEVEL_TITLE, "THIS_LEVEL_TITLE", false,
         [](const Scope&, int32_t i) { return titleOf(findLevelById(uint32_t(i))); }, nullptr},
    };
    return rows;
}

const VorlaValues::Rows<void*>& VorlaValues::imageRows()
{
    static const Rows<void*> rows = {
        {OBJECT_CUR_ITEM_IMAGE, "CUR_ITEM_IMAGE", true,
         [](const Scope& s, int32_t) { return imageOfItem(s, progress(s).itemAt(progress(s).currentItem())); },
         nullptr},
        {OBJECT_SEL_ITEM_IMAGE, "SEL_ITEM_IMAGE", true,
         [](const Scope& s, int32_t) { return imageOfItem(s, progress(s).selectedItem()); }, nullptr},
        {OBJECT_CURRENT_HELP_IMAGE, "CURRENT_HELP_IMAGE", false,
         [](const Scope&, int32_t) -> void* {
             HelpChunk* help = currentHelpChunk();
             // Null when no help chunk is current.
             return help ? help->getImageItem() : nullptr;
         },
         nullptr},
        // The character of the protagonist's avatar item type.
        {OBJECT_CUR_AVATAR_IMAGE, "CUR_AVATAR_IMAGE", false,
         [](const Scope& s, int32_t i) {
             G2::MovieActor* actor = protagonist(s, i);
             // The actor's symbol is used as the item type; with no actor it is 0, which
             // imageOfItem answers with null.
             return imageOfItem(s, actor ? int32_t(actor->symbol()) : 0);
         },
         nullptr},
    };
    return rows;
}

const VorlaValues::Rows<void*>& VorlaValues::treeRows()
{
    // These pointers point into the profile's settings and lists, so they stay usable only while
    // that profile lives.
    static const Rows<void*> rows = {
        {OBJECT_WINDOW_RESOLUTIONS, "WINDOW_RESOLUTIONS", true,
         [](const Scope& s, int32_t) { return asTree(&settings(s).windowResolutions()); }, nullptr},
        {OBJECT_INFO_LEVELS, "INFO_LEVELS", true,
         [](const Scope& s, int32_t) { return asTree(&s.profile->lists().infoLevels()); }, nullptr},
        {OBJECT_LANGUAGES, "LANGUAGES", false, [](const Scope&, int32_t) { return asTree(languagesTree()); }, nullptr},
        {OBJECT_ITEMS_LIST, "ITEMS_LIST", true,
         [](const Scope& s, int32_t) { return asTree(&s.profile->lists().itemsList()); }, nullptr},
    };
    return rows;
}

// --- the table ------------------------------------------------------------------------

VorlaValues::Scope VorlaValues::scope()
{
    // Built for each call from m_profile as it is now, so a setProfile takes effect on the next
    // read or write.
    return {*this, m_profile};
}

const uint16_t* VorlaValues::profileText(const char* utf8, uint16_t* buffer)
{
    // kTextUnits - 1 leaves room for the terminator, so at most 2047 UTF-16 units are written.
    utf8ToUtf16(utf8, buffer, kTextUnits - 1);
    return buffer;
}

const GameValueTable* VorlaValues::intNames()
{
    // Function-static, so the data pointer handed out stays valid until exit.
    static const std::vector<GameValueTable> names = namesOf(intRows());
    return names.data();
}

const GameValueTable* VorlaValues::floatNames()
{
    static const std::vector<GameValueTable> names = namesOf(floatRows());
    return names.data();
}

const GameValueTable* VorlaValues::textNames()
{
    static const std::vector<GameValueTable> names = namesOf(textRows());
    return names.data();
}

const GameValueTable* VorlaValues::objectNames(const TypeTag* tag)
{
    // No tag, no table.
    if (!tag)
        return nullptr;
    const std::string name = tag->name();
    // Chosen by the tag's name; each object kind's table is built once and cached on its own.
    if (name == "ImageItem") {
        static const std::vector<GameValueTable> names = namesOf(imageRows());
        return names.data();
    }
    if (name == "AbstractTree") {
        static const std::vector<GameValueTable> names = namesOf(treeRows());
        return names.data();
    }
    return nullptr;
}

int32_t VorlaValues::getInt(int32_t id, int32_t index)
{
    // Any id without an int row reads as 0.
    return readRow<int32_t>(intRows(), scope(), id, index, 0);
}

void VorlaValues::setInt(int32_t id, int32_t index, int32_t value)
{
    writeRow<int32_t>(intRows(), scope(), id, index, value);
}

float VorlaValues::getFloat(int32_t id, int32_t index)
{
    // Ids with no float row are read as ints. For example, DEMO_PLAYED read as a float goes
    // through getInt and so clears its flag; AVATAR_TIME has a float row and is read directly.
    if (!findRow(floatRows(), id))
        return float(getInt(id, index));
    return readRow<float>(floatRows(), scope(), id, index, 0.0f);
}

const uint16_t* VorlaValues::getText(int32_t id, int32_t index)
{
    return readRow<const uint16_t*>(textRows(), scope(), id, index, kEmptyText);
}

void VorlaValues::setText(int32_t id, int32_t index, const uint16_t* text)
{
    writeRow<const uint16_t*>(textRows(), scope(), id, index, text);
}

void* VorlaValues::getObject(int32_t id, int32_t index)
{
    // Any id that is not an image row is looked up among the tree rows. An id in neither reads as
    // null.
    const Rows<void*>& rows = findRow(imageRows(), id) ? imageRows() : treeRows();
    return readRow<void*>(rows, scope(), id, index, nullptr);
}

void useVorlaValues(VorlaValues& values)
{
    setCurrentValues(&values);
    // An empty index is assigned, so the characters are found again lazily on the first lookup.
    values.characters() = CharacterIndex();
}

void releaseVorlaValues(VorlaValues& values)
{
    // Only detaches the table when it is the engine's current one; releasing any other table
    // leaves the engine's choice alone.
    if (&currentValues() == &values)
        setCurrentValues(nullptr);
    // The map holds pointers owned by the data's items, so it is emptied before that data is
    // released.
    values.characters() = CharacterIndex();
}
