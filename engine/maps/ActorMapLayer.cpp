/*
 * Keeps an ordered list of actor placements for a map layer, edits it for the map editor, draws
 * it, saves and loads it as a chunk record, and spawns actors from it into a world. Entry indices
 * double as drawing order: later entries are drawn over earlier ones and are found first by
 * hitTest. After read, the character fields hold file item ids, and spawnActors does nothing until
 * relinkImages has turned them into slots; write turns slots back into ids with fileIdOf. Each
 * edit that changes entries calls setModified so that a save writes them.
 */
#include "engine/maps/ActorMapLayer.h"

#include <algorithm>

#include "engine/Actor.h"
#include "engine/Character.h"
#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/World.h"
#include "engine/maps/MapDump.h"
#include "engine/maps/RecordFields.h"
#include "foundation/ChunksIO.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Image.h"

namespace G2 {

namespace {

// Capacity step for addEntry: a full vector of capacity 8 is reserved to 16.
constexpr int32_t kGrowth = 8;
constexpr int32_t kVersion = 2;
// Entry record sizes of versions 0, 1 and 2.
constexpr int32_t kRecordSizes[3] = {8, 12, 20};
// Half side of the box that hitTest and draw use for an entry whose slot has no image: for an
// entry at x, positions x - 16 up to x + 15 are hit, which is 32 pixels.
constexpr int32_t kPlaceholderHalf = 16;
// Side of the selection outline drawn for an imageless current entry; the outline starts at the
// entry position rather than being centred on it.
constexpr int32_t kOutlineSize = 16;
constexpr int kPlaceholderLine = 4;
constexpr uint32_t kPlaceholderColour = 0xFF008000;
constexpr uint32_t kSelectionColour = 0xFFFFFF00;

} // namespace

ActorMapLayer::ActorMapLayer() = default;

ActorMapLayer::~ActorMapLayer() = default;

DEFINE_TYPE_TAG(ActorMapLayer, MapLayer, "ActorMapLayer")

int32_t ActorMapLayer::typeId() const { return ACTOR_LAYER_TYPE_ID; }

// An out-of-range index clears the selection instead of being stored, and on an empty layer that
// means every index.
void ActorMapLayer::setCurrent(int32_t index) { m_current = index >= 0 && index < count() ? index : -1; }

ActorMapLayer::Entry* ActorMapLayer::currentEntry()
{
    return m_current >= 0 && m_current < count() ? &m_entries[size_t(m_current)] : nullptr;
}

const ActorMapLayer::Entry* ActorMapLayer::currentEntry() const
{
    return m_current >= 0 && m_current < count() ? &m_entries[size_t(m_current)] : nullptr;
}

// Entry edits reach the map file only when they mark the layer.
template <class T> void ActorMapLayer::setCurrentField(T Entry::*field, T value)
{
    Entry* entry = currentEntry();
    // Only a real change marks the layer, so setting the same label twice leaves it unmodified.
    if (entry && entry->*field != value) {
        entry->*field = value;
        setModified(true);
    }
}

void ActorMapLayer::setCurrentFlag(uint32_t bit, bool on)
{
    // Builds the whole new flags word and passes it to setCurrentField, so the other bits stay as
    // they were and an unchanged result does not mark the layer.
    if (const Entry* entry = currentEntry())
        setCurrentField(&Entry::flags, on ? entry->flags | bit : entry->flags & ~bit);
}

uint32_t ActorMapLayer::entryLabel() const
{
    const Entry* entry = currentEntry();
    return entry ? entry->label : 0;
}

void ActorMapLayer::setEntryLabel(uint32_t label) { setCurrentField(&Entry::label, label); }

uint32_t ActorMapLayer::entryScenes() const
{
    const Entry* entry = currentEntry();
    return entry ? entry->scenes : 0;
}

void ActorMapLayer::setEntryScenes(uint32_t scenes) { setCurrentField(&Entry::scenes, scenes); }

bool ActorMapLayer::entryEasy() const
{
    const Entry* entry = currentEntry();
    return entry && (entry->flags & ENTRY_EASY);
}

void ActorMapLayer::setEntryEasy(bool easy) { setCurrentFlag(ENTRY_EASY, easy); }

bool ActorMapLayer::entryHard() const
{
    const Entry* entry = currentEntry();
    return entry && (entry->flags & ENTRY_HARD);
}

void ActorMapLayer::setEntryHard(bool hard) { setCurrentFlag(ENTRY_HARD, hard); }

const ActorMapLayer::Entry* ActorMapLayer::entryAt(int32_t index) const
{
    return index >= 0 && index < count() ? &m_entries[size_t(index)] : nullptr;
}

int32_t ActorMapLayer::addEntry(int16_t x, int16_t y, int32_t slot, uint32_t label)
{
    // A placement at the same position with the same character counts as a duplicate: its index is
    // returned, its label is not replaced and the layer stays unmodified.
    for (int32_t i = 0; i < count(); ++i) {
        const Entry& e = m_entries[size_t(i)];
        if (e.x == x && e.y == y && e.character == slot)
            return i;
    }
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.capacity() + kGrowth);
    Entry entry;
    entry.x = x;
    entry.y = y;
    entry.character = slot;
    entry.label = label;
    m_entries.push_back(entry);
    setModified(true);
    return count() - 1;
}

