#pragma once
// The two list models the user profile feeds: the player's levels (level
// list screens) and the player's items (item bars), and the part of the
// profile that keeps them in step with the store.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AbstractTree.h"
#include "foundation/LangText.h"
#include "profiles/Profiles.h"

namespace TKAL {
class ImageItem;
}

// The column sets of the level list, null-terminated: online (5 columns:
// level, play time, record, rank, world record) and offline (the first 3).
const NameValueTable* onlineLevelColumns();
const NameValueTable* offlineLevelColumns();

// Item type of a row's image cell.
constexpr int32_t kImageItemType = 486400;

class InfoLevels;

// One level of the list, as its columns read it. Owned by its InfoLevels,
// whose column set it shows.
class InfoLevel : public AbstractTree {
public:
    explicit InfoLevel(const InfoLevels& list) : m_list(list) {}

    // 1056.
    int32_t typeId() const override;
    // The columns of the current set.
    int32_t count() const override;
    // The kind of column i of the current set; 0 outside it.
    int32_t itemType(int32_t i) const override;
    // 0: the title in the current language (text, valid until the list is
    // rebuilt); 1 to 4: play time, record time, world time rank, world time
    // record (unsigned); others int 0.
    AttributeValue item(int32_t i) const override;
    const NameValueTable* columns() const override;

    // Every language's: a row reads in the language current when it is
    // read, whenever it was made.
    LangText title;
    uint32_t play_time = 0;
    uint32_t record_time = 0;
    uint32_t world_time_rank = 0;
    uint32_t world_time_record = 0;
    uint32_t order_key = 0;

private:
    const InfoLevels& m_list;
};

// The rows of the level list ("INFO_LEVELS"), owned, with the column set they
// are shown in. A table widget keeps the tree, never a row across a rebuild.
class InfoLevels : public AbstractTree {
public:
    InfoLevels();

    int32_t count() const override;
    // 32 for every row.
    int32_t itemType(int32_t i) const override;
    // Row i as a reference; int 0 outside the rows.
    AttributeValue item(int32_t i) const override;
    const NameValueTable* columns() const override { return m_columns; }

    // The column set becomes `table` (not owned; it must outlive its use),
    // counted up to its null row; null leaves no columns.
    void setColumns(const NameValueTable* table);
    int32_t columnCount() const { return m_column_count; }

    void clear() { m_rows.clear(); }
    // A new row at the end, owned by the list.
    InfoLevel& append();
    // Ascending order key; rows with equal keys keep their order.
    void sortByOrder();
    // Row i, or null outside the rows.
    const InfoLevel* row(int32_t i) const;

private:
    std::vector<std::unique_ptr<InfoLevel>> m_rows;
    const NameValueTable* m_columns = nullptr;
    int32_t m_column_count = 0;
};

// One item kind of the player: its image and how many there are.
class ItemInfo : public AbstractTree {
public:
    // 2.
    int32_t count() const override;
    // 0: kImageItemType; 1: int.
    int32_t itemType(int32_t i) const override;
    // 0: the image as a reference; 1: the count; others int 0.
    AttributeValue item(int32_t i) const override;

    TKAL::ImageItem* image = nullptr; // the item character's image; not owned
    int32_t amount = 0;
};

// The rows of the item list ("ITEMS_LIST"). Rows are made as needed and then
// kept, so a widget holding one never sees it freed; only the first
// `inUse` rows are listed.
class ItemsList : public AbstractTree {
public:
    int32_t count() const override { return m_in_use; }
    // 32 for every row.
    int32_t itemType(int32_t i) const override;
    // Row i as a reference; int 0 outside the rows in use.
    AttributeValue item(int32_t i) const override;

    // Row i, made when missing; i must not be negative.
    ItemInfo& rowAt(int32_t i);
    // The rows in use become the first n (n >= 0; rows are made as needed).
    void setInUse(int32_t n);
    // Row i in use, or null.
    const ItemInfo* row(int32_t i) const;

private:
    std::vector<std::unique_ptr<ItemInfo>> m_rows;
    int32_t m_in_use = 0;
};

// The list models of one store's current player: its catalogued levels and
// its items. The store must outlive it. Main thread only.
class PlayerLists {
public:
    // The image of the character of an item type, or null.
    using ItemImageLookup = std::function<TKAL::ImageItem*(uint32_t itemType)>;

    explicit PlayerLists(G2::Profiles& store) : m_store(store) {}

    PlayerLists(const PlayerLists&) = delete;
    PlayerLists& operator=(const PlayerLists&) = delete;

    void setItemImageLookup(ItemImageLookup lookup) { m_item_images = std::move(lookup); }

    // Refreshes the order numbers of the slot's records from the catalogue
    // (left as they are while no resource tree is loaded); when the slot is
    // the current one, the level list is rebuilt from them.
    void rebuildLevelInfo(G2::Profiles::Slot& slot);
    // The first call rebuilds the current slot's level list; later calls
    // do nothing.
    void rebuildRequestedLevelInfo();
    // One row per entry of the current slot's item list.
    void rebuildItemsList();
    InfoLevels& infoLevels() { return m_info_levels; }
    ItemsList& itemsList() { return m_items_list; }
    // The column set of the level list.
    void setLevelListColumns(const NameValueTable* table) { m_info_levels.setColumns(table); }

private:
    G2::Profiles& m_store;
    InfoLevels m_info_levels;
    ItemsList m_items_list;
    ItemImageLookup m_item_images;
    bool m_level_info_requested = true;
};
