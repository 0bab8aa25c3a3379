/*
 * Implements reference attributes whose targets are kept alive by retain and release counts. Every
 * read goes through storedEntry, which uses the virtual get, so storage families that replace get
 * and set reuse assign, release and countReferences unchanged. What a stored entry means is
 * decided by itemOfEntry and entryFor: the item pointer in the base classes, the target's object
 * pointer in the ObjectEntries forms. holdsObjects splits cleanup into two passes, so each
 * controller releases its targets in exactly one of them. List controllers keep a ReferenceList
 * behind the cell and do their own retains and releases per entry.
 */
#include "script/ReferenceController.h"

#include <algorithm>
#include <cstring>

#include "foundation/Properties.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

namespace TollbeckScript {

namespace {

// Goes through a local string, so the paths already collected in `out` are kept whatever path()
// does with its argument.
void appendPath(const Item& target, std::string& out)
{
    std::string path;
    target.path(path);
    out += path;
}

// The raw classes store a target's object; the object knows its item.
Item* itemOfObject(void* entry)
{
    // The entry is the target's object; a null entry gives a null item.
    return entry ? static_cast<Scriptable*>(entry)->item() : nullptr;
}

void* objectOf(Item* target)
{
    return target ? target->object() : nullptr;
}

} // namespace

ReferenceController::ReferenceController(const char* className, const char* scopeName, const char* parameters)
    : AttributeController(VALUE_REF, "Reference", parameters),
      m_class_name(className ? className : ""),
      m_scope_name(scopeName ? scopeName : "")
{
}

ReferenceController::~ReferenceController() = default;

bool ReferenceController::isReference() const
{
    return true;
}

const char* ReferenceController::referenceClassName() const
{
    return m_class_name.c_str();
}

// With a null object address get leaves the pointer null, so every caller reads "no storage" as
// "no target".
void* ReferenceController::storedEntry(Item* item, void* object)
{
    AttributeValue value(VALUE_REF);
    get(item, object, value);
    return value.asPointer();
}

Item* ReferenceController::itemOfEntry(void* entry) const
{
    return static_cast<Item*>(entry);
}

void* ReferenceController::entryFor(Item* target) const
{
    return target;
}

bool ReferenceController::holdsObjects() const
{
    return false;
}

int32_t ReferenceController::countReferences(Item* item, void* object, Item* target)
{
    void* entry = storedEntry(item, object);
    // A single cell answers only 0 or 1.
    return entry && target && itemOfEntry(entry) == target ? 1 : 0;
}

bool ReferenceController::refersTo(Item* item, void* object, Item* target)
{
    return countReferences(item, object, target) > 0;
}

void ReferenceController::set(Item*, void* object, const AttributeValue& value)
{
    // memcpy copies the pointer's bytes, so the cell needs no pointer alignment; a null object
    // address stores nothing.
    if (object) {
        void* p = value.asPointer();
        std::memcpy(object, &p, sizeof p);
    }
}

void ReferenceController::get(Item*, void* object, AttributeValue& value)
{
    void* p = nullptr;
    if (object)
        std::memcpy(&p, object, sizeof p);
    value.putPointer(p);
}

bool ReferenceController::setFromText(Item* item, void* object, const char*)
{
    // The text is ignored here; assigning null releases the old target, and the path is resolved
    // later.
    assign(item, object, nullptr);
    return true;
}

bool ReferenceController::toText(Item* item, void* object, std::string& out)
{
    Item* t = nullptr;
    // Returns before touching `out` when there is no target, so the caller's string is kept.
    target(item, object, t);
    if (!t)
        return false;
    t->path(out);
    return !out.empty();
}

void ReferenceController::releaseItemReferences(Item* item, void* object)
{
    // Each controller releases in exactly one pass: item-pointer storage here, object-pointer
    // storage in releaseObjectReferences.
    if (!holdsObjects())
        release(item, object);
}

void ReferenceController::releaseObjectReferences(Item* item, void* object)
{
    if (holdsObjects())
        release(item, object);
}

bool ReferenceController::clearsOnRelease() const
{
    return true;
}

void ReferenceController::release(Item* item, void* object)
{
    // Reads the entry and its item before clearing the cell, since the cleared cell no longer
    // names the target to release.
    void* entry = storedEntry(item, object);
    if (!entry)
        return;
    Item* t = itemOfEntry(entry);
    // Storage without side effects is cleared before the release, which may
    // destroy the target, so that it never holds a pointer it does not count.
    if (clearsOnRelease()) {
        AttributeValue none(VALUE_REF);
        set(item, object, none);
    }
    if (t)
        t->release();
}

void ReferenceController::assign(Item* item, void* object, Item* target)
{
    // Example: with A held, assigning B stores B, reads B back, retains B and then releases A.
    // Assigning A again reads back A equal to old and returns, so A's count is unchanged. With a
    // null object both reads are null, so nothing is retained or released.
    void* old = storedEntry(item, object);
    void* entry = target ? entryFor(target) : nullptr;
    // One store of the new value: a setter is never called with null first.
    AttributeValue value(VALUE_REF);
    value.putPointer(entry);
    set(item, object, value);
    void* held = storedEntry(item, object);
    // Still holding the old value (the same target, or a storage that kept
    // it): its count stays as it was.
    if (held == old)
        return;
    // Counted only once it is really held (a missing cell stores nothing);
    // the old target goes after the new one is held, so that the holder
    // never points at an item this release destroyed.
    if (entry && held == entry)
        target->retain();
    if (Item* t = old ? itemOfEntry(old) : nullptr)
        t->release();
}

void ReferenceController::target(Item* item, void* object, Item*& out)
{
    void* entry = storedEntry(item, object);
    out = entry ? itemOfEntry(entry) : nullptr;
}

bool ReferenceController::isCompatible(const Prototype& prototype) const
{
    // hasName is virtual, so a prototype may answer to the class name directly; isA matches by
    // walking the parent chain.
    return prototype.hasName(m_class_name.c_str()) || prototype.isA(m_class_name);
}

int32_t ReferenceController::collectCandidates(Item* item, std::vector<Item*>& out)
{
    // Without an item there is nothing to search; the caller's entries are left as they were.
    if (!item)
        return static_cast<int32_t>(out.size());
    Item* root = item->root();
    if (!m_scope_name.empty()) {
        std::vector<Item*> scopes;
        // With a scope, the scopes are found from the root and the class is then looked up within
        // each one; without a scope, the whole tree from the root is searched.
        root->findByPrototype(m_scope_name.c_str(), scopes, true);
        for (Item* scope : scopes)
            scope->findByPrototype(m_class_name.c_str(), out, false);
    } else {
        root->findByPrototype(m_class_name.c_str(), out, true);
    }
    // Sorts all of `out`, including entries it held before the call, by byte order of name.
    std::sort(out.begin(), out.end(),
              [](const Item* a, const Item* b) { return std::strcmp(a->name(), b->name()) < 0; });
    return static_cast<int32_t>(out.size());
}

RefListController::RefListController(const char* className, const char* scopeName, const char* parameters)
    : ReferenceController(className, scopeName, parameters)
{
    // Replaces the editor type set by the base constructor.
    render().setValue("ReferenceList");
}

bool RefListController::isList() const
{
    return true;
}

int32_t RefListController::countReferences(Item* item, void* object, Item* target)
{
    ReferenceList* entries = list(item, object);
    if (!entries || !target)
        return 0;
    int32_t n = 0;
    // Duplicates count separately: for entries [A, B, A], target A gives 2.
    for (void* entry : *entries)
        if (entry && itemOfEntry(entry) == target)
            ++n;
    return n;
}

bool RefListController::setFromText(Item* item, void* object, const char*)
{
    // Empties the list and releases its targets, so the targets resolved from the new text are the
    // only ones held.
    release(item, object);
    return true;
}

ReferenceList* RefListController::list(Item* item, void* object)
{
    // For lists, the cell holds the address of the ReferenceList rather than a target.
    return static_cast<ReferenceList*>(storedEntry(item, object));
}

bool RefListController::toText(Item* item, void* object, std::string& out)
{
    // Example: entries [A, null, B] give "pathA|pathB"; an empty list gives "" and still answers
    // true.
    out.clear();
    for (int32_t i = 0, n = count(item, object); i < n; ++i) {
        Item* t = nullptr;
        at(item, object, i, t);
        if (!t)
            continue;
        if (!out.empty())
            out += '|';
        appendPath(*t, out);
    }
    return true;
}

void RefListController::release(Item* item, void* object)
{
    ReferenceList* entries = list(item, object);
    if (!entries)
        return;
    // Swapped out first, so the list is already empty while targets are released; a release that
    // destroys a target sees no stale entries.
    ReferenceList dropped;
    dropped.swap(*entries);
    for (void* entry : dropped)
        if (Item* t = itemOfEntry(entry))
            t->release();
}

// A list has no single target, so the single-reference assign and target are left without effect.
void RefListController::assign(Item*, void*, Item*)
{
}

void RefListController::target(Item*, void*, Item*&)
{
}

int32_t RefListController::count(Item* item, void* object)
{
    ReferenceList* entries = list(item, object);
    return entries ? static_cast<int32_t>(entries->size()) : 0;
}

void RefListController::removeAt(Item* item, void* object, int32_t index)
{
    ReferenceList* entries = list(item, object);
    if (!entries || index < 0 || static_cast<size_t>(index) >= entries->size())
        return;
    // The target is read before the erase and released after it, so the list never holds an entry
    // whose count was already dropped.
    Item* t = itemOfEntry((*entries)[static_cast<size_t>(index)]);
    entries->erase(entries->begin() + index);
    if (t)
        t->release();
}

void RefListController::insertAt(Item* item, void* object, int32_t index, Item* target)
{
    ReferenceList* entries = list(item, object);
    if (!entries)
        return;
    void* entry = target ? entryFor(target) : nullptr;
    // Any index outside 0..size-1 appends: with two entries, index 5 or -1 adds a third at the
    // end.
    if (index >= 0 && static_cast<size_t>(index) < entries->size())
        entries->insert(entries->begin() + index, entry);
    else
        entries->push_back(entry);
    // A target that gives no entry (an item without an object in the raw form) is stored as null
    // and not retained.
    if (entry)
        target->retain();
}

void RefListController::at(Item* item, void* object, int32_t index, Item*& out)
{
    ReferenceList* entries = list(item, object);
    out = nullptr;
    if (entries && index >= 0 && static_cast<size_t>(index) < entries->size())
        out = itemOfEntry((*entries)[static_cast<size_t>(index)]);
}

int32_t RefListController::indexOf(Item* item, void* object, Item* target)
{
    // Matches through at, so raw lists compare by item too; a null target finds the first null or
    // objectless entry.
    for (int32_t i = 0, n = count(item, object); i < n; ++i) {
        Item* t = nullptr;
        at(item, object, i, t);
        if (t == target)
            return i;
    }
    return -1;
}

// Raw forms map each entry through the target's object, and release in the object pass.
template <class Base> Item* ObjectEntries<Base>::itemOfEntry(void* entry) const
{
    return itemOfObject(entry);
}

template <class Base> void* ObjectEntries<Base>::entryFor(Item* target) const
{
    return objectOf(target);
}

template <class Base> bool ObjectEntries<Base>::holdsObjects() const
{
    return true;
}

// Explicit instantiations matching the header's extern declarations, so the member definitions
// exist in this file only.
template class ObjectEntries<ReferenceController>;
template class ObjectEntries<RefListController>;

} // namespace TollbeckScript
