#pragma once
// Ordered table of named attributes, each bound to a controller: the base of
// prototypes (class attributes) and items (prototype's then own attributes).

#include <cstdint>
#include <string>
#include <vector>

class TypeTag;

namespace TollbeckScript {

class AttributeController;
class Item;

// Entry flag bits. The low hints (0x01, 0x02, 0x10, 0x20) are for editors and
// carried unread.
enum AttributeFlags : uint32_t {
    ATTR_PER_INSTANCE = 0x40,   // listed in the item's "__customize__" block
    ATTR_OWNS_CONTROLLER = 0x80, // the entry deletes its controller
    ATTR_NOT_SAVED = 0x200,     // the item writer skips the value
    ATTR_INTERNAL = ATTR_PER_INSTANCE | ATTR_OWNS_CONTROLLER,
};

struct AttributeEntry {
    // Null for a heading entry, which no look-up, copy or release ever matches.
    // Owned only while the flags hold ATTR_OWNS_CONTROLLER.
    AttributeController* controller;
    std::string name;
    // Passed to the controller as the object; null means the owner's default
    // object (an item's object).
    void* context;
    uint32_t flags;
};

// Look-ups are linear scans in insertion order; several entries may share a
// name and look-ups find the first. Main thread only.
class AttributesManager {
public:
    AttributesManager() = default;
    // Deletes the controllers of owning entries.
    virtual ~AttributesManager();

    AttributesManager(const AttributesManager&) = delete;
    AttributesManager& operator=(const AttributesManager&) = delete;

    virtual const TypeTag* typeTag() const;
    virtual void* cast(const TypeTag* tag);

    // Out-of-range indexes read as null, 0 or -1 and write nothing.
    virtual int32_t attributeCount() const;
    virtual void* attributeContext(int32_t i) const;
    // Valid while the entry exists.
    virtual const char* attributeName(int32_t i) const;
    virtual AttributeController* attributeController(int32_t i) const;
    virtual uint32_t attributeFlags(int32_t i) const;
    // ORs in every bit but ATTR_INTERNAL, which only addAttribute gives.
    virtual void setAttributeFlags(int32_t i, uint32_t bits);
    // Clears every bit but ATTR_INTERNAL, and those too when named in `bits`.
    virtual void clearAttributeFlags(int32_t i, uint32_t bits);
    // Appends an entry with the whole flag word; ATTR_OWNS_CONTROLLER hands
    // the controller over. A null controller makes a heading. Returns its index.
    virtual int32_t addAttribute(const char* name, AttributeController* controller, uint32_t flags,
                                 void* context);
    // Removes the entry (later ones move down), deleting an owned controller.
    virtual bool removeAttribute(int32_t i);
    // "name" finds the first entry of that name; "name#type" the same, and
    // then only when its controller's type word is named exactly `type`.
    // Headings never match.
    virtual int32_t findAttribute(const char* text) const;
    virtual int32_t countAttributesWithFlags(uint32_t mask) const;
    // The entry at `i` as this table holds it, or null; valid until the
    // table changes.
    const AttributeEntry* attributeEntry(int32_t i) const { return entry(i); }
    // The topmost item: null here, items answer theirs.
    virtual Item* root();
    // Items report the change to the change hook; nothing here.
    virtual void attributeChanged(int32_t i);

    // For each entry here, copies the value of the same-named attribute of
    // `sourceManager` from `sourceObject` to `targetObject`, when both
    // controllers have the same type word of at most 256 bytes. Returns the
    // number copied.
    int32_t copyAttributeValues(void* targetObject, void* sourceObject, AttributesManager& sourceManager);

    static const TypeTag* staticTypeTag();

protected:
    // Room for `count` entries in all, for classes that add several at once.
    void reserveAttributes(size_t count) { m_entries.reserve(count); }

private:
    const AttributeEntry* entry(int32_t i) const;

    std::vector<AttributeEntry> m_entries;
};

} // namespace TollbeckScript
