#pragma once
// Resources fetched by (resource class, name): names resolved against a base
// folder, loaders chosen by class and file extension, each resource loaded
// once and counted by its users.

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BasicIO;
class Loader;
class RCache;

// Resolves names against a base folder ('/' separators, no trailing one).
class FileFinder {
public:
    // The base folder of setBaseFolder(null, null): the current directory.
    FileFinder();
    virtual ~FileFinder();

    // Base := the current domain's full form of `folder` ("." for null), one
    // trailing separator removed, '\' turned into '/', then "/" + `sub` when
    // given. Always true.
    virtual bool setBaseFolder(const char* folder, const char* sub);
    virtual const char* baseFolder() const;
    // An absolute name as it is, else base + "/" + name (a name that already
    // begins with that prefix is not prefixed again); the part after the
    // first '?' goes to `query` (when not null) and is cut off. '\' becomes '/'.
    virtual std::string resolve(const char* name, std::string* query) const;
    // The full path below the base folder, or the argument unchanged when it
    // lies outside it. Inside means the base followed by '/' or the end.
    virtual std::string relativePath(const char* fullPath) const;

    static bool isAbsolute(const char* name);

private:
    std::string m_base_folder;
};

// One cached resource.
struct RCacheEntry {
    Loader* loader = nullptr;
    // One of the RCache::Status codes.
    int32_t status = 9;
    void* resource = nullptr;
    uint32_t references = 0;
    // The class asked of the resource by the get that made the entry: what
    // the file is meant to be, whether or not a loader took it.
    std::string resourceClass;
};

// The cache interface with its chain of parents, which are searched first.
// Not safe for concurrent use: one thread at a time.
class RCache : public FileFinder {
public:
    enum Status : int32_t {
        LOADED = 0,
        LOAD_FAILED = 4,
        NO_LOADER = 5,
        NO_ENTRY = 8,
        NOT_LOADED = 9,
        EMPTY_NAME = 10,
    };

    // Raised by get when the caller gives no status out.
    class NotFound : public std::exception {
    public:
        NotFound(const char* resourceClass, const char* name, int32_t status);
        // "[RCache: ERROR <status> - No se pudo cargar '<class>':'<name>']",
        // cut to 1023 bytes.
        const char* what() const noexcept override { return m_message.c_str(); }
        const std::string& resourceClass() const { return m_resource_class; }
        const std::string& name() const { return m_name; }
        int32_t status() const { return m_status; }

    private:
        std::string m_resource_class;
        std::string m_name;
        int32_t m_status;
        std::string m_message;
    };

    // Base folder `folder` (see setBaseFolder); `parent` is not owned and
    // must outlive this cache. The first cache made becomes the global one.
    RCache(const char* folder, RCache* parent);
    // A destroyed global cache stops being the global one.
    ~RCache() override;

    RCache* parent() const { return m_parent; }

    // The resource, loaded on first use, with one more reference. On failure:
    // with `status` the code is stored there and null returned, without it
    // NotFound is thrown. A failed entry keeps its status: later requests
    // report it without loading again, until it is released or cleared.
    // `status` is not written on success.
    void* get(const char* resourceClass, const char* name, int32_t* status = nullptr);
    // Parents first (the farthest ancestor first), then this cache.
    RCacheEntry* findInChain(const char* name);
    // The cache of the chain that holds the entry findInChain finds, where
    // a reference taken by get must be given back; null when none has it.
    RCache* holderInChain(const char* name);
    // Picks the loader (once) and runs it; status 0 on success.
    void load(RCacheEntry& entry, const char* resourceClass, const char* name);
    // Frees the resource through its loader; status 9.
    void unloadEntry(RCacheEntry& entry);

    // Drops one reference of the entry of that name; the last (or none)
    // unloads and removes it (true). True when there is no such entry.
    virtual bool releaseByName(const char* name) = 0;
    // The same for the first entry, in name order, that holds `resource`.
    virtual bool release(void* resource) = 0;
    // Unloads and removes every entry, whatever its references.
    virtual void clear() = 0;
    virtual bool nameOf(void* resource, std::string& name) = 0;
    // This cache's entry of exactly that name, or null.
    virtual RCacheEntry* findEntry(const char* name) = 0;
    // A fresh entry under the name; an entry of that name is unloaded and
    // removed first.
    virtual RCacheEntry* newEntry(const char* name) = 0;
    virtual void addRef(RCacheEntry& entry) = 0;

private:
    RCache* m_parent;
};

// The cache that keeps its entries by name (byte order).
class RCacheStatic : public RCache {
public:
    RCacheStatic(const char* folder, RCache* parent);
    ~RCacheStatic() override;

    bool releaseByName(const char* name) override;
    bool release(void* resource) override;
    void clear() override;
    bool nameOf(void* resource, std::string& name) override;
    RCacheEntry* findEntry(const char* name) override;
    RCacheEntry* newEntry(const char* name) override;
    void addRef(RCacheEntry& entry) override;

    size_t entryCount() const { return m_entries.size(); }

    // An entry whose load failed: what could not be read.
    struct Failure {
        std::string name;
        // The class asked of it (see RCacheEntry::resourceClass).
        std::string resourceClass;
        int32_t status;
    };
    // Every entry whose load failed (any status but LOADED and NOT_LOADED),
    // in name order.
    std::vector<Failure> failures() const;

private:
    using EntryMap = std::map<std::string, std::unique_ptr<RCacheEntry>>;
    bool dropReference(EntryMap::iterator it);
    void discard(EntryMap::iterator it);

    EntryMap m_entries;
};

// The process-wide cache: the first RCache made, or null before any exists.
RCache* globalResourceCache();

// Base and registry of loaders. A loader joins the registry, newest first,
// when it is made or registered; it leaves it when destroyed.
class Loader {
public:
    // `resourceClass` is copied; `extensions` (null-terminated, may be null)
    // lists the handled extensions without the dot, copied.
    Loader(const char* resourceClass, const char* const* extensions);
    virtual ~Loader();

    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Links the loader at the head of the registry unless it is there already.
    void registerLoader();
    const char* resourceClass() const { return m_resource_class.c_str(); }
    // Exact, case-sensitive.
    bool handlesExtension(const char* extension) const;

    // Frees one resource this loader made.
    virtual void free(void* resource) = 0;
    // Loads from `path`; null on failure, with `status` left at 4 or set to
    // another code. Sets `status` to 0 itself or leaves it to the cache.
    virtual void* load(RCache& cache, const char* path, const char* query, int32_t& status) = 0;

    Loader* next() const { return m_next; }
    // Newest registered loader, or null.
    static Loader* first();

private:
    std::string m_resource_class;
    std::vector<std::string> m_extensions;
    Loader* m_next = nullptr;
};

// A loader of files read through the current file domain: load opens the
// path and hands the stream to the loader's reader; no domain, a file that
// cannot be opened or a null answer leave status at 4, a resource sets it
// to 0.
class StreamLoader : public Loader {
public:
    // The resource read from stream, which is not null and is the reader's to
    // keep or drop; null when it cannot be read.
    using Reader = void* (*)(std::unique_ptr<BasicIO> stream);

    // As Loader; reader must not be null.
    StreamLoader(const char* resourceClass, const char* const* extensions, Reader reader);

    void* load(RCache& cache, const char* path, const char* query, int32_t& status) final;

private:
    Reader m_reader;
};

// The newest loader of the class; with a path, the newest whose extension
// list holds the path's extension (the text after its last '.', or the whole
// path without one). Null when none.
Loader* findLoader(const char* resourceClass, const char* path);
