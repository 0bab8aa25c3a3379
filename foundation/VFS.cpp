/*
 * The core of the virtual file system: reference-counted nodes, a registry of named drivers, and a
 * Domain that mounts driver volumes into one tree and resolves slash-separated paths through it. A
 * path is walked from the root one segment at a time by findChild, and each node handed out
 * carries a reference the caller gives back through release or a NodeRef. mount finds the driver
 * named before the colon, lets it build a volume and root node, and attaches that node under an
 * existing folder or as the root. The Domain owns the volumes and holds one reference on its root.
 */
#include "foundation/VFS.h"

#include "foundation/BasicIO.h"
#include "foundation/FileSystem.h"
#include "foundation/VFSDisk.h"
#include "foundation/VFSMemory.h"
#include "foundation/VFSPackage.h"

#include <cstring>
#include <map>

namespace VFS {

namespace {

// Nodes constructed and not yet destroyed, reported by liveNodeCount.
int g_live_nodes = 0;

// Listing follows disk folders, which symbolic links can make endless.
constexpr int kMaxListDepth = 64;

} // namespace

// ---------------------------------------------------------------- Node

Node::Iterator::~Iterator() = default;

Node::Node(uint32_t flags) : m_flags(flags) { ++g_live_nodes; }

Node::~Node() { --g_live_nodes; }

// m_count counts references beyond the first, so a node whose count is 0 has one holder and its
// release deletes it.
void Node::release() {
    if (m_count > 0)
        --m_count;
    else
        delete this;
}

// Defaults for nodes without a capability: zero sizes and times, null streams, iterators and
// children, and false for every change.
uint32_t Node::size() { return 0; }
uint32_t Node::modificationTime() { return 0; }
uint32_t Node::codecWord() { return 0; }
BasicIO* Node::openRead() { return nullptr; }
BasicIO* Node::createFile(const char*) { return nullptr; }
bool Node::removeChild(const char*) { return false; }
Node* Node::makeDirectory(const char*) { return nullptr; }
bool Node::setPreloaded(bool) { return false; }
bool Node::addChild(Node*, const char*) { return false; }
size_t Node::fullPath(char*, size_t) { return 0; }
Node::Iterator* Node::newIterator() { return nullptr; }
Node* Node::findChild(const char*) { return nullptr; }

int liveNodeCount() { return g_live_nodes; }

// Takes over other's reference and releases the one held before.
NodeRef& NodeRef::operator=(NodeRef&& other) noexcept {
    if (this != &other)
        reset(other.detach());
    return *this;
}

Node* NodeRef::detach() {
    Node* node = m_node;
    m_node = nullptr;
    return node;
}

// Takes over the caller's reference to node and gives back the reference to the node held before.
void NodeRef::reset(Node* node) {
    Node* old = m_node;
    m_node = node;
    if (old)
        old->release();
}

// ---------------------------------------------------------------- Volume, Driver

Volume::Volume(Driver* driver) : m_driver(driver) {}
Volume::~Volume() = default;
int Volume::status() { return 0; }

namespace {

// Never destroyed, so drivers that are static objects can unregister at exit.
std::map<std::string, Driver*>& drivers() {
    static auto* map = new std::map<std::string, Driver*>;
    return *map;
}

} // namespace

// A later driver of the same name replaces the earlier one in the map; a null name registers under
// the empty name.
Driver::Driver(const char* name) : m_name(name ? name : "") { drivers()[m_name] = this; }

Driver::~Driver() {
    auto& map = drivers();
    auto it = map.find(m_name);
    // Only its own entry is erased, so destroying a replaced driver leaves its successor
    // registered.
    if (it != map.end() && it->second == this)
        map.erase(it);
}

Driver* Driver::find(const char* name) {
    if (!name)
        return nullptr;
    auto& map = drivers();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// The three drivers register on the first call and stay until exit; later calls do nothing.
void registerStandardDrivers() {
    static MemDriver mem;
    static DiskDriver disk;
    static PZZDriver pzz;
}

// ---------------------------------------------------------------- Domain

Domain::Domain() = default;

Domain::~Domain() { unmountAll(); }

Node* Domain::resolve(const char* path) { return resolveFrom(m_root, path); }

// Takes its own reference on start, leaving the caller's alone. Runs of slashes are skipped and
// each segment is one findChild: "a//b/" finds a, then b, and returns b with a reference for the
// caller to release. A missing segment gives null; a null or empty path gives start itself.
Node* Domain::resolveFrom(Node* start, const char* path) {
    if (!start)
        return nullptr;
    start->addRef();
    NodeRef current(start);
    const char* p = path ? path : "";
    for (;;) {
        while (*p == '/')
            ++p;
        if (!*p)
            return current.detach();
        const char* slash = std::strchr(p, '/');
        const std::string name = slash ? std::string(p, slash) : std::string(p);
        Node* child = current->findChild(name.c_str());
        if (!child)
            return nullptr;
        current.reset(child);
        if (!slash)
            return current.detach();
        p = slash + 1;
    }
}

// The stream goes to the caller; the node's reference is dropped on return.
std::unique_ptr<BasicIO> Domain::openRead(const char* path) {
    NodeRef node(resolve(path));
    return std::unique_ptr<BasicIO>(node ? node->openRead() : nullptr);
}

std::unique_ptr<BasicIO> Domain::openWrite(const char*) { return nullptr; }

bool Domain::remove(const char*) { return false; }

bool Domain::makeDirectory(const char*) { return false; }

// Bit 1 of mode admits directories. Past that, read-only nodes count for any mode and other nodes
// only when bit 2 is set: a writable file gives false for mode 1 and true for mode 2.
bool Domain::exists(const char* path, uint32_t mode) {
    NodeRef node(resolve(path));
    if (!node)
        return false;
    if (node->isDirectory() && !(mode & 1))
        return false;
    if (node->flags() & NodeReadOnly)
        return true;
    return (mode & 2) != 0;
}

uint32_t Domain::fileSize(const char* path) {
    NodeRef node(resolve(path));
    return node ? node->size() : 0;
}

uint32_t Domain::stat(const char* path, uint32_t* size) {
    NodeRef node(resolve(path));
    // All bits set marks a path that does not resolve.
    if (!node)
        return 0xFFFFFFFFu;
    if (size)
        *size = node->size();
    return node->flags();
}

namespace {

// Names starting with '.' are skipped. The pattern is matched against the bare name, while the
// stored entry is the prefix-joined path. Directories are searched whether or not they matched,
// down to kMaxListDepth levels below the start.
void listDirectory(Node* directory, const std::string& prefix, const char* pattern,
                   std::vector<std::string>& names, bool recursive, bool filesOnly, int depth) {
    std::unique_ptr<Node::Iterator> it(directory->newIterator());
    if (!it)
        return;
    for (; it->node(); it->next()) {
        const char* name = it->name();
        if (!name || name[0] == '.')
            continue;
        Node* child = it->node();
        const std::string full = prefix + "/" + name;
        if ((!child->isDirectory() || !filesOnly) && wildcardMatch(name, pattern))
            names.push_back(full);
        if (child->isDirectory() && recursive && depth < kMaxListDepth)
            listDirectory(child, full, pattern, names, recursive, filesOnly, depth + 1);
    }
}

} // namespace

// Leading slashes are stripped, so an empty path lists the root with entries such as "/name". The
// count returned is the size of names, which includes entries the caller had already put there.
int32_t Domain::list(const char* path, const char* pattern, std::vector<std::string>& names,
                     bool recursive, bool filesOnly) {
    const char* p = path ? path : "";
    while (*p == '/')
        ++p;
    NodeRef node(resolve(p));
    if (!node)
        return 0;
    listDirectory(node.get(), p, pattern ? pattern : "*", names, recursive, filesOnly, 0);
    return static_cast<int32_t>(names.size());
}

// Fails unless the source reads driver:rest with a registered driver. An empty mount path is
// allowed only while there is no root, and the mounted node then becomes the root. Any other path
// needs a root, an existing parent folder and a non-empty last name: "data/music" attaches under
// the node at "data" as "music", while "data/" fails.
bool Domain::mount(const char* source, const char* mountPath, uint32_t flags) {
    const char* at = mountPath ? mountPath : "";
    while (*at == '/')
        ++at;
    const char* colon = source ? std::strchr(source, ':') : nullptr;
    if (!colon)
        return false;
    Driver* driver = Driver::find(std::string(source, colon).c_str());
    if (!driver)
        return false;

    NodeRef parent;
    std::string name;
    if (!*at) {
        if (m_root)
            return false;
    } else {
        if (!m_root)
            return false;
        const char* lastSlash = std::strrchr(at, '/');
        if (lastSlash) {
            parent.reset(resolve(std::string(at, lastSlash).c_str()));
            name = lastSlash + 1;
        } else {
            // The parent holder releases on exit, so the root gets an extra reference first.
            m_root->addRef();
            parent.reset(m_root);
            name = at;
        }
        // A mount point needs a parent folder and a name to be reached by.
        if (!parent || name.empty())
            return false;
    }

    // Room for the volume first: once its root is attached, nothing may fail
    // and take the volume away from under it.
    m_volumes.reserve(m_volumes.size() + 1);
    Node* mounted = nullptr;
    std::unique_ptr<Volume> volume(driver->mount(colon + 1, &mounted, flags));
    // The node the driver returns through mounted is owned here until it is attached.
    NodeRef node(mounted);
    if (!volume || !node)
        return false;
    bool ok = true;
    if (parent) {
        ok = parent->addChild(node.get(), name.c_str());
    } else {
        // The Domain keeps its own reference on the root; node's reference is dropped below.
        node->addRef();
        m_root = node.get();
    }
    // A root that was refused goes before its volume.
    node.reset();
    parent.reset();
    // A volume whose root was refused is destroyed with its unique_ptr on return.
    if (ok)
        m_volumes.push_back(std::move(volume));
    return ok;
}

bool Domain::preload(const char* path, bool on) {
    NodeRef node(resolve(path));
    return node ? node->setPreloaded(on) : false;
}

const char* Domain::fullPath(const char* path) { return path; }

size_t Domain::nativePath(const char* path, char* buffer, size_t size) {
    NodeRef node(resolve(path));
    return node ? node->fullPath(buffer, size) : 0;
}

// m_root is cleared before the root is released, and the root goes before the volumes that may
// back it.
void Domain::unmountAll() {
    if (m_root) {
        Node* root = m_root;
        m_root = nullptr;
        root->release();
    }
    for (auto& volume : m_volumes)
        volume.reset();
    m_volumes.clear();
}

} // namespace VFS
