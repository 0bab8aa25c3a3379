#pragma once

#include "foundation/IODomain.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BasicIO;

// The virtual file system: one tree of named nodes assembled from mounted
// volumes (memory directories, disk folders, package files). Nothing here
// locks; the tree is used by one thread at a time.
namespace VFS {

// Mount flags; other bits are ignored.
constexpr uint32_t MountReadOnly = 0x02;
constexpr uint32_t MountPreload = 0x10; // package volumes only
constexpr uint32_t MountAsync = 0x40;   // package and disk volumes

// Bits of a node's flags word.
constexpr uint32_t NodeDirectory = 0x01;
constexpr uint32_t NodeReadOnly = 0x02;

// A reference-counted node of the tree. The creator (or whoever receives a
// node from findChild, makeDirectory or Domain::resolve) holds one reference
// and gives it back with release().
class Node {
public:
    // Walks a directory's children: while node() is not null, use node() and
    // name(), then next(). Holds no reference to the directory, which must
    // outlive it.
    class Iterator {
    public:
        virtual ~Iterator();
        // The current child, null at the end; the iterator keeps it alive.
        virtual Node* node() = 0;
        // The current child's name.
        virtual const char* name() = 0;
        // Advances; false when the end is reached or was already reached.
        virtual bool next() = 0;
    };

    explicit Node(uint32_t flags);

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    void addRef() { ++m_count; }
    // Gives back one reference; the last one destroys the node.
    void release();
    // Extra references beyond the holder's own.
    int32_t extraRefs() const { return m_count; }
    uint32_t flags() const { return m_flags; }
    bool isDirectory() const { return (m_flags & NodeDirectory) != 0; }

    // Byte size of the content (decoded size for package entries).
    virtual uint32_t size();
    // Seconds since 1970, or 0.
    virtual uint32_t modificationTime();
    // Codecs the stored content is encoded with, 0 for none.
    virtual uint32_t codecWord();
    // A new stream over the decoded content, owned by the caller; null when
    // the node has no content or it cannot be opened.
    virtual BasicIO* openRead();
    // A new stream writing a new child file, owned by the caller, or null.
    virtual BasicIO* createFile(const char* name);
    virtual bool removeChild(const char* name);
    // The new child directory with a reference for the caller, or null.
    virtual Node* makeDirectory(const char* name);
    // Loads (or drops) the content of the entries below into memory.
    virtual bool setPreloaded(bool on);
    // Attaches node under name, adding a reference (mount points).
    virtual bool addChild(Node* node, const char* name);
    // Copies the native path with its terminator into buffer when it fits;
    // its length, else 0.
    virtual size_t fullPath(char* buffer, size_t size);
    // A new iterator over the children, owned by the caller, or null.
    virtual Iterator* newIterator();
    // The child of that name with a reference for the caller, or null.
    virtual Node* findChild(const char* name);
    // "memory", "disk" or "pzz".
    virtual const char* kindName() const = 0;

protected:
    virtual ~Node();

    int32_t m_count = 0;
    uint32_t m_flags;
};

// Nodes alive in the process; a diagnostic.
int liveNodeCount();

// Holds one reference to a node and gives it back when destroyed.
class NodeRef {
public:
    // Takes over a reference the caller already holds.
    explicit NodeRef(Node* node = nullptr) : m_node(node) {}
    ~NodeRef() { reset(); }
    NodeRef(NodeRef&& other) noexcept : m_node(other.detach()) {}
    NodeRef& operator=(NodeRef&& other) noexcept;
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;

    Node* get() const { return m_node; }
    Node* operator->() const { return m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    // Hands the reference back to the caller.
    Node* detach();
    // Releases the held reference and takes over node's.
    void reset(Node* node = nullptr);

private:
    Node* m_node;
};

class Driver;

// One mounted volume, owned by the domain that mounted it.
class Volume {
public:
    explicit Volume(Driver* driver);
    virtual ~Volume();

    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    virtual int status();
    Driver* driver() const { return m_driver; }

private:
    Driver* m_driver;
};

// A named factory of volumes. Constructing a driver registers it under its
// name (byte-wise, case-sensitive), replacing an earlier one of that name;
// destroying it removes its own registration.
class Driver {
public:
    explicit Driver(const char* name);
    virtual ~Driver();

    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // A new volume over target, or null; on success *root receives the
    // volume's root node with one reference for the caller.
    virtual Volume* mount(const char* target, Node** root, uint32_t flags) = 0;

    const std::string& name() const { return m_name; }
    // The driver registered under name, or null.
    static Driver* find(const char* name);

private:
    std::string m_name;
};

// Registers the "mem", "disk" and "pzz" drivers once; they live until exit.
void registerStandardDrivers();

// A read-only file domain over the mounted volumes. Paths are '/'-separated;
// leading and repeated '/' are ignored.
class Domain : public IODomain {
public:
    Domain();
    // Unmounts everything.
    ~Domain() override;

    std::unique_ptr<BasicIO> openRead(const char* path) override;
    // Read-only through IODomain: null.
    std::unique_ptr<BasicIO> openWrite(const char* path) override;
    // Read-only through IODomain: false.
    bool remove(const char* path) override;
    bool makeDirectory(const char* path) override;
    // False when missing, or a directory while mode bit 0 is clear; else true
    // for a read-only node, mode bit 1 for a writable one.
    bool exists(const char* path, uint32_t mode) override;
    // 0 when missing.
    uint32_t fileSize(const char* path) override;
    // The node's whole flags word; 0xFFFFFFFF (-1) when missing, size then
    // untouched. Test for -1 before testing bits.
    uint32_t stat(const char* path, uint32_t* size) override;
    // Appends "path/name" for children (recursively when asked) whose names
    // do not begin with '.' and match pattern; the vector's size afterwards.
    int32_t list(const char* path, const char* pattern, std::vector<std::string>& names,
                 bool recursive, bool filesOnly) override;
    // source is "driver:target". Mounts at "/" only when nothing is mounted yet;
    // elsewhere the parent folder must exist and the name be free.
    bool mount(const char* source, const char* mountPath, uint32_t flags) override;
    // The node's setPreloaded; false when missing.
    bool preload(const char* path, bool on) override;
    // The path itself.
    const char* fullPath(const char* path) override;

    // The node's native path into buffer; 0 when missing or it does not fit.
    size_t nativePath(const char* path, char* buffer, size_t size);
    // The node at path with a reference for the caller, or null.
    Node* resolve(const char* path);
    // The same from any start node.
    static Node* resolveFrom(Node* start, const char* path);
    // Releases the root, then destroys the volumes in mount order.
    void unmountAll();

    Node* root() const { return m_root; }
    size_t volumeCount() const { return m_volumes.size(); }

private:
    std::vector<std::unique_ptr<Volume>> m_volumes;
    Node* m_root = nullptr;
};

} // namespace VFS