int32_t ActorMapLayer::appendEntries(const Entry* entries, int32_t n)
{
    if (!entries || n <= 0)
        return count();
    // Entries are copied as they are, with no duplicate check, unlike addEntry.
    m_entries.insert(m_entries.end(), entries, entries + n);
    setModified(true);
    return count();
}

void ActorMapLayer::moveEntry(int32_t index, int32_t dx, int32_t dy)
{
    if (index < 0 || index >= count())
        return;
    Entry& e = m_entries[size_t(index)];
    // The sums are int32 and are narrowed back to the int16_t fields by lowI16.
    e.x = lowI16(e.x + dx);
    e.y = lowI16(e.y + dy);
    setModified(true);
}

void ActorMapLayer::moveEntryToBack(int32_t index)
{
    // Index 0 is already at the back. The rotate moves the entry to index 0 and shifts the ones
    // before it up by one: [A, B, C, D] with index 2 becomes [C, A, B, D].
    if (index <= 0 || index >= count())
        return;
    std::rotate(m_entries.begin(), m_entries.begin() + index, m_entries.begin() + index + 1);
    setModified(true);
}

void ActorMapLayer::moveEntryToFront(int32_t index)
{
    // The last index is already in front. [A, B, C, D] with index 1 becomes [A, C, D, B].
    if (index < 0 || index >= count() - 1)
        return;
    std::rotate(m_entries.begin() + index, m_entries.begin() + index + 1, m_entries.end());
    setModified(true);
}

bool ActorMapLayer::removeEntry(int32_t index)
{
    if (index < 0 || index >= count())
        return false;
    m_entries.erase(m_entries.begin() + index);
    setModified(true);
    return true;
}

void ActorMapLayer::clearEntries()
{
    m_entries.clear();
    // shrink_to_fit asks to release the storage, so later additions grow the capacity again from
    // there.
    m_entries.shrink_to_fit();
    setModified(true);
}

int32_t ActorMapLayer::hitTest(int32_t x, int32_t y)
{
    imageStore();
    // The layer origin is subtracted in 64-bit so that sums with the int16_t positions and the
    // image bounds cannot overflow.
    const int64_t px = int64_t(x) - m_org_x, py = int64_t(y) - m_org_y;
    // Walks from the last entry down because later entries are drawn on top, so the topmost hit
    // wins.
    for (int32_t i = count() - 1; i >= 0; --i) {
        const Entry& e = m_entries[size_t(i)];
        if (TKAL::Image* image = imageAtSlot(e.character)) {
            TKAL::Rect b{};
            image->getBounds(b);
            // The image bounds are relative to the entry position: an entry at x 100 with bounds x
            // -8 and w 16 is hit for px from 92 to 107.
            const int64_t left = int64_t(e.x) + b.x, top = int64_t(e.y) + b.y;
            if (px >= left && px < left + b.w && py >= top && py < top + b.h)
                return i;
        } else if (px >= e.x - kPlaceholderHalf && px <= e.x + kPlaceholderHalf - 1 && py >= e.y - kPlaceholderHalf &&
                   py <= e.y + kPlaceholderHalf - 1) {
            return i;
        }
    }
    return -1;
}

bool ActorMapLayer::spawnsIn(const Entry& entry, uint32_t scenes, uint32_t difficulty)
{
    const uint32_t levels = entry.flags & (ENTRY_EASY | ENTRY_HARD);
    // Example: scenes 0x6 against 0x2 share a bit, but flags with ENTRY_EASY only and difficulty
    // ENTRY_HARD give levels & difficulty == 0, so the entry is not spawned. With both difficulty
    // bits set, the entry spawns at either difficulty.
    return (entry.scenes == 0 || (entry.scenes & scenes) != 0) && (levels == 0 || (levels & difficulty) != 0);
}

int32_t ActorMapLayer::spawnActors(World& world, uint32_t scenes, uint32_t difficulty)
{
    ImageStore* store = imageStore();
    // While the entries still hold file item ids, the slots are not valid, so nothing is spawned
    // until relinkImages.
    if (!store || m_holds_ids)
        return 0;
    int32_t spawned = 0;
    for (const Entry& e : m_entries) {
        if (!spawnsIn(e, scenes, difficulty))
            continue;
        // tagCast gives null when the slot's item is not a Character; such entries are skipped and
        // not counted.
        auto* character = TollbeckScript::tagCast<Character>(store->item(e.character));
        const float position[3] = {float(e.x), float(e.y), 0.0f};
        if (Actor* actor = character ? world.spawnActor(character, nullptr, position, int32_t(e.label)) : nullptr) {
            // Each spawned actor takes the layer's Z, not a per-entry value.
            actor->setZ(m_z);
            ++spawned;
        }
    }
    return spawned;
}

