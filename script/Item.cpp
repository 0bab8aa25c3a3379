/*
 * Implements the item tree. Each item has a prototype, a name, a serial key, flags, an optional
 * attached object, a parent, and the children it owns, and it is kept alive by a reference count.
 * Attribute indexes cover two ranges: the prototype's attributes come first, then the item's own
 * ones from AttributesManager, shifted by the prototype's count. Paths join levels with ':', name
 * a prototype after '#' and an attribute after '@'. A global hook hears of creation, destruction,
 * renames and attribute changes, and a global counter records structural edits. Lookups among many
 * siblings go through a name table that is built lazily and kept up to date or dropped on each
 * edit.
 */
#include "script/Item.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "script/AttributeController.h"
#include "script/ItemChildNames.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

namespace {

// Serial keys shared by every item; never reset.
int32_t g_serial_key = 0;
// There is one hook for every item; while it is null, notifyItemChange does nothing.
ItemChangeHook g_change_hook = nullptr;
// Counts changes of child lists and names; see Item::treeEdits.
uint64_t g_tree_edits = 0;
// A generated name is first bounded by the 300-byte buffer and then cut to this many characters.
constexpr size_t MAX_GENERATED_NAME = 255;
// From this many children on, childNamed answers from a name table: a load
// looks up every child it reads among the siblings read before it.
constexpr size_t NAME_TABLE_CHILDREN = 8;

bool contains(std::string_view haystack, std::string_view needle)
{
    return haystack.find(needle) != std::string_view::npos;
}

// First item of the subtree below `from` (pre-order) that `accept` takes.
template <class Accept> Item* firstBelow(const Item& from, Accept&& accept)
{
    // Pre-order: each child is tested before its own subtree, and an earlier sibling's whole
    // subtree before a later sibling. `from` itself is never tested.
    for (int32_t i = 0; i < from.childCount(); ++i) {
        Item* c = from.child(i);
        if (accept(c))
            return c;
        if (Item* hit = firstBelow(*c, accept))
            return hit;
    }
    return nullptr;
}

// Every item of the subtree below `from`, pre-order, or only the children.
template <class Visit> void forEachBelow(const Item& from, bool recursive, Visit&& visit)
{
    // The visit comes before the descent, so in a recursive walk every parent is seen before its
    // descendants.
    for (int32_t i = 0; i < from.childCount(); ++i) {
        Item* c = from.child(i);
        visit(c);
        if (recursive)
            forEachBelow(*c, true, visit);
    }
}

} // namespace

void setItemChangeHook(ItemChangeHook hook)
{
    g_change_hook = hook;
}

void notifyItemChange(int32_t event, Item* item, int32_t index)
{
    if (g_change_hook)
        g_change_hook(event, item, index);
}

void registerItemTypeTags()
{
    AttributesManager::staticTypeTag();
    Prototype::staticTypeTag();
    Item::staticTypeTag();
}

DEFINE_TYPE_TAG(Item, AttributesManager, "Item")

Prototype& Item::defaultPrototype()
{
    // A function-local static, built on the first call and returned unchanged on every later call.
    static Prototype prototype("Item", nullptr, PROTO_HIDDEN);
    return prototype;
}

Item::Item(Prototype& prototype, const char* name) : m_prototype(&prototype), m_name(name ? name : "")
{
    registerBuiltinPrototypes();
    // Pre-increment makes the first key 1, so key 0 never names an item. Naming example for key
    // 42: without PROTO_NAMES_ITEMS the name is "00042"; with it plus PROTO_ONE_PER_SUBTREE it is
    // just the prototype's name; otherwise it is "<name>-00042". Keys above 99999 print more
    // digits.
    m_key = ++g_serial_key;
    if (!name) {
        uint32_t classFlags = prototype.classFlags();
        char buffer[300];
        if (!(classFlags & PROTO_NAMES_ITEMS))
            std::snprintf(buffer, sizeof buffer, "%05u", static_cast<unsigned>(m_key));
        else if (classFlags & PROTO_ONE_PER_SUBTREE)
            std::snprintf(buffer, sizeof buffer, "%s", prototype.name());
        else
            std::snprintf(buffer, sizeof buffer, "%s-%05u", prototype.name(), static_cast<unsigned>(m_key));
        m_name = buffer;
        if (m_name.size() > MAX_GENERATED_NAME)
            m_name.resize(MAX_GENERATED_NAME);
    }
    // The item's flags start as the prototype's item flags. ITEM_CREATE_FAILED and the release
    // flags are added later.
    m_flags = prototype.itemFlags();
}

