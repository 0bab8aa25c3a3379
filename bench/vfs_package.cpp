// Package reading: every entry of a 64 MiB package (2,000 'z' entries of
// mixed sizes) read in full through the virtual file system, beside bare zlib
// reading the same entries' stored bytes from the package file and inflating
// them (the figure), and beside zlib inflating them from bytes already in
// memory (for reference: no file read at all); and mounting a package of
// 10,000 entries beside reading its index bytes alone. Both readers check
// every entry's Adler-32 trailer: zlib inside uncompress, ours in its reader.
#include "bench/Summary.h"
#include "foundation/BasicIO.h"
#include "foundation/PackageWriter.h"
#include "foundation/VFS.h"
#include "foundation/VFSPackage.h"
#include "foundation/ZipCodecs.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 64 MiB, which is 67,108,864 bytes, is the exact sum of all entry sizes, because the last entry
// absorbs the rounding remainder. The bytes-processed figures therefore count real output.
constexpr size_t kTotal = 64u << 20;
constexpr int kEntries = 2000;
constexpr int kMountEntries = 10000;

// One 'z' entry of the big package. The path and size are set while writing; packed and offset are
// filled in afterwards from the mounted volume.
struct Entry {
    std::string path;
    std::string packed; // the stored 'z' bytes, for the in-memory reference
    uint64_t offset = 0; // where they lie in the package file
    // The inflated length, which every reader must reproduce exactly.
    size_t size = 0;
};

// Built once and shared by every benchmark and by checkAgreement. It holds both package files in a
// private temporary folder, the domain with the big package mounted, and buffers reused across
// iterations.
struct Fixture {
    std::string folder;
    std::string bigPackage;
    std::string mountPackage;
    size_t mountIndexBytes = 0;
    std::vector<Entry> entries;
    // Sized to the largest entry, so each read or inflate overwrites it without allocating.
    std::vector<unsigned char> destination;
    // The peer's: one descriptor on the package, as our volume keeps, and one
    // input buffer for the largest stored entry.
    int packageFd = -1;
    std::vector<unsigned char> input;
    VFS::Domain domain;

    Fixture() {
        // Registration comes before buildBig, which writes 'z' entries and mounts a "pzz:" source.
        VFS::registerStandardDrivers();
        registerZipCodecs();
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp rewrites the six X characters in place, so the pattern lives in a mutable
        // string. An unset or empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorla-bench-XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            throw std::runtime_error("no temporary folder");
        folder = pattern;
        bigPackage = folder + "/big.vfs";
        mountPackage = folder + "/many.vfs";
        buildBig();
        buildMany();
    }
    // The folder is removed last because rmdir only succeeds once both package files are gone.
    ~Fixture() {
        domain.unmountAll();
        if (packageFd >= 0)
            ::close(packageFd);
        std::remove(bigPackage.c_str());
        std::remove(mountPackage.c_str());
        ::rmdir(folder.c_str());
    }

