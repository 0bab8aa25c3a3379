/*
 * Mounts a package file. Its index of name records becomes a tree of DirMemoryNode directories
 * with FilePakNode leaves carrying entry indices, and a table of entry records follows, whose
 * neighbouring offsets give each entry's stored length. FilePakNode::openRead goes through
 * FilePakVolume::openEntry. That serves bytes from a directory's or the volume's preloaded
 * PakData, or else opens a PakEntryIO on the shared descriptor (an own descriptor on async
 * mounts), then wraps decoders for the entry's codec word. The volume tracks open entry streams in
 * m_slots and detaches them when destroyed. Nodes reach it through a shared link cell that the
 * destructor nulls, so nodes outliving it report no content.
 */
#include "foundation/VFSPackage.h"

#include "foundation/CodecIO.h"
#include "foundation/Paths.h"
#include "foundation/SBufIO.h"
#include "foundation/StreamIO.h"
#include "foundation/VFSMemory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <new>

namespace VFS {

namespace {

// Each entry record is read as this many 32-bit words; m_entries is filled directly from them.
constexpr int kRecordWords = 3;

int openPackageFile(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

// Reads exactly size bytes at offset of the file; false on a short read.
bool readAt(int fd, uint64_t offset, uint8_t* into, size_t size) {
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset))
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        // End of file (0) or an error (-1) before size bytes arrive makes the read fail.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// A read-only stream over preloaded bytes that keeps them alive.
class PakMemoryIO : public SBufIO {
public:
    PakMemoryIO(PakData* data, const uint8_t* bytes, uint32_t length, uint64_t decodedSize)
        : SBufIO(const_cast<uint8_t*>(bytes), static_cast<int32_t>(length)), m_data(data),
          m_decoded_size(decodedSize) {
        // The reference keeps the bytes alive after the directory or volume drops its copy.
        m_data->addRef();
    }
    ~PakMemoryIO() override { m_data->release(); }

