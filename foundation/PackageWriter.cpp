/*
 * Builds a package file from disk files, in-memory bytes and whole folders. Each add call checks a
 * path and places an Item in a tree under m_root, with children kept in NameLess order; a failure
 * records a printable message and returns false. write serializes the tree into an index, reserves
 * an entry table, and streams each file through its codec chain, storing it plain when encoding is
 * not smaller. It then seeks back to fill the table. writeFile does all this into a temporary file
 * and renames it over the target only on success.
 */
#include "foundation/PackageWriter.h"

#include "foundation/FileDiskIO.h"
#include "foundation/PrintableText.h"
#include "foundation/SBufIO.h"
#include "foundation/StreamLoops.h"
#include "foundation/VFSMemory.h"
#include "foundation/VFSPackage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace VFS {

// One tree node: either a directory with children, or a file whose bytes come from a disk path or
// from source itself.
struct PackageWriter::Item {
    bool directory = false;
    std::map<std::string, std::unique_ptr<Item>, NameLess> children;
    bool fromDisk = false;
    std::string source; // disk path or the bytes themselves
    CodecWord codec = 0;
};

namespace {

constexpr size_t kCopyPiece = 65536;

// Values are written little-endian with the low byte first, so 0x1234 becomes 0x34 then 0x12.
void putU16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void putU32(std::string& out, uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// A codec word holds up to four one-byte codec ids. Zero bytes are empty slots, and every other id
// must be registered.
bool codecKnown(CodecWord codec) {
    for (int i = 0; i < 4; ++i) {
        const int id = static_cast<int>((codec >> (8 * i)) & 0xFF);
        if (id && !CodecFactory::find(id))
            return false;
    }
    return true;
}

// The result of one serialization: the index bytes, plus the file items in the order their indices
// were given out.
struct Walk {
    std::string tree;
    std::vector<const PackageWriter::Item*> files; // in entry index order
};

// Each node writes its kind letter, a 16-bit name length and the name. A file then writes its
// index into files, and a directory writes its child count followed by its children in map order.
// A file named a with index 0 takes 8 bytes.
void serialize(const std::string& name, const PackageWriter::Item& item, Walk& walk) {
    walk.tree.push_back(item.directory ? 'D' : 'F');
    putU16(walk.tree, static_cast<uint32_t>(name.size()));
    walk.tree += name;
    if (!item.directory) {
        putU32(walk.tree, static_cast<uint32_t>(walk.files.size()));
        walk.files.push_back(&item);
        return;
    }
    putU32(walk.tree, static_cast<uint32_t>(item.children.size()));
    for (const auto& child : item.children)
        serialize(child.first, *child.second, walk);
}

} // namespace

// The root is always a directory, so place can return it for an empty path.
PackageWriter::PackageWriter() : m_root(new Item) { m_root->directory = true; }

PackageWriter::~PackageWriter() = default;

bool PackageWriter::fail(const std::string& message) {
    // Names come from folder listings too: a terminal would act on their
    // control characters.
    m_error = printableText(message);
    return false;
}

// Splits the path on slashes and drops empty pieces, so a//b and /a/b/ both give a and b.
PackageWriter::Item* PackageWriter::place(const std::string& path, bool directory) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // An empty path names the root, which only a directory request may use.
    if (names.empty()) {
        if (directory)
            return m_root.get();
        fail("no name in '" + path + "'");
        return nullptr;
    }
    if (names.size() > static_cast<size_t>(kPakMaxDepth)) {
        fail("'" + path + "' lies too deep");
        return nullptr;
    }
    Item* at = m_root.get();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // The two-character set holds a backslash and a NUL, and the explicit length keeps the NUL
        // in it.
        if (name.size() > kPakNameMax || name == "." || name == ".." ||
            name.find_first_of(std::string("\\\0", 2)) != std::string::npos) {
            fail("refused name '" + name + "' in '" + path + "'");
            return nullptr;
        }
        // Intermediate names always become directories, and only the last name takes the requested
        // kind.
        const bool last = i + 1 == names.size();
        auto found = at->children.find(name);
        if (found == at->children.end()) {
            auto item = std::make_unique<Item>();
            item->directory = !last || directory;
            found = at->children.emplace(name, std::move(item)).first;
        } else if (found->first != name) {
            fail("'" + name + "' differs only in case from '" + found->first + "' in '" + path + "'");
            return nullptr;
        } else if (last && !(directory && found->second->directory)) {
            fail("'" + path + "' is already in the package");
            return nullptr;
        } else if (!last && !found->second->directory) {
            fail("'" + name + "' in '" + path + "' is a file");
            return nullptr;
        }
        at = found->second.get();
    }
    return at;
}

