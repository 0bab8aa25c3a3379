/*
 * Builds the table models read by the level list and the item bar. InfoLevels owns one InfoLevel
 * per catalogued level of the current slot, sorted by level number. ItemsList keeps ItemInfo rows
 * that are grown and reused, never freed. PlayerLists fills both from the store's current slot
 * through the ProfileKeys reads, so reading makes no working copy, and rebuildLevelInfo also
 * rewrites each level record's order number. Each InfoLevel takes its columns from its owning
 * list, so changing the list's column set changes every row.
 */
#include "game/ProfileLists.h"

#include <algorithm>

#include "engine/maps/MapStack.h"
#include "foundation/Contract.h"
#include "game/LevelCatalogue.h"
#include "game/ProfileKeys.h"

namespace {

// Reported as the item type of each row, so a widget reads every row as a nested tree.
constexpr int32_t kTreeTypeId = 32;
constexpr int32_t kInfoLevelTypeId = 1056;
constexpr int32_t kItemInfoCells = 2;

const NameValueTable kOnlineColumns[] = {
    {"Nivel", VALUE_STRING},
    {"{title=\"Tiempo de juego\";width=240;align=0}", VALUE_TIME},
    {"{title=\"Record\";width=240;align=0}", VALUE_TIME},
    {"{title=\"Puesto\";width=100;align=0}", VALUE_INT},
    {"{title=\"Record mundial\";width=240;align=0}", VALUE_TIME},
    {nullptr, 0},
};
// Reuses the first three online entries and has its own null row, so setColumns counts 3.
const NameValueTable kOfflineColumns[] = {
    kOnlineColumns[0], kOnlineColumns[1], kOnlineColumns[2], {nullptr, 0},
};

AttributeValue reference(const void* row)
{
    AttributeValue value(VALUE_REF);
    value.putPointer(row);
    return value;
}

AttributeValue unsignedValue(uint32_t x)
{
    AttributeValue value(VALUE_UINT);
    value.put<uint32_t>(x);
    return value;
}

AttributeValue intValue(int32_t x)
{
    AttributeValue value(VALUE_INT);
    value.put<int32_t>(x);
    return value;
}

} // namespace

const NameValueTable* onlineLevelColumns()
{
    return kOnlineColumns;
}

const NameValueTable* offlineLevelColumns()
{
    return kOfflineColumns;
}

// --- InfoLevel ---------------------------------------------------------------------------

int32_t InfoLevel::typeId() const
{
    return kInfoLevelTypeId;
}

int32_t InfoLevel::count() const
{
    return m_list.columnCount();
}

int32_t InfoLevel::itemType(int32_t i) const
{
    // Bounded by the list's column count, so under the offline set columns 3 and 4 report 0 even
    // though item() still answers them.
    return i >= 0 && i < m_list.columnCount() ? m_list.columns()[i].value : 0;
}

AttributeValue InfoLevel::item(int32_t i) const
{
    switch (i) {
    case 0: {
        AttributeValue value(VALUE_STRING);
        // The text is taken in the language current at this call.
        value.putText(title.utf8());
        return value;
    }
    case 1:
        return unsignedValue(play_time);
    case 2:
        return unsignedValue(record_time);
    case 3:
        return unsignedValue(world_time_rank);
    case 4:
        return unsignedValue(world_time_record);
    default:
        return intValue(0);
    }
}

const NameValueTable* InfoLevel::columns() const
{
    return m_list.columns();
}

// --- InfoLevels ----------------------------------------------------------------------------

InfoLevels::InfoLevels()
{
    // A new list starts with the offline set until setColumns is called again.
    setColumns(kOfflineColumns);
}

int32_t InfoLevels::count() const
{
    return static_cast<int32_t>(m_rows.size());
}

int32_t InfoLevels::itemType(int32_t) const
{
    return kTreeTypeId;
}

AttributeValue InfoLevels::item(int32_t i) const
{
    const InfoLevel* found = row(i);
    // The reference points at the AbstractTree base, so the widget walks the row as a tree.
    return found ? reference(static_cast<const AbstractTree*>(found)) : intValue(0);
}

void InfoLevels::setColumns(const NameValueTable* table)
{
    m_columns = table;
    m_column_count = 0;
    // For the online set this stops at the null row at index 5, giving 5 columns.
    while (table && table[m_column_count].name)
        ++m_column_count;
}

InfoLevel& InfoLevels::append()
{
    // Each row holds a reference to this list to read its columns, so rows live only as long as
    // the list owns them.
    m_rows.push_back(std::make_unique<InfoLevel>(*this));
    return *m_rows.back();
}

void InfoLevels::sortByOrder()
{
    // The sort is stable, so rows with the same number keep the slot's record order.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto& a, const auto& b) { return a->order_key < b->order_key; });
}

