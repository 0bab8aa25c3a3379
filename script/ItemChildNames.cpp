#include "script/ItemChildNames.h"

#include "script/Item.h"

namespace TollbeckScript {

namespace {

constexpr size_t MIN_SLOTS = 16;

} // namespace

ItemChildNames::ItemChildNames(const std::vector<Item*>& children)
{
    // Sized for the children room is made for: a loading item reserves its
    // whole child list first, so the table does not regrow as they come.
    size_t slots = MIN_SLOTS;
    while (slots < 2 * children.capacity())
        slots *= 2;
    m_slots.assign(slots, Slot{nullptr, 0});
    for (Item* child : children)
        addIfAbsent(child);
}

size_t ItemChildNames::hashOf(std::string_view name)
{
    // Names are a few bytes: an inline FNV-1a with a final mix (the table
    // masks the low bits) costs less than the library's out-of-line hash.
    uint64_t h = 14695981039346656037ull;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

std::string_view ItemChildNames::nameOf(const Item* item)
{
    return item->m_name;
}

size_t ItemChildNames::slotFor(std::string_view name, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (!slot.item || (slot.hash == hash && nameOf(slot.item) == name))
            return i;
    }
}

Item* ItemChildNames::find(std::string_view name) const
{
    return m_slots[slotFor(name, hashOf(name))].item;
}

void ItemChildNames::addIfAbsent(Item* child)
{
    const std::string_view name = nameOf(child);
    const size_t hash = hashOf(name);
    Slot& slot = m_slots[slotFor(name, hash)];
    if (slot.item)
        return;
    slot = Slot{child, hash};
    // At most half full keeps the probe runs short.
    if (2 * ++m_count > m_slots.size())
        grow();
}

void ItemChildNames::replace(Item* child)
{
    const std::string_view name = nameOf(child);
    const size_t hash = hashOf(name);
    Slot& slot = m_slots[slotFor(name, hash)];
    if (slot.item)
        slot.item = child;
}

void ItemChildNames::grow()
{
    std::vector<Slot> old(2 * m_slots.size(), Slot{nullptr, 0});
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.item)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].item)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

} // namespace TollbeckScript
