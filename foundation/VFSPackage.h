#pragma once

#include "foundation/FileDiskIO.h"
#include "foundation/VFS.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Package files: a read-only archive mounted through the "pzz" driver. The
// file begins with a depth-first name tree of 'D' (directory) and 'F' (file)
// entries, then the file count N, then N + 1 records {offset, codec word,
// decoded size}; entry i's stored bytes lie between offsets i and i + 1.
// All integers are little-endian.
namespace VFS {

class DirMemoryNode;
class FilePakVolume;

// Limits of the index that the reader accepts and the writer keeps to.
constexpr uint32_t kPakNameMax = 512;
constexpr int kPakMaxDepth = 64; // directory levels below the root
constexpr int kPakStreamSlots = 32;

// A reference-counted block of stored package bytes kept in memory; the
// directory that loaded it, its nodes and their open streams each hold one
// reference, so none of them outlives the bytes.
class PakData {
public:
    // Null when the memory cannot be had.
    static PakData* create(size_t size);

    void addRef() { ++m_count; }
    void release();
    uint8_t* bytes() { return m_bytes; }
    size_t size() const { return m_size; }

private:
    PakData(uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    ~PakData();

    int32_t m_count = 0;
    uint8_t* m_bytes;
    size_t m_size;
};

// The "pzz" driver.
class PZZDriver : public Driver {
public:
    PZZDriver();
    // target is the package file's path; MountReadOnly makes its directories
    // read-only, MountPreload reads the whole data area at once, MountAsync
    // lets each entry stream open the file itself.
    Volume* mount(const char* target, Node** root, uint32_t flags) override;
};

// An open stream over one entry's stored bytes in the package file. At most
// kPakStreamSlots of them exist per volume. When the volume goes first, the
// stream is detached: its descriptor is closed and reads give 0; its owner
// still deletes it.
class PakEntryIO : public IFileDescIO {
public:
    ~PakEntryIO() override;

    int32_t read(void* buffer, int32_t n) override;
    int64_t seek(int64_t offset, int32_t whence) override;
    // The entry's decoded size.
    int64_t size() override;
    bool isOpen() override;

    bool detached() const { return m_volume == nullptr; }

protected:
    // Reads through descriptor, which it takes over (closed with the stream)
    // when owned; -1 makes a stream that is not open.
    PakEntryIO(FilePakVolume* volume, int descriptor, bool owned, uint64_t offset, uint64_t length,
               uint64_t decodedSize);

private:
    friend class FilePakVolume;
    void detach();
    void closeOwnDescriptor();

    FilePakVolume* m_volume;
    int m_own_fd;
    uint64_t m_decoded_size;
};

// An entry stream on the descriptor the volume keeps open on its package
// (not owned: the volume closes it).
class IPakFileIO : public PakEntryIO {
public:
    IPakFileIO(FilePakVolume* volume, int descriptor, uint64_t offset, uint64_t length,
               uint64_t decodedSize);
};

// An entry stream that opens the package file itself (MountAsync); not open
// when that fails.
class IPakAsyncIO : public PakEntryIO {
public:
    IPakAsyncIO(FilePakVolume* volume, const char* path, uint64_t offset, uint64_t length,
                uint64_t decodedSize);
};

// One mounted package: its entry table, the slots of its open entry streams,
// the descriptor they share (without MountAsync) and, with MountPreload, a
// copy of its data area.
class FilePakVolume : public Volume {
public:
    // What a package node holds of its volume: the volume clears it when it
    // dies, so nodes held past the unmount answer nothing.
    using Link = std::shared_ptr<FilePakVolume*>;

    FilePakVolume(Driver* driver, uint32_t flags);
    // Detaches the entry streams still open (their owners delete them) and
    // the nodes still held.
    ~FilePakVolume() override;

    struct Entry {
        uint32_t offset;
        uint32_t codec;
        uint32_t size;
    };

