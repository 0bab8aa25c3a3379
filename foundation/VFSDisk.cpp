/*
 * Mounts a folder or a single file of the local disk as a volume and makes nodes for its entries
 * on demand. DiskDriver::mount picks a DirDiskNode for a folder or for "game:", and a FileDiskNode
 * otherwise, and hands the root back with the creator's reference. DirDiskNode::findChild builds a
 * fresh node from stat at each call, falling back to "name.?z" files for each registered codec;
 * only nodes attached with addChild stay in m_mounted. IteratorDiskNode takes its name list from
 * scan once and turns each name into a node through findChild as it advances.
 */
#include "foundation/VFSDisk.h"

#include "foundation/CodecIO.h"
#include "foundation/FileDiskIO.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "foundation/ZipCodecs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace VFS {

namespace {

// Only these bits pass from the mount flags into a node's flags. MountReadOnly has the same value
// as NodeReadOnly, so a read-only mount gives read-only nodes. A parent's NodeDirectory bit,
// passed on to its children, is dropped here.
constexpr uint32_t kKeptMountFlags = MountReadOnly | MountAsync;

bool statPath(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

} // namespace

// ---------------------------------------------------------------- driver

DiskDriver::DiskDriver() : Driver("disk") {}

Volume* DiskDriver::mount(const char* target, Node** root, uint32_t flags) {
    // Done before any node exists, so the suffix test in the FileDiskNode constructor and the
    // fallback in findChild can find the 'z' and 'r' codecs.
    registerZipCodecs();
    std::string full = ::fullPath(target ? target : "");
    if (full.empty())
        return nullptr;
    // One trailing separator goes, so "x/" and "x" mount the same; "/" stays.
    if (full.size() > 1 && (full.back() == '/' || full.back() == '\\'))
        full.pop_back();
    // "game:" gets a directory node without any stat; other targets are told apart by isDirectory.
    FileDiskNode* node = nullptr;
    if (full == "game:")
        node = new DirDiskNode("game:/", flags);
    else if (isDirectory(full.c_str()))
        node = new DirDiskNode(full, flags);
    else
        node = new FileDiskNode(full, flags);
    // A target that is missing, unreadable or of the wrong kind gives its only reference back and
    // mounts nothing.
    if (!node->exists()) {
        node->release();
        return nullptr;
    }
    *root = node;
    return new Volume(this);
}

// ---------------------------------------------------------------- FileDiskNode

FileDiskNode::FileDiskNode(const std::string& path, uint32_t flags, bool)
    : Node(flags & kKeptMountFlags), m_path(forwardSlashes(path)) {}

FileDiskNode::FileDiskNode(const std::string& path, uint32_t flags)
    : FileDiskNode(path, flags, false) {
    takeStat(false);
    const size_t n = path.size();
    // The name must end in '.', a registered codec id and 'z', with at least one character before
    // them: "map.zz" gives id 'z', while a bare ".zz" (n == 3) is left undecoded.
    if (n > 3 && path[n - 3] == '.' && path[n - 1] == 'z' && CodecFactory::find(path[n - 2]))
        m_codec_id = path[n - 2];
}

void FileDiskNode::takeStat(bool directory) {
    struct stat info;
    if (!statPath(m_path, info))
        return;
    // m_exists is set only for an entry of the requested kind that is readable. A missing write
    // permission marks the node read-only. The time is recorded whenever stat succeeds, even for
    // the wrong kind.
    if (directory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)) {
        m_exists = ::access(m_path.c_str(), R_OK) == 0;
        if (::access(m_path.c_str(), W_OK) != 0)
            m_flags |= NodeReadOnly;
    }
    m_modification_time = static_cast<uint32_t>(info.st_mtime);
}

uint32_t FileDiskNode::size() {
    struct stat info;
    return statPath(m_path, info) ? static_cast<uint32_t>(info.st_size) : 0;
}

BasicIO* FileDiskNode::openRead() {
    BasicIO* stream = nullptr;
    // Async mounts read through a descriptor stream spanning offset 0 to the size at this moment;
    // other mounts use FileDiskIO.
    if (m_flags & MountAsync)
        stream = new IFileDescIO(m_path.c_str(), 0, size());
    else
        stream = new FileDiskIO(m_path.c_str(), false);
    if (!stream->isOpen()) {
        delete stream;
        return nullptr;
    }
    // A node whose name carried a codec suffix gets the decoder built over the raw stream instead
    // of the raw stream.
    if (CodecFactory* factory = m_codec_id ? CodecFactory::find(m_codec_id) : nullptr)
        return factory->newDecoder(stream, 0, true);
    return stream;
}

size_t FileDiskNode::fullPath(char* buffer, size_t size) {
    const size_t length = m_path.size();
    // The length must stay below size to leave room for the terminator: "a/b" needs a buffer of at
    // least 4.
    if (!buffer || length >= size)
        return 0;
    std::memcpy(buffer, m_path.c_str(), length + 1);
    return length;
}

// ---------------------------------------------------------------- DirDiskNode