void Item::init(Item* parent, Scriptable* object)
{
    // The item is linked into its parent and given its object before the prototype's create runs,
    // so create sees both. A failed create sends no event and leaves the item in its parent.
    if (parent)
        parent->addChild(this);
    if (object)
        attachObject(object);
    if (m_prototype->create(*this)) {
        // The index costs a walk over the siblings: only a hook is told it.
        if (g_change_hook)
            g_change_hook(ITEM_EVENT_CREATED, this, indexInParent());
    } else {
        m_flags |= ITEM_CREATE_FAILED;
    }
}

Item::~Item() = default;

Item* Item::retain()
{
    ++m_reference_count;
    return this;
}

// The count holds the references beyond the first one. For example, after one retain, the first
// release lowers the count from 1 to 0 and returns false, and the second destroys and deletes the
// item. After a true result the pointer must not be used.
bool Item::release()
{
    if (m_reference_count > 0) {
        --m_reference_count;
        return false;
    }
    destroy();
    delete this;
    return true;
}

void Item::destroy()
{
    // The hook hears first, while the item still has its parent, object and children. Object
    // references are dropped before the prototype's destroy. The item leaves its parent before its
    // item references and children are released.
    notifyItemChange(ITEM_EVENT_DESTROYING, this, -1);
    releaseObjectReferences();
    m_prototype->destroy(*this);
    if (m_parent)
        m_parent->removeChild(this);
    releaseItemReferences();
    releaseChildren();
}

bool Item::setName(const char* name)
{
    // These three characters separate levels, prototypes and attributes in paths (see resolvePath
    // and findPath), so a name holding one could not be found by path.
    if (!name || std::strpbrk(name, ":#@"))
        return false;
    // The parent's name table is dropped rather than updated; childNamed rebuilds it on the next
    // lookup among many children.
    if (m_parent)
        m_parent->m_child_names.reset();
    m_name = name;
    ++g_tree_edits;
    notifyItemChange(ITEM_EVENT_RENAMED, this, -1);
    return true;
}

void Item::setFlagsInTree(uint32_t bits)
{
    m_flags |= bits;
    // The bits go onto this item and onto every descendant, not just the children.
    forEachBelow(*this, true, [bits](Item* c) { c->m_flags |= bits; });
}

void Item::clearFlagsInTree(uint32_t bits)
{
    m_flags &= ~bits;
    forEachBelow(*this, true, [bits](Item* c) { c->m_flags &= ~bits; });
}

Scriptable* Item::attachObject(Scriptable* object)
{
    m_object = object;
    if (object)
        object->setItem(this);
    return object;
}

