#pragma once
// A hash table from child names to children, which lets Item::childNamed on
// an item with many children (a loaded folder, a path step) skip the walk
// over every sibling.

#include <cstdint>
#include <string_view>
#include <vector>

namespace TollbeckScript {

class Item;

// Holds the first child of each name; the items are not owned. Its owner
// keeps it in step with the child list (see Item::addChild and the rest) or
// drops it. Main thread only.
class ItemChildNames {
public:
    // Indexes `children`; the first of each name wins.
    explicit ItemChildNames(const std::vector<Item*>& children);

    // The indexed child named `name`, or null.
    Item* find(std::string_view name) const;
    // Indexes `child` unless a child of its name is indexed already.
    void addIfAbsent(Item* child);
    // Puts `child` in the place of the child indexed under the same name.
    void replace(Item* child);

private:
    struct Slot {
        Item* item;
        size_t hash;
    };

    static size_t hashOf(std::string_view name);
    static std::string_view nameOf(const Item* item);
    // The slot holding `name`, or the empty slot where it would go.
    size_t slotFor(std::string_view name, size_t hash) const;
    void grow();

    std::vector<Slot> m_slots; // size a power of two, at most half full
    size_t m_count = 0;
};

} // namespace TollbeckScript
