#pragma once

#include "foundation/VFS.h"

#include <map>
#include <string>
#include <vector>

// Disk volumes: a folder or a single file of the local disk mounted into the
// virtual tree. Directory nodes make their child nodes from the disk on
// demand; only mount points stay attached. A file stored as "name.zz" or
// "name.rz" is found under "name" and decoded when opened. Disk names are
// case-sensitive, unlike package and memory directories.
namespace VFS {

// The "disk" driver. Mounting also registers the 'z' and 'r' codecs.
class DiskDriver : public Driver {
public:
    DiskDriver();
    // target is a folder or a file; null when it is missing or unreadable.
    Volume* mount(const char* target, Node** root, uint32_t flags) override;
};

// A file of the disk.
class FileDiskNode : public Node {
public:
    // flags: the mount flags; only MountReadOnly and MountAsync are kept.
    FileDiskNode(const std::string& path, uint32_t flags);

    // Taken from the disk at each call; 0 when it cannot be.
    uint32_t size() override;
    uint32_t modificationTime() override { return m_modification_time; }
    // Decodes through the codec of the name's suffix, when it has one.
    BasicIO* openRead() override;
    size_t fullPath(char* buffer, size_t size) override;
    const char* kindName() const override { return "disk"; }

    const std::string& path() const { return m_path; }
    // Found with read permission when made.
    bool exists() const { return m_exists; }
    // 0, or the codec id taken from a ".?z" suffix.
    char codecId() const { return m_codec_id; }

protected:
    // For directories: no stat, no suffix.
    FileDiskNode(const std::string& path, uint32_t flags, bool directory);
    // Existence (with read permission), read-only flag and time from the
    // disk; only an entry of the given kind exists.
    void takeStat(bool directory);

    std::string m_path;
    bool m_exists = false;
    char m_codec_id = 0;
    uint32_t m_modification_time = 0;
};

// A folder of the disk.
class DirDiskNode : public FileDiskNode {
public:
    DirDiskNode(const std::string& path, uint32_t flags);

    uint32_t size() override { return 0; }
    BasicIO* openRead() override { return nullptr; }
    // A stream writing a new file in the folder; null when read-only, the
    // name is refused or the file cannot be made.
    BasicIO* createFile(const char* name) override;
    // Deletes a file of the folder.
    bool removeChild(const char* name) override;
    Node* makeDirectory(const char* name) override;
    // Attaches a mount point under name, replacing an earlier one; works on
    // read-only folders too.
    bool addChild(Node* node, const char* name) override;
    Iterator* newIterator() override;
    // A mount point of that name, else a new node for the disk entry (also
    // "name.?z" for each registered codec, in id order); null when missing.
    Node* findChild(const char* name) override;

    // path + "/" + name; false for names that could leave the folder: "",
    // ".", "..", or holding '/' or '\'.
    bool childPath(const char* name, std::string& out) const;
    // Appends the mount points matching pattern, then the matching disk
    // entries, and sorts the whole vector; the count of disk entries.
    int32_t scan(const char* pattern, std::vector<std::string>& names);

protected:
    ~DirDiskNode() override;

private:
    std::map<std::string, Node*> m_mounted;
};

// Walks a disk folder's mount points and entries in sorted name order,
// skipping names that cannot be made into nodes.
class IteratorDiskNode : public Node::Iterator {
public:
    explicit IteratorDiskNode(DirDiskNode* directory);
    ~IteratorDiskNode() override;

    Node* node() override { return m_node; }
    // "" at the end.
    const char* name() override;
    bool next() override;

private:
    bool settle();

    DirDiskNode* m_directory;
    Node* m_node = nullptr;
    std::vector<std::string> m_names;
    size_t m_position = 0;
};

} // namespace VFS