    // Sizes spread log-uniformly from 200 bytes to 256 KiB, scaled to the
    // total; text-like content that deflates about threefold.
    void buildBig() {
        // A fixed seed makes every run build the same package. next() drops the low 8 bits, which
        // in a power-of-two linear congruential generator repeat with short periods.
        uint32_t state = 2024;
        auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return state >> 8;
        };
        std::vector<double> weights(kEntries);
        double sum = 0;
        for (double& w : weights) {
            // 1310.72 is 262144/200, so an exponent in [0,1) spans 200 bytes up to just under 256
            // KiB. For example, a draw of 5000 gives 200 × 36.2, about 7241.
            w = 200.0 * std::pow(1310.72, (next() % 10000) / 10000.0);
            sum += w;
        }
        static const char* const words[] = {"vorla ", "salta ", "sobre ", "el ", "agua ", "portal ",
                                            "muelle ", "nivel ", "12 ", "0.5 ", "{\n", "}\n"};
        VFS::PackageWriter writer;
        size_t used = 0;
        for (int i = 0; i < kEntries; ++i) {
            Entry e;
            // Each weight becomes its share of kTotal, truncated. The last entry takes kTotal
            // minus the running total, so truncation losses of up to one byte per entry land
            // there.
            e.size = i + 1 == kEntries ? kTotal - used : static_cast<size_t>(weights[i] / sum * kTotal);
            used += e.size;
            char path[64];
            // Entries spread over 20 directories; i=45 gives /dir05/entry0045.dat.
            std::snprintf(path, sizeof path, "/dir%02d/entry%04d.dat", i % 20, i);
            e.path = path;
            std::string content;
            content.reserve(e.size + 16);
            while (content.size() < e.size) {
                const uint32_t r = next();
                // About one draw in nine appends a single byte taken from the draw instead of a
                // word.
                if (r % 9 == 0)
                    content.push_back(static_cast<char>(r >> 8));
                else
                    content += words[r % 12];
            }
            // The final word can overshoot the target, so the content is cut to the exact size.
            content.resize(e.size);
            if (!writer.addBytes(path, content, 'z'))
                throw std::runtime_error(writer.error());
            entries.push_back(e);
        }
        if (!writer.writeFile(bigPackage))
            throw std::runtime_error(writer.error());
        if (!domain.mount(("pzz:" + bigPackage).c_str(), "/", 0))
            throw std::runtime_error("the package does not mount");
        std::FILE* file = std::fopen(bigPackage.c_str(), "rb");
        for (Entry& e : entries) {
            VFS::NodeRef node(domain.resolve(e.path.c_str()));
            // Each resolved path is taken to be a package file node, whose volume gives the
            // entry's stored size and file offset. These are used to copy the raw stored bytes for
            // the zlib benchmarks.
            auto* pak = static_cast<VFS::FilePakNode*>(node.get());
            e.packed.resize(pak->volume()->storedSize(pak->index()));
            e.offset = pak->volume()->entryOffset(pak->index());
            std::fseek(file, static_cast<long>(e.offset), SEEK_SET);
            if (std::fread(&e.packed[0], 1, e.packed.size(), file) != e.packed.size())
                throw std::runtime_error("short read");
        }
        std::fclose(file);
        size_t largest = 0;
        size_t largestStored = 0;
        for (const Entry& e : entries) {
            largest = std::max(largest, e.size);
            largestStored = std::max(largestStored, e.packed.size());
        }
        // Sized once, after all entries are known.
        destination.resize(largest);
        input.resize(largestStored);
        packageFd = ::open(bigPackage.c_str(), O_RDONLY | O_CLOEXEC);
        if (packageFd < 0)
            throw std::runtime_error("the package does not open");
    }

    void buildMany() {
        VFS::PackageWriter writer;
        for (int i = 0; i < kMountEntries; ++i) {
            char path[64];
            std::snprintf(path, sizeof path, "level%03d/item%05d.prop", i % 100, i);
            // Tiny 16-byte entries keep the package mostly index, so mounting it mainly measures
            // index handling.
            writer.addBytes(path, std::string(16, 'x'), 0);
        }
        if (!writer.writeFile(mountPackage))
            throw std::runtime_error(writer.error());
        // A separate domain is used so the fixture's own domain keeps only the big package
        // mounted.
        VFS::Domain probe;
        probe.mount(("pzz:" + mountPackage).c_str(), "/", 0);
        VFS::NodeRef first(probe.resolve("level000/item00000.prop"));
        auto* pak = static_cast<VFS::FilePakNode*>(first.get());
        mountIndexBytes = pak->volume()->entryOffset(0); // the index ends where the data begins
    }
};

// The function-local static builds the fixture on first use, so whichever caller comes first pays
// for the build. It is destroyed at program exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PackageRead_64MiB_Vorla(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const Entry& e : f.entries) {
            // A fresh stream per entry puts the open and lookup cost inside the timed loop too.
            std::unique_ptr<BasicIO> in = f.domain.openRead(e.path.c_str());
            size_t got = 0;
            while (got < e.size) {
                // read may return fewer bytes than asked, so the loop continues until the entry is
                // complete. A zero or negative result stops early, and the shortfall is then
                // reported. The int32_t cast holds because entries stay under 256 KiB.
                const int32_t n = in->read(f.destination.data() + got, static_cast<int32_t>(e.size - got));
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
            if (got != e.size)
                state.SkipWithError("short entry");
            benchmark::DoNotOptimize(f.destination[0]);
        }
    }
    // Each iteration reads every entry once, which is exactly kTotal bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// What ours must do too: fetch each entry's stored bytes from the package