Scriptable* Item::detachObjects()
{
    Scriptable* former = m_object;
    releaseObjectReferences();
    // The flag makes the child walk and the release pass run once per item. Later calls find
    // m_object already null and return null unless an object was attached again.
    if (!(m_flags & ITEM_OBJECTS_DETACHED)) {
        m_flags |= ITEM_OBJECTS_DETACHED;
        // Item references kept in the object go with it: the item pass that
        // runs later no longer reaches them.
        if (m_object)
            for (int32_t i = 0, n = prototypeAttributeCount(); i < n; ++i)
                if (AttributeController* c = m_prototype->attributeController(i); c && !m_prototype->attributeContext(i))
                    c->releaseItemReferences(this, m_object);
        // Descendants' objects belong to their parent objects.
        for (size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->detachObjects();
        m_object = nullptr;
    }
    if (former)
        former->setItem(nullptr);
    return former;
}

Scriptable* Item::releaseChildrenAndDetachObject()
{
    // Detached first, the children's objects would be nobody's.
    releaseChildren();
    return detachObjects();
}

void Item::releaseReferences(uint32_t doneFlag, void (Item::*childPass)(),
                             void (AttributeController::*controllerPass)(Item*, void*))
{
    // The done flag keeps each pass to one run per item, even when the same item is reached again
    // through destroy or detachObjects. Children go first, then this item's stored attributes.
    if (m_flags & doneFlag)
        return;
    m_flags |= doneFlag;
    for (size_t i = 0; i < m_children.size(); ++i)
        (m_children[i]->*childPass)();
    for (int32_t i = 0; i < attributeCount(); ++i)
        if (AttributeController* c = attributeController(i); c && attributeHasStorage(i))
            (c->*controllerPass)(this, attributeContext(i));
}

bool Item::attributeHasStorage(int32_t i) const
{
    // Own attributes always have storage. A prototype attribute has storage when it has its own
    // context or the item has an object (see attributeContext). When neither holds, get and set
    // report false.
    return i >= prototypeAttributeCount() || attributeContext(i) != nullptr;
}

void Item::releaseObjectReferences()
{
    releaseReferences(ITEM_OBJECT_REFS_RELEASED, &Item::releaseObjectReferences,
                      &AttributeController::releaseObjectReferences);
}

void Item::releaseItemReferences()
{
    releaseReferences(ITEM_ITEM_REFS_RELEASED, &Item::releaseItemReferences,
                      &AttributeController::releaseItemReferences);
}

Item* Item::root()
{
    Item* r = this;
    // An item without a parent is its own root; depth then counts 0, and hasAncestor never counts
    // the item itself.
    while (r->m_parent)
        r = r->m_parent;
    return r;
}

int32_t Item::depth() const
{
    int32_t d = 0;
    for (const Item* p = m_parent; p; p = p->m_parent)
        ++d;
    return d;
}

bool Item::hasAncestor(const Item* item) const
{
    for (const Item* p = m_parent; p; p = p->m_parent)
        if (p == item)
            return true;
    return false;
}

int32_t Item::indexOfChild(const Item* item) const
{
    auto it = std::find(m_children.begin(), m_children.end(), item);
    // Linear scan; -1 when `item` is not a direct child.
    return it == m_children.end() ? -1 : static_cast<int32_t>(it - m_children.begin());
}

int32_t Item::indexInParent() const
{
    return m_parent ? m_parent->indexOfChild(this) : -1;
}

void Item::addChild(Item* child)
{
    // The contract rules out cycles. addIfAbsent leaves an existing entry alone, so the table
    // keeps the first child of each name.
    VORLA_CONTRACT(child && child != this && !hasAncestor(child));
    m_children.push_back(child);
    child->m_parent = this;
    ++g_tree_edits;
    if (m_child_names)
        m_child_names->addIfAbsent(child);
}

void Item::removeChild(Item* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        // The next child of that name would take a walk to find.
        if (m_child_names && m_child_names->find(child->m_name) == child)
            m_child_names.reset();
        m_children.erase(it);
    }
    // The parent link is cleared and the edit counted even when `child` was not in the list.
    child->m_parent = nullptr;
    ++g_tree_edits;
}

void Item::insertChild(Item* child, int32_t index)
{
    VORLA_CONTRACT(child && child != this && !hasAncestor(child));
    // A negative or out-of-range index appends. When inserting, the table must keep the first
    // child of each name. Example: with children a, b and b in the table, inserting another b at 0
    // moves the old b to index 2; since 2 > 0, the new child replaces it.
    if (index >= 0 && index < childCount()) {
        m_children.insert(m_children.begin() + index, child);
        if (m_child_names) {
            Item* first = m_child_names->find(child->m_name);
            if (!first)
                m_child_names->addIfAbsent(child);
            else if (indexOfChild(first) > index)
                m_child_names->replace(child);
        }
    } else {
        m_children.push_back(child);
        if (m_child_names)
            m_child_names->addIfAbsent(child);
    }
    child->m_parent = this;
    ++g_tree_edits;
}

void Item::releaseChildren()
{
    m_child_names.reset();
    // Each child leaves the list before its release, so destroy finds no parent to remove it from.
    // A child that is still retained elsewhere stays alive without a parent.
    while (!m_children.empty()) {
        Item* c = m_children.front();
        removeChild(c);
        c->release();
    }
}

bool Item::moveTo(Item* newParent, int32_t index)
{
    // Under itself or its own subtree the item would leave the tree as a cycle.
    if (newParent && (newParent == this || newParent->hasAncestor(this)))
        return false;
    // The prototype may refuse the move. With a null newParent the item only leaves its parent and
    // is not released.
    if (!m_prototype->moveItem(*this, newParent, index))
        return false;
    if (m_parent) {
        notifyItemChange(ITEM_EVENT_DESTROYING, this, -1);
        m_parent->removeChild(this);
    }
    if (newParent) {
        newParent->insertChild(this, index);
        // The event carries the requested index, which can be -1 or past the end even though
        // insertChild then appended.
        notifyItemChange(ITEM_EVENT_CREATED, this, index);
    }
    return true;
}