bool PackageWriter::addEntry(const std::string& path, const std::string& source, bool fromDisk,
                             CodecWord codec) {
    // Codecs are checked before the tree changes, so a refused codec leaves no entry behind.
    if (!codecKnown(codec))
        return fail("codec not registered for '" + path + "'");
    Item* item = place(path, false);
    if (!item)
        return false;
    item->fromDisk = fromDisk;
    item->source = source;
    item->codec = codec;
    return true;
}

bool PackageWriter::addFile(const std::string& path, const std::string& diskPath, CodecWord codec) {
    return addEntry(path, diskPath, true, codec);
}

bool PackageWriter::addBytes(const std::string& path, const std::string& bytes, CodecWord codec) {
    return addEntry(path, bytes, false, codec);
}

bool PackageWriter::addDirectory(const std::string& path) { return place(path, true) != nullptr; }

bool PackageWriter::addFolder(const std::string& folder, const std::string& path, CodecWord codec) {
    if (!codecKnown(codec))
        return fail("codec not registered for '" + folder + "'");
    // The target directory is placed first, so an empty folder still appears in the package.
    if (!path.empty() && !addDirectory(path))
        return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return fail("cannot read the folder '" + folder + "'");
    // All names are read and the handle is closed before recursing, so this call keeps no folder
    // handle open while the subfolders are read.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string diskPath = folder + "/" + name;
        const std::string inner = path.empty() ? name : path + "/" + name;
        struct stat info;
        // stat follows symbolic links, so a link is added as what it points to, and entries that
        // are neither folders nor regular files are skipped.
        if (::stat(diskPath.c_str(), &info) != 0)
            return fail("cannot read '" + diskPath + "'");
        bool ok = true;
        if (S_ISDIR(info.st_mode))
            ok = addFolder(diskPath, inner, codec);
        else if (S_ISREG(info.st_mode))
            ok = addFile(inner, diskPath, codec);
        if (!ok)
            return false;
    }
    return true;
}

// Counts files by serializing the whole tree, then discards the index bytes.
size_t PackageWriter::fileCount() const {
    Walk walk;
    serialize("/", *m_root, walk);
    return walk.files.size();
}

namespace {

// Takes every byte and keeps only their count: measures what an encoding
// would store.
class CountingSink : public BasicIO {
public:
    int32_t read(void*, int32_t) override { return 0; }
    int32_t write(const void*, int32_t n) override {
        // A write of zero or fewer bytes counts nothing.
        if (n <= 0)
            return 0;
        m_count += n;
        return n;
    }
    int64_t tell() override { return m_count; }
    int64_t size() override { return m_count; }

private:
    int64_t m_count = 0;
};

// Copies source through the encoders of codec into out; the decoded byte
// count, or -1 with a message.
int64_t storeEntry(BasicIO& source, BasicIO& out, CodecWord codec, std::string& error) {
    // The size is taken before reading, so a change during the copy is caught at the end.
    const int64_t declared = source.size();
    std::vector<std::unique_ptr<CodecIO>> encoders;
    BasicIO* target = &out;
    // Encoders are stacked from codec byte 0 upward, each one writing into the one before it, and
    // data enters the highest one. For codec 0x0201, id 2 encodes first and id 1 writes to out.
    for (int i = 0; i < 4; ++i) {
        if (CodecFactory* factory = CodecFactory::find(static_cast<int>((codec >> (8 * i)) & 0xFF))) {
            encoders.emplace_back(factory->newEncoder(target, static_cast<uint64_t>(declared), false));
            target = encoders.back().get();
        }
    }
    std::vector<char> buffer(kCopyPiece);
    int64_t total = 0;
    for (;;) {
        const int32_t got = source.read(buffer.data(), static_cast<int32_t>(buffer.size()));
        if (got <= 0)
            break;
        if (writeFully(*target, buffer.data(), got) != got) {
            error = "writing the package failed";
            return -1;
        }
        total += got;
    }
    // Finishing runs from the outermost encoder inward, so each flush reaches the next encoder
    // before that one finishes.
    for (auto it = encoders.rbegin(); it != encoders.rend(); ++it) {
        (*it)->finish();
        if (!(*it)->isOpen()) {
            error = "encoding failed";
            return -1;
        }
    }
    if (total != declared) {
        error = "the file changed while it was read";
        return -1;
    }
    return total;
}

} // namespace