    // Reads the package at path; the root directory with one reference for
    // the caller, or null (then no node is left alive).
    Node* open(const char* path);
    // Reads the index from in, a package of fileSize bytes; the root
    // directory with one reference, or null with no node left alive.
    Node* readIndex(BasicIO& in, uint64_t fileSize);

    // A new stream over entry index's decoded content, or null: index out of
    // range, no free slot, or the package cannot be opened.
    BasicIO* openEntry(uint32_t index, PakData* data, const uint8_t* bytes);
    // A new entry stream over [offset, offset + length) of the package file,
    // or null: no free slot, or the package cannot be opened, which for the
    // shared descriptor means that the file mounted has no name left.
    PakEntryIO* openEntryStream(uint64_t offset, uint64_t length, uint64_t decodedSize);
    // The stored bytes of entries first..last in one block, or null.
    PakData* loadEntries(uint32_t first, uint32_t last);

    uint32_t entryCount() const { return m_file_count; }
    // Offset of record i (i up to entryCount()); 0 beyond it.
    uint32_t entryOffset(uint32_t i) const;
    // Decoded size and codec word of entry i; 0 when i >= entryCount().
    uint32_t entrySize(uint32_t i) const;
    uint32_t entryCodec(uint32_t i) const;
    // Stored length of entry i; 0 when i >= entryCount().
    uint32_t storedSize(uint32_t i) const;
    const std::string& path() const { return m_path; }
    uint32_t flags() const { return m_flags; }
    bool ok() const { return m_ok; }
    int openStreamCount() const;
    const Link& link() const { return m_link; }

private:
    friend class PakEntryIO;
    Node* readTreeEntry(BasicIO& in, DirMemoryNode* parent, int depth);
    void forgetStream(PakEntryIO* stream);
    // Opens the shared descriptor on the file whose index was read (device
    // and inode as given); false when the path names another file by now.
    bool openShared(dev_t device, ino_t inode);
    bool sharedFileStillLinked() const;

    PakEntryIO* m_slots[kPakStreamSlots] = {};
    PakData* m_preloaded = nullptr;
    uint32_t m_file_count = 0;
    std::vector<Entry> m_entries;
    uint32_t m_smallest_index = 0x7FFFFFFF;
    uint32_t m_largest_index = 0;
    bool m_ok = false;
    uint32_t m_flags;
    std::string m_path;
    Link m_link;
    // Entry streams read it positionally, so one serves them all: an entry
    // costs no open and close of its own.
    int m_shared_fd = -1;
};

// One file entry of a package as its index describes it.
struct PackageEntryInfo {
    std::string path; // names below the root joined by '/'
    uint32_t index;
    uint32_t codec;
    uint32_t stored; // bytes in the package
    uint32_t size;   // bytes once decoded
};

// Every file entry below root, a package's root directory, names beginning
// with '.' included, in entry index order. Entries of other kinds, or of a
// volume that is gone, are left out.
std::vector<PackageEntryInfo> listPackageEntries(Node* root);

// One file entry of a package; read-only. Once its volume is gone (an
// unmount while the node is still held) it has no size, no codec and no
// content.
class FilePakNode : public Node {
public:
    FilePakNode(FilePakVolume* volume, uint32_t index);

    uint32_t size() override;
    uint32_t codecWord() override;
    BasicIO* openRead() override;
    const char* kindName() const override { return "pzz"; }

    // Null once the volume is gone.
    FilePakVolume* volume() const { return *m_volume; }
    uint32_t index() const { return m_index; }
    // Reads from data (whose first byte is entry firstIndex's stored start)
    // instead of the file; null reads the file again.
    void setPreloadedData(PakData* data, uint32_t firstIndex);
    bool preloaded() const { return m_data != nullptr; }

protected:
    ~FilePakNode() override;

private:
    FilePakVolume::Link m_volume;
    uint32_t m_index;
    const uint8_t* m_preloaded = nullptr;
    PakData* m_data = nullptr;
};

} // namespace VFS