Item* Item::childNamed(std::string_view name) const
{
    // From eight children on, the table is built on the first lookup and reused until an edit
    // drops it; below that, the first child whose name matches wins.
    if (m_children.size() >= NAME_TABLE_CHILDREN) {
        if (!m_child_names)
            m_child_names = std::make_unique<ItemChildNames>(m_children);
        return m_child_names->find(name);
    }
    for (Item* c : m_children)
        if (name == c->m_name)
            return c;
    return nullptr;
}

Item* Item::findNamed(std::string_view name) const
{
    // Searches descendants only, never this item.
    return firstBelow(*this, [name](Item* c) { return name == c->m_name; });
}

Item* Item::findByKey(int32_t key) const
{
    return firstBelow(*this, [key](Item* c) { return c->m_key == key; });
}

Item* Item::findByObject(const Scriptable* object) const
{
    return firstBelow(*this, [object](Item* c) { return c->m_object == object; });
}

Item* Item::findByPrototypeObject(const Prototype* prototype) const
{
    return firstBelow(*this, [prototype](Item* c) { return c->m_prototype == prototype; });
}

Item* Item::findDescendant(ItemPredicate accept, void* userData) const
{
    return firstBelow(*this, [accept, userData](Item* c) { return accept(c, userData); });
}

Item* Item::findChild(ItemPredicate accept, void* userData, bool recursive) const
{
    if (recursive)
        return findDescendant(accept, userData);
    for (Item* c : m_children)
        if (accept(c, userData))
            return c;
    return nullptr;
}

int32_t Item::findByPrototype(const char* prototypeName, std::vector<Item*>& out, bool recursive) const
{
    std::string_view name(prototypeName ? prototypeName : "");
    forEachBelow(*this, recursive, [&](Item* c) {
        if (c->m_prototype->isA(name))
            out.push_back(c);
    });
    // The result is the size of `out`, so entries that were already in it count too.
    return static_cast<int32_t>(out.size());
}

int32_t Item::findByFlags(uint32_t mask, std::vector<Item*>& out, bool recursive) const
{
    forEachBelow(*this, recursive, [&](Item* c) {
        if (c->m_flags & mask)
            out.push_back(c);
    });
    return static_cast<int32_t>(out.size());
}

Item* Item::findNameContaining(std::string_view text)
{
    // This item is tested before its descendants. An empty `text` is found in every name, so it
    // matches this item.
    if (contains(m_name, text))
        return this;
    return firstBelow(*this, [text](Item* c) { return contains(c->m_name, text); });
}

Item* Item::findNextNameContaining(std::string_view text, bool includeSelf)
{
    Item* x = this;
    // Search order: the current item (when includeSelf is set), its subtree, each later sibling
    // with its subtree, then the parent's next sibling as the new starting item. The search ends
    // once the parent is the root or has no next sibling.
    for (;;) {
        if (includeSelf && contains(x->m_name, text))
            return x;
        for (Item* c : x->m_children)
            if (Item* hit = c->findNameContaining(text))
                return hit;
        Item* p = x->m_parent;
        if (!p)
            return nullptr;
        for (int32_t i = p->indexOfChild(x) + 1; i < p->childCount(); ++i)
            if (Item* hit = p->child(i)->findNameContaining(text))
                return hit;
        Item* g = p->m_parent;
        if (!g)
            return nullptr;
        int32_t next = g->indexOfChild(p) + 1;
        if (next <= 0 || next >= g->childCount())
            return nullptr;
        x = g->child(next);
        includeSelf = true;
    }
}

void Item::appendPath(std::string& out) const
{
    // The root's name is left out of the paths of its descendants. With root R above A above B,
    // B's path is "A:B", while R's own path is "R".
    if (m_parent && m_parent->m_parent) {
        m_parent->appendPath(out);
        out += ':';
    }
    out += m_name;
}

int32_t Item::path(std::string& out) const
{
    out.clear();
    appendPath(out);
    // The path replaces `out`'s contents; its length is returned.
    return static_cast<int32_t>(out.size());
}

Item* Item::resolveLevel(std::string_view level, bool create, Scriptable* object)
{
    std::string_view name = level;
    Prototype* prototype = &defaultPrototype();
    size_t hash = level.find('#');
    if (hash != std::string_view::npos) {
        name = level.substr(0, hash);
        // A level "name#Proto" needs a known prototype, or the lookup fails; without '#' the
        // default prototype applies.
        prototype = Prototype::find(level.substr(hash + 1));
        if (!prototype)
            return nullptr;
    }
    if (Item* existing = childNamed(name))
        return existing->m_prototype->isA(prototype->name()) ? existing : nullptr;
    if (!create)
        return nullptr;
    return prototype->newItem(this, std::string(name).c_str(), object);
}

