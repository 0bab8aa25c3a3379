#pragma once
// Controllers of attributes that name other items of the tree: one target or
// a list of targets, held as item pointers or as the targets' object pointers.

#include <cstdint>
#include <string>
#include <vector>

#include "script/AttributeController.h"

namespace TollbeckScript {

class Prototype;
class Scriptable;

// The growable array a list attribute's cell points at: item pointers for
// RefListController, object pointers for RawRefListController.
using ReferenceList = std::vector<void*>;

// One reference, stored as the target item's pointer in a pointer-sized cell
// at the object address (the storage families replace get and set). Every
// stored target is retained once and released when it is dropped. A null
// object address stands for no storage: nothing is read, stored or retained.
class ReferenceController : public AttributeController {
public:
    // Targets must be or derive from the prototype `className`; `scopeName`
    // (null: none) limits collectCandidates; `parameters` are editor hints.
    ReferenceController(const char* className, const char* scopeName = nullptr, const char* parameters = nullptr);
    ~ReferenceController() override;

    const char* className() const { return m_class_name.c_str(); }
    const char* scopeName() const { return m_scope_name.c_str(); }

    bool isReference() const override;
    const char* referenceClassName() const override;
    int32_t countReferences(Item* item, void* object, Item* target) override;
    bool refersTo(Item* item, void* object, Item* target) override;

    // Copy between the payload and the cell (lists: the list's address).
    void set(Item* item, void* object, const AttributeValue& value) override;
    void get(Item* item, void* object, AttributeValue& value) override;

    // Drops the current target (lists: every entry); the path itself is
    // resolved later by the file context. Always true.
    bool setFromText(Item* item, void* object, const char* text) override;
    // The target's path below the root; false, with `out` untouched, for none.
    bool toText(Item* item, void* object, std::string& out) override;

    void releaseItemReferences(Item* item, void* object) override;
    void releaseObjectReferences(Item* item, void* object) override;

    // Releases the stored target; storage without side effects is also
    // cleared, so a second call does nothing (see clearsOnRelease).
    virtual void release(Item* item, void* object);
    // Stores `target` (null: none) with one set, retains it once it is held
    // and then releases the old target; storing the target already held
    // leaves its count as it was.
    virtual void assign(Item* item, void* object, Item* target);
    // The stored target item, or null.
    virtual void target(Item* item, void* object, Item*& out);

    // True when `prototype` is, or derives from, the class name.
    bool isCompatible(const Prototype& prototype) const;
    // For editors: the items this attribute may point to, sorted by name;
    // returns the output's size.
    int32_t collectCandidates(Item* item, std::vector<Item*>& out);

protected:
    // The cell's value as stored, or null without storage.
    void* storedEntry(Item* item, void* object);
    // What an entry stands for, and what stands for a target: the item itself
    // here, its object in the raw classes (null for an item without one).
    virtual Item* itemOfEntry(void* entry) const;
    virtual void* entryFor(Item* target) const;
    // Raw classes release in the object pass instead of the item pass.
    virtual bool holdsObjects() const;
    // True when release may store null (a cell or a member). Setters are
    // not called on the way to the holder's end: they may have side
    // effects, and the holder's object is about to go.
    virtual bool clearsOnRelease() const;

private:
    std::string m_class_name;
    std::string m_scope_name;
};

// The raw form of a reference controller (Base: ReferenceController or
// RefListController): entries are the targets' object pointers, and they are
// released in the object pass.
template <class Base> class ObjectEntries : public Base {
public:
    using Base::Base;

protected:
    Item* itemOfEntry(void* entry) const override;
    void* entryFor(Item* target) const override;
    bool holdsObjects() const override;
};

extern template class ObjectEntries<ReferenceController>;

// One reference stored as the target's object pointer; a target without an
// object is stored as null and not retained.
class RawReferenceController : public ObjectEntries<ReferenceController> {
public:
    using ObjectEntries::ObjectEntries;
};

// A list of references: the cell holds the address of a ReferenceList whose
// entries are item pointers. Single-reference assign and target do nothing.
class RefListController : public ReferenceController {
public:
    // As for a single reference; the editor type is "ReferenceList".
    RefListController(const char* className, const char* scopeName = nullptr, const char* parameters = nullptr);

    bool isList() const override;
    // Entries whose target is `target`.
    int32_t countReferences(Item* item, void* object, Item* target) override;
    // Releases the entries held so far, so that a reload holds the targets
    // of the new text only (resolved later by the file context). Always true.
    bool setFromText(Item* item, void* object, const char* text) override;
    // Writes the targets' paths joined by '|', skipping null entries. True.
    bool toText(Item* item, void* object, std::string& out) override;

    // Releases every target and empties the list.
    void release(Item* item, void* object) override;
    void assign(Item* item, void* object, Item* target) override;
    void target(Item* item, void* object, Item*& out) override;

    virtual int32_t count(Item* item, void* object);
    // Releases entry `index` and removes it; an index out of range does nothing.
    virtual void removeAt(Item* item, void* object, int32_t index);
    // Inserts before entry `index`, or appends when it is out of 0..count-1;
    // retains the target when an entry for it is stored.
    virtual void insertAt(Item* item, void* object, int32_t index, Item* target);
    // The item of entry `index` (null for a null entry or out of range).
    virtual void at(Item* item, void* object, int32_t index, Item*& out);
    // The first index whose target is `target`, or -1.
    int32_t indexOf(Item* item, void* object, Item* target);

protected:
    ReferenceList* list(Item* item, void* object);
};

extern template class ObjectEntries<RefListController>;

// A list of references stored as the targets' object pointers.
class RawRefListController : public ObjectEntries<RefListController> {
public:
    using ObjectEntries::ObjectEntries;
};

} // namespace TollbeckScript