void ActorMapLayer::draw(TKAL::Canvas& canvas, int x, int y, bool withSelection)
{
    if (isHidden())
        return;
    int32_t left = 0, top = 0;
    placement(x, y, left, top);
    imageStore();
    // Entries are drawn in index order, so later ones cover earlier ones, matching the order
    // hitTest searches.
    for (const Entry& e : m_entries) {
        if (TKAL::Image* image = imageAtSlot(e.character))
            canvas.drawImage(left + e.x, top + e.y, 0, image);
        else
            canvas.drawRect(left + e.x - kPlaceholderHalf, top + e.y - kPlaceholderHalf, 2 * kPlaceholderHalf,
                            2 * kPlaceholderHalf, kPlaceholderLine, kPlaceholderColour, 0);
    }
    // The outline is drawn after all entries so that nothing covers it.
    const Entry* current = withSelection ? currentEntry() : nullptr;
    if (!current)
        return;
    if (TKAL::Image* image = imageAtSlot(current->character)) {
        TKAL::Rect b{};
        image->getBounds(b);
        canvas.drawRect(left + current->x + b.x, top + current->y + b.y, b.w, b.h, 1, kSelectionColour,
                        Game::m_outline_stipple);
    } else {
        canvas.drawRect(left + current->x, top + current->y, kOutlineSize, kOutlineSize, 1, kSelectionColour,
                        Game::m_outline_stipple);
    }
}

bool ActorMapLayer::read(ChunksReader& reader)
{
    // Entries are dropped before the header is checked, so a failed read leaves the layer empty.
    clearEntries();
    FieldReader in(reader);
    int32_t version = 0, n = 0;
    // readEntriesHeader fills version and n, with kRecordSizes giving each version's record size.
    if (!readEntriesHeader(in, reader, kRecordSizes, version, n))
        return false;
    if (n > 0) {
        m_entries.reserve(size_t(n));
        // The loop stops after the first failed read; the entries read so far are kept, the last
        // one possibly partial, and the result below is false.
        for (int32_t i = 0; i < n && in.ok(); ++i) {
            Entry e;
            e.x = in.i16();
            e.y = in.i16();
            e.character = in.i32();
            // Version 0 records have no label and version 1 records no flags or scenes; those
            // fields keep their zero defaults, so such entries spawn in every scene and at every
            // difficulty.
            if (version >= 1)
                e.label = in.u32();
            if (version >= 2) {
                e.flags = in.u32();
                e.scenes = in.u32();
            }
            m_entries.push_back(e);
        }
    }
    // From here the character fields are file item ids until relinkImages.
    m_holds_ids = true;
    return in.ok();
}

bool ActorMapLayer::write(ChunksWriter& writer)
{
    imageStore();
    FieldWriter out(writer);
    // Always writes version 2 with its full 20-byte record, whatever version was read.
    writeRecordHeader(out, kVersion, true, count());
    for (const Entry& e : m_entries) {
        out.i16(e.x);
        out.i16(e.y);
        out.i32(fileIdOf(e.character));
        out.u32(e.label);
        out.u32(e.flags);
        out.u32(e.scenes);
    }
    return out.ok();
}

void ActorMapLayer::relinkImages()
{
    // Without a store, or once already relinked, the fields are left as they are; the flag keeps
    // slots from being mapped as if they were ids a second time.
    if (!imageStore() || !m_holds_ids)
        return;
    for (Entry& e : m_entries)
        e.character = slotOfId(e.character);
    m_holds_ids = false;
}

int32_t ActorMapLayer::countImageUses(const TKAL::ImageItem* item)
{
    // An item not in the store has no slot and so no uses.
    const int32_t slot = slotOf(item);
    if (slot < 0)
        return 0;
    return int32_t(
        std::count_if(m_entries.begin(), m_entries.end(), [slot](const Entry& e) { return e.character == slot; }));
}

std::unique_ptr<MapLayer> ActorMapLayer::clone()
{
    auto copy = std::make_unique<ActorMapLayer>();
    // copySlotLayerInto carries the base layer state and the entries are copied here, while the
    // current index stays -1 in the copy.
    copySlotLayerInto(*copy);
    copy->m_entries = m_entries;
    return copy;
}

void ActorMapLayer::dump(BasicIO* stream)
{
    // The base layer's lines come first, and a null stream is still passed to it.
    MapLayer::dump(stream);
    if (!stream)
        return;
    DumpIndent indent(stream);
    stream->printf("items: %d\n", count());
}

} // namespace G2