Item* Item::resolvePath(std::string_view path, bool create, Scriptable* object)
{
    Item* at = this;
    for (;;) {
        size_t colon = path.find(':');
        // With `create`, every missing level is made, intermediate ones included, and each new
        // level gets `object`.
        at = at->resolveLevel(path.substr(0, colon), create, object);
        if (!at || colon == std::string_view::npos)
            return at;
        path.remove_prefix(colon + 1);
    }
}

uint64_t Item::treeEdits()
{
    // Raised by renames, additions, removals and insertions in any tree. Two readings that differ
    // mean some tree changed in between.
    return g_tree_edits;
}

Item* Item::findPath(std::string_view path) const
{
    // Everything from '@' on is ignored. Levels are matched as raw names, so a '#' part is not
    // split off here.
    path = path.substr(0, path.find('@'));
    const Item* at = this;
    for (;;) {
        size_t colon = path.find(':');
        Item* next = at->childNamed(path.substr(0, colon));
        if (!next || colon == std::string_view::npos)
            return next;
        at = next;
        path.remove_prefix(colon + 1);
    }
}

bool Item::resolveAttribute(std::string_view text, void* context)
{
    Item* start = this;
    std::string_view attribute = text;
    size_t at = text.find('@');
    if (at != std::string_view::npos) {
        // "@attr" with nothing before it means this item; a path before '@' creates missing items
        // the way resolvePath does.
        if (at > 0)
            start = resolvePath(text.substr(0, at), true, nullptr);
        attribute = text.substr(at + 1);
    }
    if (!start)
        return false;
    if (start->findAttribute(std::string(attribute).c_str()) != -1)
        return true;
    size_t hash = attribute.find('#');
    if (hash == std::string_view::npos)
        return false;
    // An attribute of that name but another type keeps the name.
    std::string name(attribute.substr(0, hash));
    if (start->findAttribute(name.c_str()) != -1)
        return false;
    AttributeController* controller = findNamedController(std::string(attribute.substr(hash + 1)).c_str());
    if (!controller)
        return false;
    return start->addAttribute(name.c_str(), controller, 0, context) != -1;
}

bool Item::findAttributePath(std::string_view text, Item** outItem, int32_t* outIndex) const
{
    Item* item = findPath(text);
    // `outItem` is written even on failure, as null. `outIndex` is written only when an item was
    // found, as -1 when the attribute is missing. Without '@' the whole text serves as the
    // attribute name.
    if (outItem)
        *outItem = item;
    if (!item)
        return false;
    size_t at = text.find('@');
    std::string name(at == std::string_view::npos ? text : text.substr(at + 1));
    int32_t index = item->findAttribute(name.c_str());
    if (outIndex)
        *outIndex = index;
    return index != -1;
}

bool Item::getAttribute(const char* name, AttributeValue& value)
{
    int32_t i = findAttribute(name);
    if (i == -1 || !attributeHasStorage(i))
        return false;
    attributeController(i)->get(this, attributeContext(i), value);
    return true;
}

bool Item::setAttribute(const char* name, const AttributeValue& value)
{
    int32_t i = findAttribute(name);
    if (i == -1 || !attributeHasStorage(i))
        return false;
    attributeController(i)->set(this, attributeContext(i), value);
    return true;
}

void Item::setAttributeAndNotify(AttributeController& controller, int32_t index, const AttributeValue& value)
{
    // The controller passed in is used, not the one at `index`. The hook hears only when the value
    // had storage.
    if (!attributeHasStorage(index))
        return;
    controller.set(this, attributeContext(index), value);
    attributeChanged(index);
}

int32_t Item::attributeReferencesTo(Item* target)
{
    int32_t n = 0;
    for (int32_t i = 0; i < attributeCount(); ++i)
        if (AttributeController* c = attributeController(i); c && attributeHasStorage(i))
            n += c->countReferences(this, attributeContext(i), target);
    return n;
}

int32_t Item::countReferencesInTree(Item* target)
{
    int32_t total = attributeReferencesTo(target);
    forEachBelow(*this, true, [&](Item* c) { total += c->attributeReferencesTo(target); });
    return total;
}

