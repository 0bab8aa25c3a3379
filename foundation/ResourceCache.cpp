/*
 * Finds, loads and shares resources by name. FileFinder turns a name into a full path under its
 * base folder. RCache::get searches the parent chain first, then creates an entry and loads it
 * through a Loader chosen by resource class and extension. RCacheStatic keeps its entries in a map
 * with reference counts, and frees a resource through its loader when the last reference is
 * dropped or the cache is cleared. Loaders link themselves into a global list when constructed and
 * unlink when destroyed; an RCache becomes the global cache when no other holds that place.
 */
#include "foundation/ResourceCache.h"

#include <algorithm>
#include <cstring>

#include "foundation/BasicIO.h"
#include "foundation/Contract.h"
#include "foundation/IODomain.h"
#include "foundation/Paths.h"

namespace {

// Longer NotFound messages are cut to this many bytes.
constexpr size_t NOT_FOUND_MESSAGE_MAX = 1023;

// A function-local static is initialised on its first call, so the slot is usable whenever the
// first cache or loader is built.
RCache*& globalCacheSlot()
{
    static RCache* cache = nullptr;
    return cache;
}

// Head of the loader list; the loader registered last comes first.
Loader*& loaderListHead()
{
    static Loader* head = nullptr;
    return head;
}

std::string currentFullPath(const char* path)
{
    // An empty string when the domain gives no full path.
    const char* full = currentIODomain()->fullPath(path);
    return full ? full : "";
}

} // namespace

// --- FileFinder ---

FileFinder::FileFinder()
{
    // The base folder starts as the full path of "." in the current domain.
    FileFinder::setBaseFolder(nullptr, nullptr);
}

FileFinder::~FileFinder() = default;

bool FileFinder::setBaseFolder(const char* folder, const char* sub)
{
    std::string text = currentFullPath(folder ? folder : ".");
    // A trailing separator is dropped so that resolve adds exactly one: "/data/" becomes "/data",
    // and with sub "gfx" it becomes "/data/gfx".
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    text = forwardSlashes(std::move(text));
    if (sub) {
        text += '/';
        text += sub;
    }
    m_base_folder = std::move(text);
    return true;
}

const char* FileFinder::baseFolder() const
{
    return m_base_folder.c_str();
}

std::string FileFinder::resolve(const char* name, std::string* query) const
{
    std::string_view n(name ? name : "");
    std::string prefix;
    // Only relative names get the base folder and '/' in front.
    if (!isAbsolutePath(name)) {
        prefix = m_base_folder;
        prefix += '/';
    }
    // A name that already starts with that prefix is not prefixed twice.
    if (n.compare(0, prefix.size(), prefix) == 0)
        prefix.clear();
    // Text after the first '?' is the query, not part of the path. With base "/data",
    // "maps/a.map?x=1" gives "/data/maps/a.map" and query "x=1".
    size_t mark = n.find('?');
    std::string path = prefix;
    path += n.substr(0, mark);
    if (query)
        *query = mark == std::string_view::npos ? std::string() : std::string(n.substr(mark + 1));
    return forwardSlashes(std::move(path));
}

std::string FileFinder::relativePath(const char* fullPath) const
{
    // Any path that does not lie under the base comes back exactly as given.
    std::string argument(fullPath ? fullPath : "");
    std::string f = forwardSlashes(currentFullPath(argument.c_str()));
    const std::string& base = m_base_folder;
    if (f.empty() || base.empty())
        return argument;
    // sep is 0 when the base already ends in a separator, so no extra byte is skipped after it.
    size_t sep = (base.back() == '/' || base.back() == '\\') ? 0 : 1;
    if (f.compare(0, base.size(), base) != 0)
        return argument;
    // "/data2/x" is not inside "/data".
    if (sep && f.size() > base.size() && f[base.size()] != '/')
        return argument;
    size_t from = base.size() + sep;
    // With base "/data", "/data/maps/a" gives "maps/a", and "/data" itself gives an empty string.
    return from >= f.size() ? std::string() : f.substr(from);
}

bool FileFinder::isAbsolute(const char* name)
{
    return isAbsolutePath(name);
}

// --- RCache ---

