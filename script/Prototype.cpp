/*
 * Keeps a process-wide registry of prototypes by name and supplies the base behaviour every class
 * hook falls back to. registerPrototype fills a name-ordered map, which listDerived and
 * listRegistered walk, and a hashed index over the same keys, which find consults. newItem builds
 * an item and hands it to adoptNewItem, which runs init, drops a refused item, then runs the
 * optional equip step and afterNewItem in that order. Most hooks here do nothing, or answer so
 * that creation, loading and saving go on.
 */
#include "script/Prototype.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "foundation/Properties.h"
#include "foundation/XLog2.h"
#include "script/AutomatonItem.h"
#include "script/Item.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

namespace {

// Registered prototypes by name, in byte order; not owned.
std::map<std::string, Prototype*, std::less<>>& registry()
{
    // Built on first use, so it exists whenever the first registration runs, whatever the order of
    // static initialisation.
    static std::map<std::string, Prototype*, std::less<>> prototypes;
    return prototypes;
}

// The same, hashed, for find: a load asks it once per item. Its keys view the
// registry's, which are never erased.
std::unordered_map<std::string_view, Prototype*>& registryByName()
{
    static std::unordered_map<std::string_view, Prototype*> prototypes;
    return prototypes;
}

} // namespace

Prototype::Prototype(const char* name, Prototype* parent, uint32_t classFlags)
    : m_name(name ? name : ""), m_parent(parent), m_class_flags(classFlags)
{
}

Prototype::~Prototype() = default;

DEFINE_TYPE_TAG(Prototype, AttributesManager, "Prototype")

void registerBuiltinPrototypes()
{
    // Guards the whole built-in set, so later calls return before touching the registry at all.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Prototype::registerPrototype(Item::defaultPrototype());
    registerAutomatonItemPrototypes();
}

void Prototype::registerPrototype(Prototype& prototype)
{
    // emplace leaves the map untouched when the name exists: the same prototype again returns
    // quietly, while a different one only warns and is never indexed or declared.
    auto inserted = registry().emplace(prototype.m_name, &prototype);
    if (!inserted.second) {
        if (inserted.first->second != &prototype)
            globalLog().log(LogLevel::Warning, "Prototype '%s' ya registrado", prototype.name());
        return;
    }
    // Keyed by a view of the map's own key string, not of prototype.m_name; map nodes never move
    // and entries are never erased, so the view stays valid.
    registryByName().emplace(inserted.first->first, &prototype);
    // Runs after both inserts and only on a first registration, so each registered prototype
    // declares its attributes once.
    prototype.declareAttributes();
}

Prototype* Prototype::find(std::string_view name)
{
    auto it = registryByName().find(name);
    return it == registryByName().end() ? nullptr : it->second;
}

bool Prototype::isA(std::string_view name) const
{
    // Walks the parent chain starting at this prototype itself. For example, with B's parent A,
    // B.isA("A") and B.isA("B") are true, and A.isA("B") is false.
    for (const Prototype* p = this; p; p = p->m_parent)
        if (p->m_name == name)
            return true;
    return false;
}

int32_t Prototype::listDerived(const char* name, std::vector<Prototype*>& out, const Item* item)
{
    // Iterates the name-ordered map, so the output comes in byte order of names; `out` is appended
    // to, and the count returned includes whatever it already held.
    for (const auto& entry : registry()) {
        Prototype* p = entry.second;
        if (p->m_class_flags & PROTO_HIDDEN)
            continue;
        if (name) {
            if (!p->isA(name))
                continue;
            // Only applies with a name filter: a one-per-subtree prototype is skipped when
            // findByPrototypeObject finds it already present under `item`.
            if (item && (p->m_class_flags & PROTO_ONE_PER_SUBTREE) && item->findByPrototypeObject(p))
                continue;
        }
        out.push_back(p);
    }
    return static_cast<int32_t>(out.size());
}

void Prototype::listRegistered(std::vector<Prototype*>& out)
{
    for (const auto& entry : registry())
        out.push_back(entry.second);
}

Item* Prototype::newItem(Item* parent, const char* name, Scriptable* object)
{
    return adoptNewItem(new Item(*this, name), parent, object);
}

Item* Prototype::adoptNewItem(Item* fresh, Item* parent, Scriptable* object, void (*equip)(Item&))
{
    fresh->init(parent, object);
    // A refusal by create during init shows up as this flag; the half-made item is released rather
    // than deleted directly, and the caller gets null.
    if (fresh->flags() & ITEM_CREATE_FAILED) {
        fresh->release();
        return nullptr;
    }
    // equip runs before afterNewItem, so the hook sees the item with everything its class adds.
    if (equip)
        equip(*fresh);
    afterNewItem(*fresh);
    return fresh;
}

bool Prototype::isStatePrototype() const
{
    return false;
}

bool Prototype::isAutomatonPrototype() const
{
    return false;
}

bool Prototype::isTransitionPrototype() const
{
    return false;
}

const char* Prototype::fileHint(const char*) const
{
    return "";
}

bool Prototype::loadFile(Item&, const char*)
{
    return false;
}

void Prototype::visitItem(Item&)
{
}

void Prototype::collectFiles(Item&, std::vector<std::string>&)
{
}

void Prototype::childPrototypes(const Item&, std::vector<Prototype*>&)
{
}

bool Prototype::hasChildPrototypes(const Item& item)
{
    // Both helpers build the list through the virtual childPrototypes, so a class that overrides
    // only that gets matching answers; membership is tested by pointer.
    std::vector<Prototype*> offered;
    childPrototypes(item, offered);
    return !offered.empty();
}

bool Prototype::allowsChildPrototype(const Item& item, const Prototype* prototype)
{
    std::vector<Prototype*> offered;
    childPrototypes(item, offered);
    return std::find(offered.begin(), offered.end(), prototype) != offered.end();
}

int32_t Prototype::countReferencesTo(Item&, Item*)
{
    return 0;
}

bool Prototype::hasName(const char* text) const
{
    // A null text never matches, not even the empty name of an unnamed prototype.
    return text && m_name == text;
}

Scriptable* Prototype::objectIfNamed(Item& item, const char* text)
{
    return hasName(text) ? item.object() : nullptr;
}

const char* Prototype::editorIcon(const Item* item) const
{
    // Each level calls its parent's virtual editorIcon, so the nearest ancestor that overrides it
    // answers; a chain without any override ends in null.
    return m_parent ? m_parent->editorIcon(item) : nullptr;
}

std::unique_ptr<Properties> Prototype::exportTexts(Item&, int32_t)
{
    return nullptr;
}

void Prototype::importTexts(Item&, int32_t, const Property&)
{
}

void Prototype::declareAttributes()
{
}

bool Prototype::create(Item&)
{
    // Accepting by default lets classes without objects make items.
    return true;
}

void Prototype::afterNewItem(Item&)
{
}

void Prototype::afterLoad(Item&)
{
}

void Prototype::destroy(Item&)
{
}

bool Prototype::moveItem(Item&, Item*, int32_t)
{
    return true;
}

void Prototype::trigger(Item&)
{
}

bool Prototype::loadExtra(Item&, const Properties&, FSContext*)
{
    // Answering true lets the load or save go on for classes with no extra data.
    return true;
}

bool Prototype::saveExtra(Item&, Properties&, FSContext*)
{
    return true;
}

bool Prototype::beforeSave(Item&, Properties&, FSContext*)
{
    return true;
}

void Prototype::afterResolve(Item&, const Properties&, FSContext*, Item*)
{
}

void Prototype::edit(Item&)
{
}

void Prototype::endEdit(Item&)
{
}

} // namespace TollbeckScript