bool PackageWriter::write(BasicIO& out) {
    Walk walk;
    serialize("/", *m_root, walk);
    const uint32_t n = static_cast<uint32_t>(walk.files.size());
    if (n == 0)
        return fail("a package needs at least one file");
    // The layout is the tree, then the file count, then (n + 1) rows of 12 zero bytes that are
    // filled in last. With n = 2 this reserves 36 bytes.
    std::string head = walk.tree;
    putU32(head, n);
    // The table position comes from out's current position, taken before the head is written.
    const int64_t tableAt = out.tell() + static_cast<int64_t>(head.size());
    head.append(static_cast<size_t>(n + 1) * 12, '\0');
    const int32_t headSize = static_cast<int32_t>(head.size());
    if (tableAt < 0 || writeFully(out, head.data(), headSize) != headSize)
        return fail("writing the package index failed");

    std::string table;
    for (const Item* item : walk.files) {
        const int64_t offset = out.tell();
        // Table rows store offsets in 32 bits, so positions beyond that range are refused.
        if (offset < 0 || offset > 0xFFFFFFFFLL)
            return fail("the package grows beyond 4 GiB");
        std::unique_ptr<BasicIO> source;
        if (item->fromDisk)
            source.reset(new FileDiskIO(item->source.c_str(), false));
        else
            source.reset(new SBufIO(const_cast<char*>(item->source.data()),
                                    static_cast<int32_t>(item->source.size())));
        if (!source->isOpen())
            return fail("cannot read '" + item->source + "'");
        // An entry that its codecs do not make smaller is stored as it is.
        CodecWord codec = item->codec;
        // A trial run into a CountingSink gives the encoded size to compare with the plain size,
        // and then the source is rewound for the real copy.
        if (codec != 0) {
            CountingSink measure;
            const int64_t plain = storeEntry(*source, measure, codec, m_error);
            if (plain < 0)
                return false;
            if (measure.size() >= plain)
                codec = 0;
            if (source->seek(0, 0) != 0)
                return fail("cannot read '" + item->source + "' again");
        }
        const int64_t decoded = storeEntry(*source, out, codec, m_error);
        if (decoded < 0)
            return false;
        if (decoded > 0xFFFFFFFFLL)
            return fail("an entry is larger than 4 GiB");
        // Each row holds the offset, the codec actually used and the decoded size.
        putU32(table, static_cast<uint32_t>(offset));
        putU32(table, codec);
        putU32(table, static_cast<uint32_t>(decoded));
    }
    const int64_t end = out.tell();
    if (end < 0 || end > 0xFFFFFFFFLL)
        return fail("the package grows beyond 4 GiB");
    // The closing row holds the end offset, so each entry's stored bytes run from its own offset
    // to the next row's offset.
    putU32(table, static_cast<uint32_t>(end));
    putU32(table, 0);
    putU32(table, 0);
    const int32_t tableSize = static_cast<int32_t>(table.size());
    // After filling the table, the writer seeks back to the end, leaving out positioned after the
    // package.
    if (out.seek(tableAt, 0) != tableAt ||
        writeFully(out, table.data(), tableSize) != tableSize ||
        out.seek(end, 0) != end || !out.isOpen())
        return fail("writing the entry table failed");
    return true;
}

bool PackageWriter::writeFile(const std::string& path) {
    // Writing goes to a temporary file beside the target, and the target is replaced only when
    // every step succeeded.
    const std::string temporary = path + ".tmp";
    bool ok = false;
    {
        // The inner block ends out's lifetime before the rename.
        FileDiskIO out(temporary.c_str(), true);
        ok = out.isOpen() ? write(out) : fail("cannot create '" + temporary + "'");
        // fsync runs only after a successful write, so the data reaches the disk before the rename
        // makes it visible under path.
        ok = ok && ::fsync(out.descriptor()) == 0;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
        ok = fail("cannot replace '" + path + "'");
    // On any failure the temporary file is removed, and the target stays as it was.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace VFS