RCache::NotFound::NotFound(const char* resourceClass, const char* name, int32_t status)
    : m_resource_class(resourceClass ? resourceClass : "?"), m_name(name ? name : ""), m_status(status)
{
    m_message = "[RCache: ERROR " + std::to_string(status) + " - No se pudo cargar '" + m_resource_class +
                "':'" + m_name + "']";
    if (m_message.size() > NOT_FOUND_MESSAGE_MAX)
        m_message.resize(NOT_FOUND_MESSAGE_MAX);
}

RCache::RCache(const char* folder, RCache* parent) : m_parent(parent)
{
    FileFinder::setBaseFolder(folder, nullptr);
    // Only the first cache built while the slot is empty becomes global; the slot is emptied again
    // when that cache is destroyed.
    if (!globalCacheSlot())
        globalCacheSlot() = this;
}

RCache::~RCache()
{
    if (globalCacheSlot() == this)
        globalCacheSlot() = nullptr;
}

RCache* globalResourceCache()
{
    return globalCacheSlot();
}

void* RCache::get(const char* resourceClass, const char* name, int32_t* status)
{
    // An empty or null name writes EMPTY_NAME and returns null when status is given, and throws
    // otherwise.
    if (!name || !*name) {
        if (status) {
            *status = EMPTY_NAME;
            return nullptr;
        }
        throw NotFound(resourceClass, name, EMPTY_NAME);
    }
    // A failed entry stays in the map, so a later get for that name reports the same status
    // without loading again.
    RCacheEntry* entry = findInChain(name);
    if (!entry) {
        entry = newEntry(name);
        if (!entry)
            throw NotFound(resourceClass, name, NO_ENTRY);
        entry->resourceClass = resourceClass ? resourceClass : "";
        load(*entry, resourceClass, name);
    }
    if (entry->status == LOADED) {
        // The reference goes to this cache's count, even when the entry was found in a parent.
        addRef(*entry);
        return entry->resource;
    }
    if (!status)
        throw NotFound(resourceClass, name, entry->status);
    *status = entry->status;
    return entry->resource;
}

RCacheEntry* RCache::findInChain(const char* name)
{
    // Parents are searched first, so an ancestor's entry takes precedence over this cache's own
    // entry of the same name.
    if (m_parent)
        if (RCacheEntry* entry = m_parent->findInChain(name))
            return entry;
    return findEntry(name);
}

RCache* RCache::holderInChain(const char* name)
{
    if (m_parent)
        if (RCache* holder = m_parent->holderInChain(name))
            return holder;
    return findEntry(name) ? this : nullptr;
}

void RCache::load(RCacheEntry& entry, const char* resourceClass, const char* name)
{
    // LOAD_FAILED is the default, so a loader that returns null without setting status still
    // reports a failure.
    entry.status = LOAD_FAILED;
    std::string query;
    std::string path = resolve(name, &query);
    // The loader chosen for an entry is kept, so a reload of that entry uses the same one.
    if (!entry.loader) {
        entry.loader = findLoader(resourceClass, path.c_str());
        if (!entry.loader) {
            entry.status = NO_LOADER;
            return;
        }
    }
    entry.resource = entry.loader->load(*this, path.c_str(), query.c_str(), entry.status);
    // A non-null resource counts as loaded, whatever status the loader wrote.
    if (entry.resource)
        entry.status = LOADED;
}

void RCache::unloadEntry(RCacheEntry& entry)
{
    if (entry.loader && entry.resource)
        entry.loader->free(entry.resource);
    entry.resource = nullptr;
    entry.status = NOT_LOADED;
}

// --- RCacheStatic ---

RCacheStatic::RCacheStatic(const char* folder, RCache* parent) : RCache(folder, parent)
{
}

RCacheStatic::~RCacheStatic()
{
    RCacheStatic::clear();
}

void RCacheStatic::discard(EntryMap::iterator it)
{
    // The entry is taken out of the map before its loader frees the resource.
    std::unique_ptr<RCacheEntry> entry = std::move(it->second);
    m_entries.erase(it);
    unloadEntry(*entry);
}

bool RCacheStatic::dropReference(EntryMap::iterator it)
{
    // An unknown name or resource counts as released.
    if (it == m_entries.end())
        return true;
    // Returns false while other references remain: a count of 2 drops to 1 and the entry stays.
    // Only the last reference discards it.
    if (it->second->references > 1) {
        --it->second->references;
        return false;
    }
    discard(it);
    return true;
}