// The count includes the prototype's own count for each item besides the attribute references. The
// target itself is skipped, and `out` is appended to without being cleared. Entries come
// pre-order, starting with this item.
int32_t Item::collectReferencesTo(Item* target, std::vector<ReferenceCount>& out)
{
    int32_t total = 0;
    auto collect = [&](Item* item) {
        if (item == target)
            return;
        int32_t n = item->m_prototype->countReferencesTo(*item, target) + item->attributeReferencesTo(target);
        if (n != 0) {
            out.push_back(ReferenceCount{item, n});
            total += n;
        }
    };
    collect(this);
    forEachBelow(*this, true, collect);
    return total;
}

void Item::collectFiles(std::vector<std::string>& out)
{
    m_prototype->collectFiles(*this, out);
    forEachBelow(*this, true, [&out](Item* c) { c->m_prototype->collectFiles(*c, out); });
}

int32_t Item::prototypeAttributeCount() const
{
    return m_prototype->attributeCount();
}

int32_t Item::attributeCount() const
{
    return prototypeAttributeCount() + AttributesManager::attributeCount();
}

void* Item::attributeContext(int32_t i) const
{
    // A null context falls back to the object; out of range gives null. Index example: with 3
    // prototype attributes and 2 own ones, indexes 0 to 2 go to the prototype and 3 to 4 to own
    // slots 0 to 1.
    if (!inRange(i))
        return nullptr;
    int32_t p = prototypeAttributeCount();
    void* context = i < p ? m_prototype->attributeContext(i) : AttributesManager::attributeContext(i - p);
    return context ? context : m_object;
}

const char* Item::attributeName(int32_t i) const
{
    int32_t p = prototypeAttributeCount();
    return i < p ? m_prototype->attributeName(i) : AttributesManager::attributeName(i - p);
}

AttributeController* Item::attributeController(int32_t i) const
{
    int32_t p = prototypeAttributeCount();
    return i < p ? m_prototype->attributeController(i) : AttributesManager::attributeController(i - p);
}

uint32_t Item::attributeFlags(int32_t i) const
{
    int32_t p = prototypeAttributeCount();
    return i < p ? m_prototype->attributeFlags(i) : AttributesManager::attributeFlags(i - p);
}

void Item::setAttributeFlags(int32_t i, uint32_t bits)
{
    int32_t p = prototypeAttributeCount();
    // Flags of a prototype attribute are changed on the prototype itself and so are seen by every
    // item sharing it.
    if (i < p)
        m_prototype->setAttributeFlags(i, bits);
    else
        AttributesManager::setAttributeFlags(i - p, bits);
}

void Item::clearAttributeFlags(int32_t i, uint32_t bits)
{
    int32_t p = prototypeAttributeCount();
    if (i < p)
        m_prototype->clearAttributeFlags(i, bits);
    else
        AttributesManager::clearAttributeFlags(i - p, bits);
}

int32_t Item::addAttribute(const char* name, AttributeController* controller, uint32_t flags, void* context)
{
    // The returned index is in the combined range, after all prototype attributes.
    int32_t index = prototypeAttributeCount() + AttributesManager::addAttribute(name, controller, flags, context);
    notifyItemChange(ITEM_EVENT_ATTRIBUTE_ADDED, this, index);
    return index;
}

bool Item::removeAttribute(int32_t i)
{
    if (!inRange(i))
        return false;
    notifyItemChange(ITEM_EVENT_ATTRIBUTE_REMOVING, this, i);
    int32_t p = prototypeAttributeCount();
    // Removing a prototype attribute goes to the prototype, so it affects every item that shares
    // it. The hook hears before the removal.
    return i < p ? m_prototype->removeAttribute(i) : AttributesManager::removeAttribute(i - p);
}

int32_t Item::findAttribute(const char* text) const
{
    // Own attributes are searched first, so an own attribute hides a prototype attribute of the
    // same name.
    int32_t own = AttributesManager::findAttribute(text);
    if (own != -1)
        return prototypeAttributeCount() + own;
    return m_prototype->findAttribute(text);
}

int32_t Item::countAttributesWithFlags(uint32_t mask) const
{
    return m_prototype->countAttributesWithFlags(mask) + AttributesManager::countAttributesWithFlags(mask);
}

void Item::attributeChanged(int32_t i)
{
    notifyItemChange(ITEM_EVENT_ATTRIBUTE_CHANGED, this, i);
}

} // namespace TollbeckScript