// file (one positional read, no allocation) before inflating them.
void BM_PackageRead_64MiB_Zlib(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const Entry& e : f.entries) {
            // The stored bytes land in the input buffer, which fits the largest stored entry.
            if (::pread(f.packageFd, f.input.data(), e.packed.size(), static_cast<off_t>(e.offset)) !=
                static_cast<ssize_t>(e.packed.size()))
                state.SkipWithError("short read");
            // uncompress takes the destination capacity here and writes back the inflated length.
            // That length is then checked against the entry size.
            uLongf size = f.destination.size();
            if (uncompress(f.destination.data(), &size, f.input.data(), e.packed.size()) != Z_OK ||
                size != e.size)
                state.SkipWithError("zlib failed");
            benchmark::DoNotOptimize(f.destination[0]);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

void BM_PackageRead_64MiB_ZlibInMemory(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const Entry& e : f.entries) {
            // Same inflate as above, but reading from the bytes copied at build time, so no file
            // access is timed.
            uLongf size = f.destination.size();
            if (uncompress(f.destination.data(), &size, reinterpret_cast<const Bytef*>(e.packed.data()),
                           e.packed.size()) != Z_OK ||
                size != e.size)
                state.SkipWithError("zlib failed");
            benchmark::DoNotOptimize(f.destination[0]);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

void BM_PackageMount_10k_Vorla(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string source = "pzz:" + f.mountPackage;
    for (auto _ : state) {
        // A Domain is built and discarded each iteration, so its construction and destruction are
        // timed along with the mount.
        VFS::Domain domain;
        if (!domain.mount(source.c_str(), "/", 0))
            state.SkipWithError("mount failed");
    }
}

void BM_PackageMount_10k_IndexBytesOnly(benchmark::State& state) {
    Fixture& f = fixture();
    // Allocated once. Each iteration then opens the file, reads just the index bytes and closes
    // it: only the file work a mount cannot avoid.
    std::vector<char> index(f.mountIndexBytes);
    for (auto _ : state) {
        const int fd = ::open(f.mountPackage.c_str(), O_RDONLY);
        size_t got = 0;
        while (got < index.size()) {
            // Partial reads are resumed; end of file or an error stops the loop.
            const ssize_t n = ::read(fd, index.data() + got, index.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(index[0]);
    }
}

// Both sides must deliver the same bytes before their speeds mean anything.
void checkAgreement() {
    Fixture& f = fixture();
    // A stride of 97 samples 21 of the 2000 entries: indices 0, 97, and so on up to 1940.
    for (size_t i = 0; i < f.entries.size(); i += 97) {
        const Entry& e = f.entries[i];
        std::vector<unsigned char> theirs(e.size);
        uLongf size = theirs.size();
        uncompress(theirs.data(), &size, reinterpret_cast<const Bytef*>(e.packed.data()), e.packed.size());
        std::unique_ptr<BasicIO> in = f.domain.openRead(e.path.c_str());
        // One spare byte means a stream yielding more than e.size shows up as got != e.size rather
        // than being cut off.
        std::vector<unsigned char> ours(e.size + 1);
        size_t got = 0;
        // Reads until the stream returns zero or fails.
        for (int32_t n; (n = in->read(ours.data() + got, static_cast<int32_t>(ours.size() - got))) > 0;)
            got += static_cast<size_t>(n);
        if (got != e.size || std::memcmp(ours.data(), theirs.data(), e.size) != 0)
            throw std::runtime_error("package and zlib disagree on " + e.path);
    }
}

} // namespace

BENCHMARK(BM_PackageRead_64MiB_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageRead_64MiB_Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageRead_64MiB_ZlibInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageMount_10k_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageMount_10k_IndexBytesOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The summary pairs the Vorla and bare zlib read benchmarks as a speed ratio and is also
    // handed checkAgreement.
    return bench::runWithSummary(argc, argv,
                                 {{"package reads, throughput vs bare zlib inflate", "BM_PackageRead_64MiB_Vorla",
                                   "BM_PackageRead_64MiB_Zlib", bench::Figure::SpeedRatio, 0.95}},
                                 checkAgreement);
}
