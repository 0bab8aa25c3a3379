// The package index reader over bytes held in memory, then every entry whose
// stored bytes lie inside the input read through its decoders. Even first
// byte: the rest is the package. Odd first byte: each line of the rest
// becomes an entry of a package written by the package writer, and one byte
// of that package, chosen by bytes 1-2, is flipped.
#include "foundation/CodecIO.h"
#include "foundation/PackageWriter.h"
#include "foundation/SBufIO.h"
#include "foundation/VFS.h"
#include "foundation/VFSMemory.h"
#include "foundation/VFSPackage.h"
#include "foundation/ZipCodecs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMaxEntries = 64;
constexpr int64_t kMaxDecoded = 1 << 20;

void walk(VFS::Node* directory, int depth) {
    std::unique_ptr<VFS::Node::Iterator> it(directory->newIterator());
    for (; it && it->node(); it->next()) {
        VFS::Node* child = it->node();
        child->size();
        child->codecWord();
        if (child->isDirectory() && depth < 100)
            walk(child, depth + 1);
    }
}

// A package built from the lines of text, with one byte flipped; empty when
// the writer refuses the lines.
std::vector<uint8_t> writtenPackage(const uint8_t* data, size_t size) {
    VFS::PackageWriter writer;
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    size_t start = 0;
    for (int line = 0; start < text.size() && line < 32; ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string path = text.substr(start, end - start);
        if (!writer.addBytes(path, path + path, line % 2 ? 'z' : 0))
            return {};
        start = end + 1;
    }
    SBufIO out;
    if (!writer.write(out))
        return {};
    std::vector<uint8_t> bytes(out.data(), out.data() + out.size());
    const size_t at = (static_cast<size_t>(data[1]) << 8 | data[2]) % (bytes.size() + 1);
    if (at < bytes.size())
        bytes[at] ^= 0x41;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 24))
        return 0;
    registerZipCodecs();
    std::vector<uint8_t> written;
    if (data[0] & 1) {
        written = writtenPackage(data, size);
        data = written.data();
        size = written.size();
    } else {
        data += 3;
        size -= 3;
    }
    const int before = VFS::liveNodeCount();
    {
        SBufIO in(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
        VFS::FilePakVolume volume(nullptr, 0);
        VFS::NodeRef root(volume.readIndex(in, size));
        if (root) {
            walk(root.get(), 0);
            for (uint32_t i = 0; i < volume.entryCount() && i < kMaxEntries; ++i) {
                const uint64_t end = static_cast<uint64_t>(volume.entryOffset(i)) + volume.storedSize(i);
                if (end > size)
                    __builtin_trap(); // mount promised every entry lies inside the file
                auto* stored = new SBufIO(const_cast<uint8_t*>(data) + volume.entryOffset(i),
                                          static_cast<int32_t>(volume.storedSize(i)));
                std::unique_ptr<BasicIO> decoded(
                    CodecFactory::wrapDecoders(stored, volume.entryCodec(i), volume.entrySize(i)));
                char buffer[4096];
                for (int64_t total = 0; total < kMaxDecoded;) {
                    const int32_t got = decoded->read(buffer, sizeof buffer);
                    if (got <= 0)
                        break;
                    total += got;
                }
            }
        }
    }
    if (VFS::liveNodeCount() != before)
        __builtin_trap();
    return 0;
}