DirDiskNode::DirDiskNode(const std::string& path, uint32_t flags) : FileDiskNode(path, flags, true) {
    m_flags |= NodeDirectory;
    // "game:/" counts as existing and read-only without touching the disk.
    if (m_path == "game:/") {
        m_exists = true;
        m_flags |= NodeReadOnly;
        return;
    }
    takeStat(true);
}

DirDiskNode::~DirDiskNode() {
    // Gives back the references addChild took for mount points.
    for (auto& entry : m_mounted)
        entry.second->release();
}

bool DirDiskNode::childPath(const char* name, std::string& out) const {
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
        std::strpbrk(name, "/\\"))
        return false;
    out = m_path;
    // Avoids a double separator when m_path already ends in '/': "game:/" plus "x" gives
    // "game:/x".
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    return true;
}

BasicIO* DirDiskNode::createFile(const char* name) {
    std::string path;
    if ((m_flags & NodeReadOnly) || !childPath(name, path))
        return nullptr;
    auto* stream = new FileDiskIO(path.c_str(), true);
    if (!stream->isOpen()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

bool DirDiskNode::removeChild(const char* name) {
    std::string path;
    if ((m_flags & NodeReadOnly) || !childPath(name, path))
        return false;
    return ::unlink(path.c_str()) == 0;
}

Node* DirDiskNode::makeDirectory(const char* name) {
    std::string path;
    if ((m_flags & NodeReadOnly) || !childPath(name, path))
        return nullptr;
    if (::mkdir(path.c_str(), 0777) != 0)
        return nullptr;
    // The new node carries only the creator's reference, which becomes the caller's. It is not
    // kept in m_mounted, so a later findChild builds another node.
    return new DirDiskNode(path, m_flags);
}

bool DirDiskNode::addChild(Node* node, const char* name) {
    if (!node || !name || !*name)
        return false;
    // The reference is taken before the old one is released, so adding the node already in that
    // slot again does not destroy it.
    node->addRef();
    Node*& slot = m_mounted[name];
    Node* old = slot;
    slot = node;
    if (old)
        old->release();
    return true;
}

Node::Iterator* DirDiskNode::newIterator() { return new IteratorDiskNode(this); }

Node* DirDiskNode::findChild(const char* name) {
    if (!name)
        return nullptr;
    // Mount points hide disk entries of the same name; this map compares names case-sensitively.
    auto mounted = m_mounted.find(name);
    if (mounted != m_mounted.end()) {
        mounted->second->addRef();
        return mounted->second;
    }
    std::string path;
    if (!childPath(name, path))
        return nullptr;
    struct stat info;
    if (!statPath(path, info)) {
        bool found = false;
        // For "music", this tries "music.zz", then the next codec id's name, in idList order. The
        // first hit wins, and the new node's constructor then reads the codec from its suffix.
        for (const char* id = CodecFactory::idList(); *id && !found; ++id) {
            const std::string candidate = path + "." + *id + "z";
            if (statPath(candidate, info)) {
                path = candidate;
                found = true;
            }
        }
        if (!found)
            return nullptr;
    }
    FileDiskNode* node = nullptr;
    // Only folders and regular files become nodes; other entry types count as missing.
    if (S_ISDIR(info.st_mode))
        node = new DirDiskNode(path, m_flags);
    else if (S_ISREG(info.st_mode))
        node = new FileDiskNode(path, m_flags);
    else
        return nullptr;
    if (!node->exists()) {
        node->release();
        return nullptr;
    }
    return node;
}

int32_t DirDiskNode::scan(const char* pattern, std::vector<std::string>& names) {
    const char* wanted = pattern ? pattern : "*";
    for (const auto& entry : m_mounted) {
        if (wildcardMatch(entry.first.c_str(), wanted))
            names.push_back(entry.first);
    }
    std::string path;
    // The pattern goes through childPath, so a pattern holding a separator is refused: the mount
    // points are still appended, but 0 is returned.
    if (!childPath(wanted, path))
        return 0;
    return scanDirectory(path.c_str(), names);
}

// ---------------------------------------------------------------- IteratorDiskNode

IteratorDiskNode::IteratorDiskNode(DirDiskNode* directory) : m_directory(directory) {
    directory->scan("*", m_names);
    settle();
}

IteratorDiskNode::~IteratorDiskNode() {
    if (m_node)
        m_node->release();
}

bool IteratorDiskNode::settle() {
    for (; m_position < m_names.size(); ++m_position) {
        // Names that findChild cannot resolve, such as an entry removed since the scan, are
        // skipped. m_node holds the reference findChild returned.
        m_node = m_directory->findChild(m_names[m_position].c_str());
        if (m_node)
            return true;
    }
    return false;
}

// At the end m_position equals m_names.size(), so it must not be indexed.
const char* IteratorDiskNode::name() { return m_node ? m_names[m_position].c_str() : ""; }

bool IteratorDiskNode::next() {
    if (!m_node)
        return false;
    // The current child's reference is given back before moving on, so the iterator holds at most
    // one.
    m_node->release();
    m_node = nullptr;
    ++m_position;
    return settle();
}

} // namespace VFS
