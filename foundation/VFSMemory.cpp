/*
 * Keeps directories in memory as name-ordered maps of children, each held by one reference,
 * compared case-insensitively through compareNames. Package trees use the same DirMemoryNode.
 * Preloading walks the children with entryRange to find one run of consecutive package entry
 * indices. It then reads that run with FilePakVolume::loadEntries and hands each FilePakNode its
 * bytes through attachPreloaded. IteratorMemNode walks the live map without copying it or holding
 * references.
 */
#include "foundation/VFSMemory.h"

#include "foundation/TextScan.h"
#include "foundation/VFSPackage.h"

#include <cstring>

namespace VFS {

namespace {

// Holds the NodeDirectory bit, so isDirectory() is true for every memory directory.
constexpr uint32_t kMemoryDirectoryFlags = 0x301;

// Package trees are at most this deep (the index reader refuses deeper ones);
// walks stop there as well.
constexpr int kMaxWalkDepth = 64;

} // namespace

int compareNames(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        // "Abc" against "abD": 'A' and 'a' match, 'b' and 'b' match, then 'c' minus 'd' gives -1.
        const int d = lowerAscii(*p) - lowerAscii(*q);
        // When *p is 0 and d is 0, *q is 0 too, so both names ended together and are equal.
        if (d != 0 || !*p)
            return d;
    }
}

bool NameLess::operator()(const std::string& a, const std::string& b) const {
    return compareNames(a.c_str(), b.c_str()) < 0;
}

// ---------------------------------------------------------------- MemDriver

MemDriver::MemDriver() : Driver("mem") {}

Volume* MemDriver::mount(const char*, Node** root, uint32_t flags) {
    *root = new DirMemoryNode((flags & MountReadOnly) != 0);
    return new Volume(this);
}

// ---------------------------------------------------------------- DirMemoryNode

DirMemoryNode::DirMemoryNode(bool readOnly)
    : Node(kMemoryDirectoryFlags | (readOnly ? NodeReadOnly : 0)) {}

DirMemoryNode::~DirMemoryNode() {
    clear();
    if (m_preloaded)
        m_preloaded->release();
}

void DirMemoryNode::clear() {
    ChildMap children;
    // m_children is empty before the first release runs, so code run by a release never finds
    // entries that are being released.
    children.swap(m_children);
    for (auto& entry : children)
        entry.second->release();
}

Node* DirMemoryNode::findChild(const char* name) {
    if (!name)
        return nullptr;
    auto it = m_children.find(name);
    if (it == m_children.end())
        return nullptr;
    it->second->addRef();
    return it->second;
}

bool DirMemoryNode::addChild(Node* node, const char* name) {
    if (!node || !name || !*name)
        return false;
    // emplace keeps an existing entry, and names differing only in case collide. The reference is
    // taken only when the node was stored.
    auto inserted = m_children.emplace(name, node);
    if (!inserted.second)
        return false;
    node->addRef();
    return true;
}

Node* DirMemoryNode::makeDirectory(const char* name) {
    // The "taken" test uses the map's case-insensitive ordering, so "Data" blocks "data".
    if ((m_flags & NodeReadOnly) || !name || !*name || m_children.count(name))
        return nullptr;
    DirMemoryNode* directory = new DirMemoryNode(false);
    m_children.emplace(name, directory); // the map's reference is the creator's
    directory->addRef();                 // and this one the caller's
    return directory;
}

bool DirMemoryNode::removeChild(const char* name) {
    if ((m_flags & NodeReadOnly) || !name)
        return false;
    auto it = m_children.find(name);
    if (it == m_children.end())
        return false;
    Node* child = it->second;
    // The entry leaves the map before the release, which may destroy the child.
    m_children.erase(it);
    child->release();
    return true;
}

// The iterator reads m_children itself, so the directory must outlive it.
Node::Iterator* DirMemoryNode::newIterator() { return new IteratorMemNode(m_children); }

bool DirMemoryNode::entryRange(EntryRange& range, int depth) {
    if (depth > kMaxWalkDepth)
        return false;
    for (const auto& entry : m_children) {
        Node* child = entry.second;
        // Children at one level come in name order, and a subdirectory is walked where it falls in
        // that order. Package files with indices 4, 5 and then "sub/c" with 6 give first 4, last
        // 6, count 3. An index of 7 in place of 5 fails the walk.
        if (auto* file = dynamic_cast<FilePakNode*>(child)) {
            FilePakVolume* volume = file->volume();
            if (!volume || (range.volume && range.volume != volume))
                return false;
            const uint32_t index = file->index();
            if (range.count == 0)
                range.first = index;
            else if (index != range.last + 1)
                return false;
            range.last = index;
            range.volume = volume;
            ++range.count;
        } else if (auto* directory = dynamic_cast<DirMemoryNode*>(child)) {
            if (!directory->entryRange(range, depth + 1))
                return false;
        } else {
            // Any other node kind, such as a disk node mounted in, ends preloading.
            return false;
        }
    }
    return true;
}

void DirMemoryNode::attachPreloaded(PakData* data, uint32_t firstIndex, int depth) {
    if (depth > kMaxWalkDepth)
        return;
    for (const auto& entry : m_children) {
        if (auto* file = dynamic_cast<FilePakNode*>(entry.second))
            file->setPreloadedData(data, firstIndex);
        else if (auto* directory = dynamic_cast<DirMemoryNode*>(entry.second))
            directory->attachPreloaded(data, firstIndex, depth + 1);
    }
}

void DirMemoryNode::dropPreloaded(int depth) { attachPreloaded(nullptr, 0, depth); }

bool DirMemoryNode::setPreloaded(bool on) {
    if (!on) {
        // Nothing preloaded by this directory: nothing to drop.
        if (!m_preloaded)
            return false;
        dropPreloaded();
        m_preloaded->release();
        m_preloaded = nullptr;
        return true;
    }
    EntryRange range;
    if (!entryRange(range) || range.count == 0)
        return false;
    // The copy spans offset[first] to offset[last + 1], so its first byte is the start of entry
    // first, which matches the firstIndex given to attachPreloaded.
    PakData* data = range.volume->loadEntries(range.first, range.last);
    if (!data)
        return false;
    // Nodes and open streams keep their own references to an earlier copy.
    if (m_preloaded)
        m_preloaded->release();
    m_preloaded = data;
    attachPreloaded(data, range.first);
    return true;
}

// ---------------------------------------------------------------- IteratorMemNode

IteratorMemNode::IteratorMemNode(const DirMemoryNode::ChildMap& children)
    : m_children(children), m_position(children.begin()) {}

// At the end node() and name() give null, unlike the disk iterator's "".
Node* IteratorMemNode::node() { return m_position == m_children.end() ? nullptr : m_position->second; }

const char* IteratorMemNode::name() {
    return m_position == m_children.end() ? nullptr : m_position->first.c_str();
}

bool IteratorMemNode::next() {
    if (m_position == m_children.end())
        return false;
    ++m_position;
    // Moving onto the end already reports false.
    return m_position != m_children.end();
}

} // namespace VFS