bool RCacheStatic::releaseByName(const char* name)
{
    return dropReference(m_entries.find(name ? name : ""));
}

bool RCacheStatic::release(void* resource)
{
    // A linear search over every entry, comparing resource pointers.
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [resource](const EntryMap::value_type& e) { return e.second->resource == resource; });
    return dropReference(it);
}

void RCacheStatic::clear()
{
    // Discards every entry, whatever its reference count.
    while (!m_entries.empty())
        discard(m_entries.begin());
}

bool RCacheStatic::nameOf(void* resource, std::string& name)
{
    for (const auto& e : m_entries) {
        if (e.second->resource == resource) {
            name = e.first;
            return true;
        }
    }
    return false;
}

std::vector<RCacheStatic::Failure> RCacheStatic::failures() const
{
    std::vector<Failure> found;
    for (const auto& [name, entry] : m_entries) {
        // Only entries whose load was attempted and failed are listed.
        if (entry->status != LOADED && entry->status != NOT_LOADED)
            found.push_back({name, entry->resourceClass, entry->status});
    }
    return found;
}

RCacheEntry* RCacheStatic::findEntry(const char* name)
{
    auto it = m_entries.find(name ? name : "");
    return it == m_entries.end() ? nullptr : it->second.get();
}

RCacheEntry* RCacheStatic::newEntry(const char* name)
{
    std::string key(name ? name : "");
    auto it = m_entries.find(key);
    // A replaced entry would otherwise keep its resource with no way to free it.
    if (it != m_entries.end())
        discard(it);
    auto& slot = m_entries[key];
    slot = std::make_unique<RCacheEntry>();
    return slot.get();
}

void RCacheStatic::addRef(RCacheEntry& entry)
{
    ++entry.references;
}

// --- Loader ---

Loader::Loader(const char* resourceClass, const char* const* extensions)
    : m_resource_class(resourceClass ? resourceClass : "")
{
    for (const char* const* e = extensions; e && *e; ++e)
        m_extensions.emplace_back(*e);
    registerLoader();
}

Loader::~Loader()
{
    // A destroyed loader must not stay reachable from the registry.
    for (Loader** link = &loaderListHead(); *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
}

StreamLoader::StreamLoader(const char* resourceClass, const char* const* extensions, Reader reader)
    : Loader(resourceClass, extensions), m_reader(reader)
{
    VORLA_CONTRACT(reader != nullptr);
}

void* StreamLoader::load(RCache&, const char* path, const char*, int32_t& status)
{
    // Stays LOAD_FAILED when there is no domain, the file cannot be opened, or the reader gives
    // null; the reader takes ownership of the stream.
    status = RCache::LOAD_FAILED;
    IODomain* domain = currentIODomain();
    std::unique_ptr<BasicIO> stream = domain ? domain->openRead(path) : nullptr;
    if (!stream)
        return nullptr;
    void* resource = m_reader(std::move(stream));
    if (resource)
        status = RCache::LOADED;
    return resource;
}

void Loader::registerLoader()
{
    // Registering a loader that is already in the list leaves the list as it is.
    for (Loader* l = loaderListHead(); l; l = l->m_next)
        if (l == this)
            return;
    m_next = loaderListHead();
    loaderListHead() = this;
}

bool Loader::handlesExtension(const char* extension) const
{
    if (!extension)
        return false;
    return std::find(m_extensions.begin(), m_extensions.end(), extension) != m_extensions.end();
}

Loader* Loader::first()
{
    return loaderListHead();
}

Loader* findLoader(const char* resourceClass, const char* path)
{
    std::string_view cls(resourceClass ? resourceClass : "");
    const char* extension = nullptr;
    if (path) {
        // The extension is the text after the last '.', or the whole path when it has no dot:
        // "/data/a.tex" gives "tex".
        const char* dot = std::strrchr(path, '.');
        extension = dot ? dot + 1 : path;
    }
    for (Loader* l = Loader::first(); l; l = l->next()) {
        if (cls != l->resourceClass())
            continue;
        // A null path accepts the first loader of the class; otherwise the extension must match
        // one of the loader's extensions exactly.
        if (!path || l->handlesExtension(extension))
            return l;
    }
    return nullptr;
}
