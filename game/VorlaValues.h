#pragma once
// The game's table of run-time values: every id widgets, states and
// conditions may name, and where each value lives (the user profile, the
// level catalogue, the protagonists, a few counters kept here), with the map
// from item types to the characters that show them.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "bindings/GameValues.h"

namespace G2 {
class MapStack;
class MovieActor;
class MovieCharacter;
} // namespace G2

// Integer ids (float 17 and the texts below share a few numbers; the kind
// asked for tells them apart).
enum VorlaIntValue : int32_t {
    VALUE_JUMP_FORCE = 1,
    VALUE_LEVEL_TIME = 2,
    VALUE_SILVER_KEYS = 3,
    VALUE_GOLD_KEYS = 4,
    VALUE_AVATAR = 5,
    VALUE_PLAYER_VALID = 6,
    VALUE_PLAYER_ID = 7,
    VALUE_PLAYER_GOLD_KEYS = 8,
    VALUE_PLAYER_UNLOCKED_LEVELS = 9,
    VALUE_PLAYER_AVERAGE_RECORD = 10,
    VALUE_PLAYER_TOTAL_TIME = 11,
    VALUE_PLAYER_INVALID = 12,
    VALUE_PLAYER_IS_CURRENT = 13,
    VALUE_LEVEL_GOLD_KEYS = 14,
    VALUE_LEVEL_RECORD = 15,
    VALUE_LEVEL_TOTAL_TIME = 16,
    VALUE_AVATAR_TIME = 17,
    VALUE_DEMO_PLAYED = 18,
    VALUE_CUR_ITEM_COUNT = 19,
    VALUE_SEL_ITEM_TYPE = 22,
    VALUE_ITEMS = 25,
    VALUE_LEVEL_GOLD_GATE = 26,
    VALUE_FULL_SCREEN = 30,
    VALUE_WINDOW_RESOLUTION = 31,
    VALUE_ONLINE = 32,
    VALUE_CURRENT_PROFILE = 35,
    VALUE_WORLD_PLAYER_UNLOCK_RECORD = 37,
    VALUE_WORLD_PLAYER_UNLOCK_RANK = 38,
    VALUE_WORLD_PLAYER_TIME_RECORD = 39,
    VALUE_WORLD_PLAYER_TIME_RANK = 40,
    VALUE_LANGUAGE_CODE = 44,
    VALUE_CURRENT_LANGUAGE = 46,
    VALUE_EFFECT_VOLUME = 47,
    VALUE_MUSIC_VOLUME = 48,
    VALUE_WORLD_PLAYER_RANK = 51,
    VALUE_LAST_EXIT_TIME = 52,
    VALUE_MOUSE_CONTROL = 53,
    VALUE_THIS_LEVEL_GOLD = 54,
    VALUE_SYNC_OK = 56,
    VALUE_SYNC_WAIT = 57,
    VALUE_JUMP_ANGLE = 58,
    VALUE_CONTROL_MODE = 59,
};

enum VorlaTextValue : int32_t {
    TEXT_CURRENT_PORTAL = 1,
    TEXT_CURRENT_MAP = 2,
    TEXT_CURRENT_HELP_TEXT = 24,
    TEXT_PROFILE_NAME = 34,
    TEXT_CURRENT_PROFILE_NAME = 36,
    TEXT_GAME_VERSION = 50,
    TEXT_THIS_LEVEL_TITLE = 55,
};

enum VorlaObjectValue : int32_t {
    OBJECT_CUR_ITEM_IMAGE = 20,
    OBJECT_SEL_ITEM_IMAGE = 21,
    OBJECT_CURRENT_HELP_IMAGE = 23,
    OBJECT_CUR_AVATAR_IMAGE = 27,
    OBJECT_WINDOW_RESOLUTIONS = 33,
    OBJECT_INFO_LEVELS = 41,
    OBJECT_LANGUAGES = 45,
    OBJECT_ITEMS_LIST = 49,
};

class UserProfile;

// Item type -> the character of the data that has it: every "CharacterBody"
// (or derived) item below the resource root's "Personajes" folder with a
// nonzero item type, a later one replacing an earlier one. The characters
// belong to their items.
class CharacterIndex {
public:
    // The character, rebuilding the map once when the type is missing; null
    // when still missing.
    G2::MovieCharacter* find(uint32_t itemType);
    void rebuild();
    // Gives `profile`'s current player one of each storable character's item,
    // in ascending type order (the map is rebuilt first when empty).
    void addItemCharacters(UserProfile& profile);
    bool empty() const { return m_characters.empty(); }

private:
    std::map<uint32_t, G2::MovieCharacter*> m_characters;
};