const InfoLevel* InfoLevels::row(int32_t i) const
{
    return i >= 0 && i < count() ? m_rows[static_cast<size_t>(i)].get() : nullptr;
}

// --- ItemInfo and ItemsList ------------------------------------------------------------------

int32_t ItemInfo::count() const
{
    return kItemInfoCells;
}

int32_t ItemInfo::itemType(int32_t i) const
{
    return i == 0 ? kImageItemType : static_cast<int32_t>(VALUE_INT);
}

AttributeValue ItemInfo::item(int32_t i) const
{
    if (i == 0)
        return reference(image);
    return intValue(i == 1 ? amount : 0);
}

int32_t ItemsList::itemType(int32_t) const
{
    return kTreeTypeId;
}

AttributeValue ItemsList::item(int32_t i) const
{
    const ItemInfo* found = row(i);
    return found ? reference(static_cast<const AbstractTree*>(found)) : intValue(0);
}

ItemInfo& ItemsList::rowAt(int32_t i)
{
    VORLA_CONTRACT(i >= 0);
    // Grows the vector up to index i; rowAt(3) on an empty list makes 4 rows.
    while (static_cast<int32_t>(m_rows.size()) <= i)
        m_rows.push_back(std::make_unique<ItemInfo>());
    return *m_rows[static_cast<size_t>(i)];
}

void ItemsList::setInUse(int32_t n)
{
    VORLA_CONTRACT(n >= 0);
    // Makes sure row n-1 exists, so row() can index m_rows for every i below m_in_use.
    if (n > 0)
        rowAt(n - 1);
    m_in_use = std::max(n, 0);
}

const ItemInfo* ItemsList::row(int32_t i) const
{
    // Rows past m_in_use stay allocated from earlier builds but are not listed.
    return i >= 0 && i < m_in_use ? m_rows[static_cast<size_t>(i)].get() : nullptr;
}

// --- PlayerLists ---------------------------------------------------------------------------

void PlayerLists::rebuildLevelInfo(G2::Profiles::Slot& slot)
{
    using namespace ProfileKeys;
    // The list shows the current slot only; another slot's records get their
    // order numbers when it is read or written.
    const bool shown = &slot == &m_store.currentSlot();
    // Only the current slot's list is cleared; another slot's rebuild leaves it alone.
    if (shown)
        m_info_levels.clear();
    // Without a tree the catalogue knows no level: the stored numbers stay.
    if (!resourceRoot())
        return;
    for (const auto& level : slot.levels()) {
        G2::MapStack* map = findLevelAt(level->idLow(), level->idHigh());
        // A record whose level is not in the catalogue gets order number 0 and no row.
        const uint32_t number = map ? map->levelNumber() : 0;
        // Every slot's records get their order number stored, whether or not the slot is shown.
        storeIfChanged(*level, kStats, LEVEL_ORDER, static_cast<int32_t>(number));
        if (!shown || number == 0)
            continue;
        InfoLevel& row = m_info_levels.append();
        row.order_key = number;
        row.title = map->titleTexts();
        // Play time comes from the statistics section, the record time from the working section.
        row.play_time = static_cast<uint32_t>(peek(*level, kStats, PLAY_TIME));
        row.record_time = static_cast<uint32_t>(peek(*level, kWorking, LEVEL_RECORD_TIME));
        row.world_time_rank = static_cast<uint32_t>(peek(*level, kStats, WORLD_TIME_RANK));
        row.world_time_record = static_cast<uint32_t>(peek(*level, kStats, WORLD_TIME_RECORD));
    }
    if (shown)
        m_info_levels.sortByOrder();
}

void PlayerLists::rebuildRequestedLevelInfo()
{
    // The flag starts true and is cleared after one rebuild.
    if (!m_level_info_requested)
        return;
    rebuildLevelInfo(m_store.currentSlot());
    m_level_info_requested = false;
}

void PlayerLists::rebuildItemsList()
{
    const G2::BProps::PairList* items = ProfileKeys::visibleList(m_store.currentSlot(), ProfileKeys::kItems);
    // With no item list, n is 0 and every row is hidden.
    const int32_t n = items ? static_cast<int32_t>(items->size()) : 0;
    for (int32_t i = 0; i < n; ++i) {
        const G2::BProps::Pair& entry = (*items)[static_cast<size_t>(i)];
        ItemInfo& row = m_items_list.rowAt(i);
        // Without a lookup each row has a null image.
        row.image = m_item_images ? m_item_images(static_cast<uint32_t>(entry.subkey)) : nullptr;
        row.amount = entry.value;
    }
    // Called after the rows are filled, so rows beyond n from a longer earlier list are kept but
    // no longer listed.
    m_items_list.setInUse(n);
}
