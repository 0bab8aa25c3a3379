#pragma once

#include "foundation/VFS.h"

#include <map>
#include <string>

namespace VFS {

class FilePakVolume;
class PakData;

// Orders names as the tree compares them: bytes after ASCII lower-casing.
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Compares two names case-insensitively: <0, 0 or >0.
int compareNames(const char* a, const char* b);

// The "mem" driver: every mount is a new, empty memory directory.
class MemDriver : public Driver {
public:
    MemDriver();
    // Never fails; the root is read-only with MountReadOnly.
    Volume* mount(const char* target, Node** root, uint32_t flags) override;
};

// A directory held in memory; also every directory of a package. Names are
// ordered and looked up case-insensitively; each child is held by one
// reference.
class DirMemoryNode : public Node {
public:
    explicit DirMemoryNode(bool readOnly);

    Node* findChild(const char* name) override;
    // False when the name is empty or taken (nothing changes); works on
    // read-only directories too.
    bool addChild(Node* node, const char* name) override;
    // Null when read-only, the name is empty or taken.
    Node* makeDirectory(const char* name) override;
    // False when read-only or absent.
    bool removeChild(const char* name) override;
    Iterator* newIterator() override;
    // On: reads the package entries below this directory with one read,
    // when they form one run of consecutive entry indices of one package in
    // the order of the walk; opening them then reads memory. Off: drops
    // that copy.
    bool setPreloaded(bool on) override;
    const char* kindName() const override { return "memory"; }

    // Releases every child.
    void clear();
    size_t childCount() const { return m_children.size(); }

    // The run of package entries below this directory, walked in name
    // order: each package node must carry the index after the previous
    // one's, the first giving `first`, the latest `last`; false when one
    // does not, or the walk met a node of another kind, of another package
    // or of one that is gone.
    struct EntryRange {
        FilePakVolume* volume = nullptr;
        uint32_t first = 0;
        uint32_t last = 0;
        uint32_t count = 0;
    };
    bool entryRange(EntryRange& range, int depth = 0);
    // Points every package node below at its bytes inside data, whose first
    // byte is the stored start of entry firstIndex.
    void attachPreloaded(PakData* data, uint32_t firstIndex, int depth = 0);
    // Makes every package node below read from the package file again.
    void dropPreloaded(int depth = 0);

    using ChildMap = std::map<std::string, Node*, NameLess>;
    const ChildMap& children() const { return m_children; }

protected:
    ~DirMemoryNode() override;

private:
    ChildMap m_children;
    PakData* m_preloaded = nullptr;
};

// Walks a memory directory's children in name order.
class IteratorMemNode : public Node::Iterator {
public:
    explicit IteratorMemNode(const DirMemoryNode::ChildMap& children);
    Node* node() override;
    const char* name() override;
    bool next() override;

private:
    const DirMemoryNode::ChildMap& m_children;
    DirMemoryNode::ChildMap::const_iterator m_position;
};

} // namespace VFS