// Where the table finds what other parts of the game keep: the protagonist
// actors (slots 0 to 3) and the level of the portal last detected. Unset
// hooks answer none.
struct VorlaValueSources {
    std::function<G2::MovieActor*(int32_t slot)> protagonist;
    std::function<G2::MapStack*()> lastPortalLevel;
};

// The game's values table. Reads and writes go to the user profile (none:
// 0, empty texts and null), the level catalogue, the values the physics
// world keeps (WorldValues.h: level time, demo played, jump force) and the
// counters below. Each value is one row of its kind (intRows() and the rest);
// the name tables are made from the rows.
// Texts are valid until the next read of the same kind of text. Main thread
// only.
class VorlaValues : public TValues {
public:
    static constexpr int32_t kTextUnits = 2048;
    // What a text value without content gives.
    static constexpr uint16_t kEmptyText[1] = {0};

    // What a row reads and writes through: this table and the running game's
    // profile (setProfile; null while there is none).
    struct Scope {
        VorlaValues& values;
        UserProfile* profile;
    };
    // One value of one kind: its id and name for the data and the editors,
    // and where it is read and written. A row that needs the profile is
    // called only with one; without it a read gives the kind's none (0, the
    // empty text, null) and a write does nothing. A null set ignores writes.
    template <class T>
    struct Row {
        int32_t id;
        const char* name;
        bool needs_profile;
        T (*get)(const Scope& scope, int32_t index);
        void (*set)(const Scope& scope, int32_t index, T value);
    };
    template <class T>
    using Rows = std::vector<Row<T>>;

    // The rows of each kind in the order their name tables list them (the
    // order the data's editors show them); they live until exit.
    static const Rows<int32_t>& intRows();
    static const Rows<float>& floatRows();
    static const Rows<const uint16_t*>& textRows();
    static const Rows<void*>& imageRows();
    static const Rows<void*>& treeRows();

    // Each table: the empty name with 0, then one entry per row, then the
    // null name.
    const GameValueTable* intNames() override;
    // An id no int row serves gives 0.
    int32_t getInt(int32_t id, int32_t index) override;
    void setInt(int32_t id, int32_t index, int32_t value) override;
    const GameValueTable* floatNames() override;
    // An id no float row serves gives getInt as a float.
    float getFloat(int32_t id, int32_t index) override;
    const GameValueTable* textNames() override;
    const uint16_t* getText(int32_t id, int32_t index) override;
    void setText(int32_t id, int32_t index, const uint16_t* text) override;
    // The image rows' names for the "ImageItem" tag, the tree rows' for
    // "AbstractTree", else null.
    const GameValueTable* objectNames(const TypeTag* tag) override;
    void* getObject(int32_t id, int32_t index) override;

    void setSources(VorlaValueSources sources) { m_sources = std::move(sources); }
    const VorlaValueSources& sources() const { return m_sources; }
    CharacterIndex& characters() { return m_characters; }
    // The profile the rows read and write (not owned; it must outlive its use
    // here, or be replaced first); null for none, the default. The game
    // context sets its profile.
    void setProfile(UserProfile* profile) { m_profile = profile; }

private:
    Scope scope();
    // The text converted into `buffer` (kTextUnits units).
    const uint16_t* profileText(const char* utf8, uint16_t* buffer);

    VorlaValueSources m_sources;
    CharacterIndex m_characters;
    UserProfile* m_profile = nullptr;
    int32_t m_jump_angle = 0;
    int32_t m_control_mode = 0;
    int32_t m_silver_keys = 0;
    uint16_t m_name_text[kTextUnits] = {};
    uint16_t m_version_text[kTextUnits] = {};
};

// Makes `values` the engine's current values table (before any screen
// exists; it must outlive its use) and starts its characters map empty.
void useVorlaValues(VorlaValues& values);
// The engine goes back to its default table when `values` is its current
// one, and `values` forgets its characters (they belong to the data, which
// goes next). For the end of a run; useVorlaValues takes it up again.
void releaseVorlaValues(VorlaValues& values);