    int32_t write(const void*, int32_t) override { return 0; }
    // Reports the decoded size, not the stored length, for the decoders wrapped around this
    // stream.
    int64_t size() override { return static_cast<int64_t>(m_decoded_size); }

private:
    PakData* m_data;
    uint64_t m_decoded_size;
};

} // namespace

// ---------------------------------------------------------------- PakData

PakData* PakData::create(size_t size) {
    // At least one byte is allocated, so a run of zero stored length still gets a buffer.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    return bytes ? new (std::nothrow) PakData(bytes, size) : nullptr;
}

PakData::~PakData() { std::free(m_bytes); }

void PakData::release() {
    // m_count counts references beyond the holder's own, as Node does.
    if (m_count > 0)
        --m_count;
    else
        delete this;
}

// ---------------------------------------------------------------- driver

PZZDriver::PZZDriver() : Driver("pzz") {}

Volume* PZZDriver::mount(const char* target, Node** root, uint32_t flags) {
    auto* volume = new FilePakVolume(this, flags);
    Node* node = volume->open(target);
    // The volume, not the node, is what the domain keeps; on failure it goes with any partial
    // state.
    if (!node) {
        delete volume;
        return nullptr;
    }
    *root = node;
    return volume;
}

// ---------------------------------------------------------------- entry streams

PakEntryIO::PakEntryIO(FilePakVolume* volume, int descriptor, bool owned, uint64_t offset, uint64_t length,
                       uint64_t decodedSize)
    : m_volume(volume), m_own_fd(owned ? descriptor : -1), m_decoded_size(decodedSize) {
    // A negative descriptor, from a failed open in IPakAsyncIO, leaves the stream unattached, so
    // isOpen() is false.
    if (descriptor < 0)
        return;
    if (owned)
        attach(descriptor, static_cast<int64_t>(offset), static_cast<int64_t>(length));
    else
        attachOpen(descriptor, static_cast<int64_t>(offset), static_cast<int64_t>(length));
}

PakEntryIO::~PakEntryIO() {
    // Clears this stream's slot, so the volume will not detach a stream that no longer exists.
    if (m_volume)
        m_volume->forgetStream(this);
    closeOwnDescriptor();
}

void PakEntryIO::closeOwnDescriptor() {
    if (m_own_fd >= 0)
        ::close(m_own_fd);
    m_own_fd = -1;
    closeDescriptor(); // the window forgets the number, which may be reused
}

void PakEntryIO::detach() {
    closeOwnDescriptor();
    m_volume = nullptr;
}

// After detach, reads give 0 and seeks -1, because the shared descriptor is closed by then.
int32_t PakEntryIO::read(void* buffer, int32_t n) { return m_volume ? IFileDescIO::read(buffer, n) : 0; }

int64_t PakEntryIO::seek(int64_t offset, int32_t whence) {
    return m_volume ? IFileDescIO::seek(offset, whence) : -1;
}

int64_t PakEntryIO::size() { return static_cast<int64_t>(m_decoded_size); }

bool PakEntryIO::isOpen() { return m_volume && IFileDescIO::isOpen(); }

IPakFileIO::IPakFileIO(FilePakVolume* volume, int descriptor, uint64_t offset, uint64_t length,
                       uint64_t decodedSize)
    : PakEntryIO(volume, descriptor, false, offset, length, decodedSize) {}

IPakAsyncIO::IPakAsyncIO(FilePakVolume* volume, const char* path, uint64_t offset, uint64_t length,
                         uint64_t decodedSize)
    : PakEntryIO(volume, ::open(path, O_RDONLY | O_CLOEXEC), true, offset, length, decodedSize) {}

// ---------------------------------------------------------------- volume

FilePakVolume::FilePakVolume(Driver* driver, uint32_t flags)
    : Volume(driver), m_flags(flags), m_link(std::make_shared<FilePakVolume*>(this)) {}

FilePakVolume::~FilePakVolume() {
    *m_link = nullptr;
    // Each live stream loses its own descriptor and its volume pointer before the shared
    // descriptor is closed below.
    for (PakEntryIO*& slot : m_slots) {
        if (slot) {
            slot->detach();
            slot = nullptr;
        }
    }
    if (m_preloaded)
        m_preloaded->release();
    if (m_shared_fd >= 0)
        ::close(m_shared_fd);
}

bool FilePakVolume::openShared(dev_t device, ino_t inode) {
    m_shared_fd = openPackageFile(m_path);
    struct stat info;
    // The descriptor is accepted only when it names the same device and inode that were stat'ed
    // when the index was read.
    return m_shared_fd >= 0 && ::fstat(m_shared_fd, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

// One fstat instead of an open and a close per entry: a package removed, or
// replaced by another file under its name, has no link left and is refused,
// as an open that fails would be.
bool FilePakVolume::sharedFileStillLinked() const {
    struct stat info;
    return m_shared_fd >= 0 && ::fstat(m_shared_fd, &info) == 0 && info.st_nlink > 0;
}

void FilePakVolume::forgetStream(PakEntryIO* stream) {
    for (PakEntryIO*& slot : m_slots) {
        if (slot == stream)
            slot = nullptr;
    }
}

int FilePakVolume::openStreamCount() const {
    int count = 0;
    for (PakEntryIO* slot : m_slots)
        count += slot != nullptr;
    return count;
}

// The bound is m_entries.size(), not the file count, so index m_file_count gives the end offset
// record.
uint32_t FilePakVolume::entryOffset(uint32_t i) const { return i < m_entries.size() ? m_entries[i].offset : 0; }

uint32_t FilePakVolume::entrySize(uint32_t i) const { return i < m_file_count ? m_entries[i].size : 0; }

uint32_t FilePakVolume::entryCodec(uint32_t i) const { return i < m_file_count ? m_entries[i].codec : 0; }

uint32_t FilePakVolume::storedSize(uint32_t i) const {
    // Offsets 100 for entry i and 160 for entry i+1 give a stored size of 60.
    return i < m_file_count ? m_entries[i + 1].offset - m_entries[i].offset : 0;
}

Node* FilePakVolume::open(const char* path) {
    m_path = fullPath(path ? path : "");
    NodeRef root;
    {
        struct stat info;
        std::ifstream file(m_path, std::ios::binary);
        // The stat's size bounds the index checks, and its device and inode identify the file for
        // openShared.
        if (file && ::stat(m_path.c_str(), &info) == 0) {
            IStreamIO in(file);
            root.reset(readIndex(in, static_cast<uint64_t>(info.st_size)));
            if (m_ok && !(m_flags & MountAsync))
                m_ok = openShared(info.st_dev, info.st_ino);
        }
    }
    if (m_ok && (m_flags & MountPreload)) {
        m_ok = false;
        // Loads the whole data area, entries 0 to count-1. A failed read fails the mount, and root
        // then releases the tree.
        m_preloaded = loadEntries(0, m_file_count - 1);
        m_ok = m_preloaded != nullptr;
    }
    return m_ok ? root.detach() : nullptr;
}

Node* FilePakVolume::readIndex(BasicIO& in, uint64_t fileSize) {
    m_ok = false;
    m_file_count = 0;
    // With no file records m_smallest_index keeps this starting value, so the check below refuses
    // a package without files.
    m_smallest_index = 0x7FFFFFFF;
    m_largest_index = 0;
    m_entries.clear();
    NodeRef root(readTreeEntry(in, nullptr, 0));
    // Indices must run from 0 to m_file_count - 1, and the stored count must match the records
    // read.
    if (!root || m_smallest_index != 0 || m_largest_index != m_file_count - 1)
        return nullptr;
    uint32_t n = 0;
    if (in.readU32(&n, 1) != 1 || n != m_file_count)
        return nullptr;
    // n+1 records, the last giving the end offset of the data: n = 2 gives 9 words, 36 bytes.
    const uint64_t words = (static_cast<uint64_t>(n) + 1) * kRecordWords;
    // The table must fit the int32 count readU32 takes and cannot be larger than the whole file.
    if (words * 4 > static_cast<uint64_t>(INT32_MAX) || words * 4 > fileSize)
        return nullptr;
    m_entries.resize(n + 1);
    if (in.readU32(m_entries.data(), static_cast<int32_t>(words)) != static_cast<int32_t>(words))
        return nullptr;
    // Stored lengths are differences of neighbouring offsets: offsets must
    // not fall, and the data must end inside the file.
    for (uint32_t i = 0; i < n; ++i) {
        if (m_entries[i + 1].offset < m_entries[i].offset)
            return nullptr;
    }
    if (m_entries[n].offset > fileSize)
        return nullptr;
    m_ok = true;
    return root.detach();
}

Node* FilePakVolume::readTreeEntry(BasicIO& in, DirMemoryNode* parent, int depth) {
    // Each record is a kind byte, a 16-bit name length from 1 to kPakNameMax, the name bytes and
    // one 32-bit value.
    const int kind = in.getChar();
    uint16_t length = 0;
    if (kind < 0 || in.readU16(&length, 1) != 1 || length < 1 || length > kPakNameMax)
        return nullptr;
    char name[kPakNameMax + 1];
    if (in.read(name, length) != length)
        return nullptr;
    name[length] = 0;
    uint32_t value = 0;
    if (in.readU32(&value, 1) != 1)
        return nullptr;

    // For 'D' the value is the count of child records that follow directly.
    if (kind == 'D') {
        if (depth > kPakMaxDepth)
            return nullptr;
        auto* directory = new DirMemoryNode((m_flags & MountReadOnly) != 0);
        NodeRef held(directory);
        // held keeps the creator's reference, and the parent takes its own. A name already taken
        // there, compared case-insensitively, refuses the whole index.
        if (parent && !parent->addChild(directory, name))
            return nullptr;
        for (uint32_t i = 0; i < value; ++i) {
            Node* child = readTreeEntry(in, directory, depth + 1);
            if (!child)
                return nullptr; // the parent (or held) lets the partial tree go
            // The parent's map now keeps the child alive.
            child->release();
        }
        return held.detach();
    }
    // 'F' is taken only inside a directory, so the root record must be 'D'. Its value is the entry
    // index.
    if (kind == 'F' && parent) {
        NodeRef file(new FilePakNode(this, value));
        if (!parent->addChild(file.get(), name))
            return nullptr;
        if (value < m_smallest_index)
            m_smallest_index = value;
        if (value > m_largest_index)
            m_largest_index = value;
        ++m_file_count;
        return file.detach();
    }
    return nullptr;
}

PakData* FilePakVolume::loadEntries(uint32_t first, uint32_t last) {
    // last + 1 must be a valid record, so last stays below the file count.
    if (first > last || last >= m_file_count)
        return nullptr;
    const uint32_t from = m_entries[first].offset;
    // first 2 and last 4 read from offset[2] up to offset[5].
    const uint32_t to = m_entries[last + 1].offset;
    // A fresh descriptor, independent of the shared one and of async mounts.
    const int fd = openPackageFile(m_path);
    if (fd < 0)
        return nullptr;
    PakData* data = PakData::create(to - from);
    if (data && !readAt(fd, from, data->bytes(), to - from)) {
        data->release();
        data = nullptr;
    }
    ::close(fd);
    return data;
}

PakEntryIO* FilePakVolume::openEntryStream(uint64_t offset, uint64_t length, uint64_t decodedSize) {
    PakEntryIO** slot = nullptr;
    for (PakEntryIO*& candidate : m_slots) {
        // The first free slot is taken; with every slot in use no stream is opened.
        if (!candidate) {
            slot = &candidate;
            break;
        }
    }
    if (!slot)
        return nullptr;
    PakEntryIO* stream = nullptr;
    if (m_flags & MountAsync) {
        stream = new IPakAsyncIO(this, m_path.c_str(), offset, length, decodedSize);
    } else {
        if (!sharedFileStillLinked())
            return nullptr;
        stream = new IPakFileIO(this, m_shared_fd, offset, length, decodedSize);
    }
    *slot = stream;
    if (!stream->isOpen()) {
        delete stream; // clears the slot again
        return nullptr;
    }
    return stream;
}

BasicIO* FilePakVolume::openEntry(uint32_t index, PakData* data, const uint8_t* bytes) {
    if (index >= m_file_count)
        return nullptr;
    const Entry& entry = m_entries[index];
    const uint32_t stored = m_entries[index + 1].offset - entry.offset;
    BasicIO* stream = nullptr;
    // Sources go in order: the node's own preloaded bytes, then the volume-wide copy, then a file
    // stream. The INT32_MAX test guards PakMemoryIO's 32-bit length.
    if (stored <= static_cast<uint32_t>(INT32_MAX) && data && bytes) {
        stream = new PakMemoryIO(data, bytes, stored, entry.size);
    } else if (stored <= static_cast<uint32_t>(INT32_MAX) && m_preloaded) {
        // The volume copy starts at entry 0's offset: with offset[0] 64 and this entry at 200, the
        // bytes start at bytes() + 136.
        stream = new PakMemoryIO(m_preloaded, m_preloaded->bytes() + (entry.offset - m_entries[0].offset),
                                 stored, entry.size);
    } else {
        stream = openEntryStream(entry.offset, stored, entry.size);
        if (!stream)
            return nullptr;
    }
    // The codec word and decoded size decide which decoders are wrapped around the stored bytes.
    return CodecFactory::wrapDecoders(stream, entry.codec, entry.size);
}

// ---------------------------------------------------------------- nodes

FilePakNode::FilePakNode(FilePakVolume* volume, uint32_t index)
    : Node(NodeReadOnly), m_volume(volume->link()), m_index(index) {}

FilePakNode::~FilePakNode() {
    // Gives back the reference setPreloadedData took.
    if (m_data)
        m_data->release();
}

uint32_t FilePakNode::size() {
    FilePakVolume* v = volume();
    return v ? v->entrySize(m_index) : 0;
}

uint32_t FilePakNode::codecWord() {
    FilePakVolume* v = volume();
    return v ? v->entryCodec(m_index) : 0;
}

BasicIO* FilePakNode::openRead() {
    FilePakVolume* v = volume();
    return v ? v->openEntry(m_index, m_data, m_preloaded) : nullptr;
}

void FilePakNode::setPreloadedData(PakData* data, uint32_t firstIndex) {
    if (m_data)
        m_data->release();
    m_data = nullptr;
    m_preloaded = nullptr;
    FilePakVolume* v = volume();
    // The old copy is always dropped first, so a refused attach leaves the node reading from the
    // package file.
    if (!data || !v || m_index >= v->entryCount() || firstIndex > m_index)
        return;
    // firstIndex 4 at offset 1000 and this entry 6 at 1300 with 50 stored bytes give start 300, so
    // data must hold at least 350 bytes.
    const uint64_t start = v->entryOffset(m_index) - v->entryOffset(firstIndex);
    if (start + v->storedSize(m_index) > data->size())
        return;
    data->addRef();
    m_data = data;
    m_preloaded = data->bytes() + start;
}

// ---------------------------------------------------------------- listing

namespace {

void listBelow(const DirMemoryNode& directory, const std::string& prefix, int depth,
               std::vector<PackageEntryInfo>& out) {
    if (depth > kPakMaxDepth)
        return;
    for (const auto& child : directory.children()) {
        // Paths join names with '/' below the root: "sub" then "c" gives "sub/c".
        const std::string path = prefix.empty() ? child.first : prefix + "/" + child.first;
        if (auto* file = dynamic_cast<FilePakNode*>(child.second)) {
            if (FilePakVolume* volume = file->volume())
                out.push_back({path, file->index(), volume->entryCodec(file->index()),
                               volume->storedSize(file->index()), volume->entrySize(file->index())});
        } else if (auto* inner = dynamic_cast<DirMemoryNode*>(child.second)) {
            listBelow(*inner, path, depth + 1, out);
        }
    }
}

} // namespace

std::vector<PackageEntryInfo> listPackageEntries(Node* root) {
    std::vector<PackageEntryInfo> out;
    if (auto* directory = dynamic_cast<DirMemoryNode*>(root))
        listBelow(*directory, "", 0, out);
    // The sort is stable, so entries sharing an index keep their name order from the walk.
    std::stable_sort(out.begin(), out.end(),
                     [](const PackageEntryInfo& a, const PackageEntryInfo& b) { return a.index < b.index; });
    return out;
}

} // namespace VFS
