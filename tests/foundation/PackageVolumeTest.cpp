/*
 * Tests the pzz package volume by writing package files into a temporary folder and mounting them
 * into the fixture's domain. Packages are built byte by byte with Tree and package(), or through
 * PackageWriter, so a test can set every field, including wrong ones. The checks cover path
 * resolution, reading, reported sizes, and rejection of malformed indices without leaked nodes.
 * They also cover the limit on open entry streams, preloading of directories whose entries form
 * one run of indices, and how streams and nodes behave once their package file changes or their
 * volume is gone.
 */
#include "foundation/BasicIO.h"
#include "foundation/PackageWriter.h"
#include "foundation/SBufIO.h"
#include "foundation/VFS.h"
#include "foundation/VFSPackage.h"
#include "foundation/ZipCodecs.h"
#include "support/TempFolder.h"
#include "support/VfsSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace VFS;

namespace {

// Appends v as four little-endian bytes, so 0x01020304 becomes 04 03 02 01.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Index tree bytes written by hand, entry by entry.
struct Tree {
    std::string bytes;
    // Each entry is a kind byte, a 16-bit little-endian name length, the name and a 32-bit value.
    // A directory's children follow it depth first, and nameLength, when given, is written in
    // place of the name's real size.
    Tree& entry(char kind, const std::string& name, uint32_t value, int nameLength = -1) {
        const uint32_t length = nameLength < 0 ? static_cast<uint32_t>(name.size()) : static_cast<uint32_t>(nameLength);
        bytes.push_back(kind);
        bytes.push_back(static_cast<char>(length & 0xFF));
        bytes.push_back(static_cast<char>(length >> 8));
        bytes += name;
        putU32(bytes, value);
        return *this;
    }
    // For 'D' the value is the number of children; for 'F' it is the entry's index into the table.
    Tree& dir(const std::string& name, uint32_t children) { return entry('D', name, children); }
    Tree& file(const std::string& name, uint32_t index) { return entry('F', name, index); }
};

struct Stored {
    std::string bytes;
    // Written into the entry's table record as it stands; 0 is used for bytes stored as they are.
    uint32_t codec = 0;
    int64_t decodedSize = -1; // -1: the stored length
};

// A whole package: the tree, N, the table and then the entries' bytes.
std::string package(const Tree& tree, const std::vector<Stored>& entries, int64_t n = -1) {
    // N defaults to the number of entries; passing n lets a case write a count that disagrees with
    // the tree.
    const uint32_t count = n < 0 ? static_cast<uint32_t>(entries.size()) : static_cast<uint32_t>(n);
    std::string out = tree.bytes;
    putU32(out, count);
    // Data starts after the tree, the count word already in out, and entries.size() + 1 records of
    // 12 bytes. For the worked example that is 42 + 4 + 36 = 82.
    uint32_t offset = static_cast<uint32_t>(out.size() + 12 * (entries.size() + 1));
    std::string data;
    for (const Stored& e : entries) {
        // Each record holds the entry's offset, its codec and its recorded size, which is the
        // stored length unless decodedSize gives another.
        putU32(out, offset + static_cast<uint32_t>(data.size()));
        putU32(out, e.codec);
        putU32(out, static_cast<uint32_t>(e.decodedSize < 0 ? e.bytes.size() : e.decodedSize));
        data += e.bytes;
    }
    // A closing record marks where the last entry ends, with codec and size 0. In the worked
    // example it holds 94, the file's total size: 82 plus 5 bytes of "hello" plus 7 of "PNGDATA".
    putU32(out, offset + static_cast<uint32_t>(data.size()));
    putU32(out, 0);
    putU32(out, 0);
    return out + data;
}

// The index of the worked example: 'a.txt' (entry 0) and 'img/b.png' (1).
std::string workedExample() {
    Tree tree;
    // The root holds two children, a.txt and the directory img, which holds b.png; the tree takes
    // 8 + 12 + 10 + 12 = 42 bytes.
    tree.dir("/", 2).file("a.txt", 0).dir("img", 1).file("b.png", 1);
    return package(tree, {{"hello"}, {"PNGDATA"}});
}

// Tests mount into the domain from VfsTest and compare liveNodeCount with m_baseline to find nodes
// left behind.
class PackageVolume : public VfsTest {
protected:
    // The bytes go to a file in the temporary folder, data.vfs by default, which later tests
    // remove or replace under the mounted volume.
    std::string write(const std::string& bytes, const char* name = "data.vfs") {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    bool mount(const std::string& bytes, uint32_t flags = 0) {
        return domain.mount(("pzz:" + write(bytes)).c_str(), "/", flags);
    }
    // Mounts a written package of "raw" (stored) and "zipped" ('z').
    bool mountRawAndZipped(const std::string& raw, const std::string& zipped) {
        // Codec 0 keeps "raw" stored while 'z' compresses "zipped", giving one stream of each
        // kind.
        PackageWriter writer;
        return writer.addBytes("raw", raw, 0) && writer.addBytes("zipped", zipped, 'z') &&
               writer.writeFile(folder.file("p.vfs")) &&
               domain.mount(("pzz:" + folder.file("p.vfs")).c_str(), "/", 0);
    }

    TempFolder folder;
};

} // namespace

TEST_F(PackageVolume, WorkedExampleMountsAndReads) {
    ASSERT_TRUE(mount(workedExample()));
    EXPECT_EQ(readAll(domain, "/a.txt"), "hello");
    // Lookup ignores case and needs no leading slash.
    EXPECT_EQ(readAll(domain, "img/B.PNG"), "PNGDATA");
    uint32_t size = 0;
    EXPECT_EQ(domain.stat("/img/b.png", &size), NodeReadOnly);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(domain.stat("/img", nullptr), 0x301u);
    std::vector<std::string> names;
    // The recursive listing is expected to hold only the two files, by full path, and not the
    // directory img.
    domain.list("/", "*", names, true, true);
    EXPECT_EQ(names, (std::vector<std::string>{"/a.txt", "/img/b.png"}));

    NodeRef node(domain.resolve("/img/b.png"));
    ASSERT_TRUE(node);
    EXPECT_STREQ(node->kindName(), "pzz");
    // Codec word 0 marks b.png as stored bytes.
    EXPECT_EQ(node->codecWord(), 0u);
    std::unique_ptr<BasicIO> in(node->openRead());
    ASSERT_TRUE(in);
    EXPECT_EQ(readAll(*in), "PNGDATA");
}

TEST_F(PackageVolume, WriterProducesTheHandWrittenBytes) {
    PackageWriter writer;
    // Entries are added out of name order, yet the output must match the hand-built bytes, where
    // a.txt has index 0.
    ASSERT_TRUE(writer.addBytes("img/b.png", "PNGDATA", 0));
    ASSERT_TRUE(writer.addBytes("a.txt", "hello", 0));
    SBufIO out;
    ASSERT_TRUE(writer.write(out)) << writer.error();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size())),
              workedExample());
}

// Each malformed package must fail to mount and leave neither a root nor any node beyond the
// baseline.
TEST_F(PackageVolume, MalformedIndicesFailAndLeaveNoNode) {
    const std::string name512(512, 'n');
    Tree deep;
    // The loop nests kPakMaxDepth + 2 directories, the first of them the root, above the single
    // file.
    for (int i = 0; i <= kPakMaxDepth + 1; ++i)
        deep.dir("d", 1);
    deep.file("f", 0);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // In "indices 1..3", index 3 lies past the three entries and 0 is never used. "tree cut short"
    // has no count word or table at all, and its root promises two children but holds one.
    const std::vector<Case> cases = {
        {"root is a file", package(Tree().file("root", 0), {{"x"}})},
        {"name length 0", package(Tree().dir("/", 1).entry('F', "", 0, 0), {{"x"}})},
        {"name length 513", package(Tree().dir("/", 1).file(std::string(513, 'n'), 0), {{"x"}})},
        {"names differing in case", package(Tree().dir("/", 2).file("A.txt", 0).file("a.TXT", 1), {{"x"}, {"y"}})},
        {"N above the file count", package(Tree().dir("/", 1).file("a", 0), {{"x"}}, 2)},
        {"N below the file count", package(Tree().dir("/", 2).file("a", 0).file("b", 1), {{"x"}, {"y"}}, 1)},
        {"no file at all", package(Tree().dir("/", 0), {}, 0)},
        {"indices 1..3", package(Tree().dir("/", 3).file("a", 1).file("b", 2).file("c", 3), {{"x"}, {"y"}, {"z"}})},
        {"unknown kind", package(Tree().dir("/", 1).entry('X', "a", 0), {{"x"}})},
        {"tree cut short", Tree().dir("/", 2).file("a", 0).bytes},
        {"nesting too deep", package(deep, {{"x"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mount(c.bytes));
        EXPECT_EQ(liveNodeCount(), m_baseline);
        EXPECT_EQ(domain.root(), nullptr);
    }
    // The table cut short, and offsets that fall or pass the end of the file.
    const std::string good = package(Tree().dir("/", 2).file("a", 0).file("b", 1), {{"xx"}, {"yy"}});
    // The table starts after the 24-byte tree and the 4-byte count, at 28. Entry 0 then lies at
    // 64, entry 1 at 66, and the end at 68.
    const size_t tableAt = Tree().dir("/", 2).file("a", 0).file("b", 1).bytes.size() + 4;
    std::string falling = good;
    // Only the low byte of record 1's offset changes, to 63, so entry 1 would start before entry
    // 0.
    falling[tableAt + 12] = static_cast<char>(falling[tableAt] - 1); // offset 1 below offset 0
    std::string beyond = good;
    // Raising the closing record's low byte by 5 gives 73, past the end of the 68-byte file.
    beyond[tableAt + 24] = static_cast<char>(beyond[tableAt + 24] + 5); // offset N past the end
    // tableAt + 30 keeps two whole records and half of the closing one.
    for (const std::string& bytes : {good.substr(0, tableAt + 30), falling, beyond}) {
        EXPECT_FALSE(mount(bytes));
        EXPECT_EQ(liveNodeCount(), m_baseline);
    }
    // The unaltered package mounts, so each refusal above comes from its single change.
    EXPECT_TRUE(mount(good));
}

TEST_F(PackageVolume, AcceptedIndices) {
    const std::string name512(512, 'n');
    struct Case {
        const char* name;
        std::string bytes;
        const char* path;
        const char* content;
    };
    // A 512-byte name is accepted where 513 was refused above. Tree order need not follow the
    // indices, and the root's own name is not checked.
    const Case cases[] = {
        {"a 512-byte name", package(Tree().dir("/", 1).file(name512, 0), {{"x"}}), "/nnnn", nullptr},
        {"indices in any tree order", package(Tree().dir("/", 3).file("a", 2).file("b", 0).file("c", 1), {{"0"}, {"1"}, {"2"}}), "/a", "2"},
        {"root name ignored", package(Tree().dir("anything", 1).file("a", 0), {{"x"}}), "/a", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mount(c.bytes));
        // The long-name case has no content to compare; its name is checked after the loop by
        // resolving it in full.
        if (c.content) {
            EXPECT_EQ(readAll(domain, c.path), c.content);
        }
        domain.unmountAll();
    }
    ASSERT_TRUE(mount(cases[0].bytes));
    EXPECT_TRUE(NodeRef(domain.resolve(("/" + name512).c_str())));
}

TEST_F(PackageVolume, StoredEntryReadsItsStoredBytesAndReportsTheRecordedSize) {
    // The record claims 99 decoded bytes for a 5-byte stored entry. size() and fileSize report the
    // 99, while reading yields only the 5 stored bytes.
    ASSERT_TRUE(mount(package(Tree().dir("/", 1).file("raw", 0), {{"12345", 0, 99}})));
    std::unique_ptr<BasicIO> in = domain.openRead("/raw");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->size(), 99);
    EXPECT_EQ(readAll(*in), "12345");
    EXPECT_EQ(domain.fileSize("/raw"), 99u);
}

TEST_F(PackageVolume, ZEntryDecodesAndReportsItsDecodedSize) {
    std::string plain;
    for (int i = 0; i < 5000; ++i)
        plain += "entry " + std::to_string(i) + "\n";
    PackageWriter writer;
    ASSERT_TRUE(writer.addBytes("text/z.txt", plain, 'z'));
    ASSERT_TRUE(writer.writeFile(folder.file("z.vfs"))) << writer.error();
    ASSERT_TRUE(domain.mount(("pzz:" + folder.file("z.vfs")).c_str(), "/", 0));
    NodeRef node(domain.resolve("/text/z.txt"));
    ASSERT_TRUE(node);
    // The codec word is the character 'z' given to addBytes.
    EXPECT_EQ(node->codecWord(), static_cast<uint32_t>('z'));
    std::unique_ptr<BasicIO> in = domain.openRead("/text/z.txt");
    ASSERT_TRUE(in);
    // size() reports the decoded length, not the compressed one.
    EXPECT_EQ(in->size(), static_cast<int64_t>(plain.size()));
    EXPECT_EQ(readAll(*in), plain);
}

TEST_F(PackageVolume, ThirtyTwoOpenEntryStreamsAtMost) {
    // The same checks run for a plain mount and for one with MountAsync.
    for (uint32_t flags : {0u, MountAsync}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(mount(workedExample(), flags));
        std::vector<std::unique_ptr<BasicIO>> open;
        // Filling every slot, alternating between the two entries, makes the next open return
        // nullptr.
        for (int i = 0; i < kPakStreamSlots; ++i) {
            open.push_back(domain.openRead(i % 2 ? "/a.txt" : "/img/b.png"));
            ASSERT_TRUE(open.back()) << i;
        }
        EXPECT_EQ(domain.openRead("/a.txt"), nullptr);
        // Closing the sixth stream frees one slot, which the next open takes.
        open.erase(open.begin() + 5);
        std::unique_ptr<BasicIO> again = domain.openRead("/a.txt");
        ASSERT_TRUE(again);
        EXPECT_EQ(readAll(*again), "hello");
        // After the erase, open[6] holds the stream opened at i = 7, an odd i and so /a.txt, still
        // unread.
        EXPECT_EQ(readAll(*open[6]), "hello"); // the eighth stream opened
        open.clear();
        again.reset();
        domain.unmountAll();
    }
}

TEST_F(PackageVolume, EntryStreamsOutlivingTheirVolumeAreDetached) {
    // 100000 repeated bytes give the zipped entry a compressed stream next to the stored one.
    ASSERT_TRUE(mountRawAndZipped("stored bytes", std::string(100000, 'q')));

    std::unique_ptr<BasicIO> raw = domain.openRead("/raw");
    std::unique_ptr<BasicIO> zipped = domain.openRead("/zipped");
    ASSERT_TRUE(raw && zipped);
    char first[4];
    ASSERT_EQ(raw->read(first, 4), 4);
    domain.unmountAll(); // the callers still own their streams
    EXPECT_EQ(raw->read(first, 4), 0);
    EXPECT_FALSE(raw->isOpen());
    EXPECT_EQ(raw->seek(0, 0), -1);
    EXPECT_EQ(readAll(*zipped), "");
    // Releasing the streams after their volume is gone is the last step checked.
    raw.reset();
    zipped.reset();
}

TEST_F(PackageVolume, EntryStreamIsRefusedWhenThePackageCannotBeOpened) {
    for (uint32_t flags : {0u, MountAsync}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(mount(workedExample(), flags));
        // With the package file removed after the mount, kPakStreamSlots + 1 attempts to open an
        // entry must all fail.
        std::remove(folder.file("data.vfs").c_str());
        for (int i = 0; i <= kPakStreamSlots; ++i)
            EXPECT_EQ(domain.openRead("/a.txt"), nullptr) << i;
        domain.unmountAll();
    }
}

// A file written under the package's name after the mount is another
// package: entries opened later are refused, those already open read on.
TEST_F(PackageVolume, EntryStreamIsRefusedOnceAnotherFileTakesThePackageName) {
    for (uint32_t flags : {0u, MountAsync}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(mount(workedExample(), flags));
        std::unique_ptr<BasicIO> open = domain.openRead("/img/b.png");
        ASSERT_TRUE(open);
        const std::string other = write("not the package at all", "other.vfs");
        // rename puts a different file under data.vfs while the volume stays mounted.
        ASSERT_EQ(std::rename(other.c_str(), folder.file("data.vfs").c_str()), 0);
        // A new open is checked for refusal only on the mount without MountAsync; on both mounts,
        // the stream already open still reads its bytes.
        if (flags == 0) {
            EXPECT_EQ(domain.openRead("/a.txt"), nullptr);
        }
        EXPECT_EQ(readAll(*open), "PNGDATA");
        open.reset();
        domain.unmountAll();
    }
}

// Streams of one package read at their own positions, however their reads
// and seeks interleave.
TEST_F(PackageVolume, EntryStreamsReadIndependently) {
    std::string zipped;
    for (int i = 0; i < 3000; ++i)
        zipped += "line " + std::to_string(i) + "\n";
    ASSERT_TRUE(mountRawAndZipped("0123456789abcdef", zipped));

    std::unique_ptr<BasicIO> a = domain.openRead("/raw");
    std::unique_ptr<BasicIO> b = domain.openRead("/raw");
    std::unique_ptr<BasicIO> z = domain.openRead("/zipped");
    ASSERT_TRUE(a && b && z);
    std::string fromA, fromB, fromZ;
    char piece[7];
    // Each round takes 3 bytes from a, 7 from z and 5 from b, so after three rounds a has 9 bytes,
    // b 15 and z 21.
    for (int round = 0; round < 3; ++round) {
        fromA.append(piece, static_cast<size_t>(a->read(piece, 3)));
        fromZ.append(piece, static_cast<size_t>(z->read(piece, 7)));
        fromB.append(piece, static_cast<size_t>(b->read(piece, 5)));
    }
    EXPECT_EQ(fromA, "012345678");
    EXPECT_EQ(fromB, "0123456789abcde");
    // Seeking b back to 2 leaves a at its own position 9.
    EXPECT_EQ(b->seek(2, 0), 2);
    EXPECT_EQ(readAll(*a), "9abcdef");
    EXPECT_EQ(readAll(*b), "23456789abcdef");
    EXPECT_EQ(fromZ + readAll(*z), zipped);
}

namespace {

// Directory "b" holds entries 4, 5, 6 in name order; "c" holds 3 and 7.
std::string preloadable() {
    // The root holds a, b and c. Read in walk order, the files' indices are 0, 1, 2 for a, 4, 5, 6
    // for b and 3, 7 for c.
    Tree tree;
    tree.dir("/", 3);
    tree.dir("a", 3).file("a0", 0).file("a1", 1).file("a2", 2);
    tree.dir("b", 3).file("b4", 4).file("b5", 5).dir("sub", 1).file("b6", 6);
    tree.dir("c", 2).file("c3", 3).file("c7", 7);
    std::vector<Stored> entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back({"content " + std::to_string(i)});
    return package(tree, entries);
}

} // namespace

TEST_F(PackageVolume, PreloadingNeedsOneRunOfIndices) {
    ASSERT_TRUE(mount(preloadable()));
    EXPECT_FALSE(domain.preload("/c", true)) << "entries 3 and 7 are no run";
    EXPECT_FALSE(domain.preload("/c", false)) << "nothing was preloaded";
    EXPECT_FALSE(domain.preload("/a/a0", true)) << "files cannot preload";
    // Only /b covers one run, 4 to 6, across its subdirectory.
    ASSERT_TRUE(domain.preload("/b", true));

    // From now on the entries below "/b" come from memory.
    std::remove(folder.file("data.vfs").c_str());
    // With the file removed, entries below /b read from memory while /a/a0 cannot be opened.
    EXPECT_EQ(readAll(domain, "/b/b4"), "content 4");
    EXPECT_EQ(readAll(domain, "/b/sub/b6"), "content 6");
    EXPECT_EQ(domain.openRead("/a/a0"), nullptr);
    // kept is opened from memory before the preload is dropped.
    std::unique_ptr<BasicIO> kept = domain.openRead("/b/b5");

    EXPECT_TRUE(domain.preload("/b", false));
    EXPECT_EQ(domain.openRead("/b/b4"), nullptr) << "read from the removed file again";
    domain.unmountAll();
    ASSERT_TRUE(kept);
    EXPECT_EQ(readAll(*kept), "content 5") << "an open memory stream keeps its bytes";
}

TEST_F(PackageVolume, PreloadingTheWholePackageAtMount) {
    // MountPreload loads every entry at mount, so the file is no longer needed, and the directory
    // reports different stat flags from the 0x301 seen without preload.
    ASSERT_TRUE(mount(preloadable(), MountPreload | MountReadOnly));
    std::remove(folder.file("data.vfs").c_str());
    EXPECT_EQ(readAll(domain, "/c/c7"), "content 7");
    EXPECT_EQ(readAll(domain, "/a/a0"), "content 0");
    EXPECT_EQ(domain.stat("/a", nullptr), 0x303u);
    std::vector<std::unique_ptr<BasicIO>> many;
    for (int i = 0; i <= kPakStreamSlots; ++i)
        many.push_back(domain.openRead("/a/a1"));
    EXPECT_TRUE(many.back()) << "memory streams take no slot";
}

TEST_F(PackageVolume, IndexReadsFromMemoryBytes) {
    std::string bytes = workedExample();
    SBufIO in(&bytes[0], static_cast<int32_t>(bytes.size()));
    // This volume is built with a null path; readIndex parses the index from the in-memory buffer,
    // given that buffer's total size.
    FilePakVolume volume(nullptr, 0);
    NodeRef root(volume.readIndex(in, bytes.size()));
    ASSERT_TRUE(root);
    EXPECT_TRUE(volume.ok());
    EXPECT_EQ(volume.entryCount(), 2u);
    EXPECT_EQ(volume.storedSize(1), 7u);
    // Index 2 is past the last entry, so its size is 0.
    EXPECT_EQ(volume.entrySize(2), 0u);
    SBufIO shorter(&bytes[0], static_cast<int32_t>(bytes.size()));
    // With one byte less, the closing offset of 94 lies past the stated size of 93.
    EXPECT_FALSE(NodeRef(volume.readIndex(shorter, bytes.size() - 1))) << "data past the end";
}

TEST_F(PackageVolume, PreloadingStopsAtAnotherPackageMountedInside) {
    Tree outer;
    outer.dir("/", 3).file("a0", 0).file("a1", 1).dir("sub", 2).file("s2", 2).file("s3", 3);
    Tree inner;
    inner.dir("/", 2).file("b0", 0).file("b1", 1);
    ASSERT_TRUE(mount(package(outer, {{"A0"}, {"A1"}, {"S2"}, {"S3"}})));
    // The inner package is mounted at /sub/b inside the outer one, bringing its own indices 0 and
    // 1.
    ASSERT_TRUE(domain.mount(("pzz:" + write(package(inner, {{"B0"}, {"B1"}}), "inner.vfs")).c_str(),
                             "/sub/b", 0));
    // Indices 0..3 below "/sub" would look like one run, but 0 and 1 belong
    // to the inner package.
    EXPECT_FALSE(domain.preload("/sub", true));
    // The refused preload leaves both packages readable from their files.
    EXPECT_EQ(readAll(domain, "/sub/b/b0"), "B0");
    EXPECT_EQ(readAll(domain, "/sub/s3"), "S3");
}

TEST_F(PackageVolume, PreloadingRefusesAnEntryOutsideTheRun) {
    // In name order "p" holds 4, 9, 6, 7: four entries whose first and last
    // span four indices, yet 9 lies outside 4..7.
    Tree tree;
    tree.dir("/", 3);
    tree.dir("a", 4).file("a0", 0).file("a1", 1).file("a2", 2).file("a3", 3);
    tree.dir("p", 4).file("p1", 4).file("p2", 9).file("p3", 6).file("p4", 7);
    tree.dir("q", 2).file("q5", 5).file("q8", 8);
    std::vector<Stored> entries;
    for (int i = 0; i < 10; ++i)
        entries.push_back({"content " + std::to_string(i)});
    ASSERT_TRUE(mount(package(tree, entries)));
    EXPECT_FALSE(domain.preload("/p", true));
    // p2 still reads its entry, index 9, from the file.
    EXPECT_EQ(readAll(domain, "/p/p2"), "content 9");
}

TEST_F(PackageVolume, PreloadingFollowsTheWalkOrderOfTheIndices) {
    // In name order "down" holds 1 then 0: the smallest and largest index
    // span the two entries, yet they run backwards.
    Tree tree;
    tree.dir("/", 2);
    tree.dir("down", 2).file("d0", 1).file("d1", 0);
    tree.dir("up", 2).file("u0", 2).file("u1", 3);
    // The entries in index order are "one", "zero", "two" and "three", so d0 (index 1) holds
    // "zero" and u1 (index 3) holds "three".
    ASSERT_TRUE(mount(package(tree, {{"one"}, {"zero"}, {"two"}, {"three"}})));
    EXPECT_FALSE(domain.preload("/down", true));
    EXPECT_FALSE(domain.preload("/", true)) << "1, 0, 2, 3 is no run either";
    // /up holds 2 then 3, one run in walk order.
    EXPECT_TRUE(domain.preload("/up", true));
    std::remove(folder.file("data.vfs").c_str());
    EXPECT_EQ(readAll(domain, "/up/u1"), "three");
    // With the file removed, d0 has nowhere left to be read from.
    EXPECT_EQ(readAll(domain, "/down/d0"), "<missing>") << "never preloaded";
}

TEST_F(PackageVolume, NodesHeldPastTheirVolumeAnswerNothing) {
    // before is taken first, so the final count shows that no node outlives the last NodeRef.
    const int before = liveNodeCount();
    NodeRef file;
    NodeRef directory;
    {
        // own lives only in this block, so its volume is destroyed while file and directory still
        // hold their nodes.
        Domain own;
        ASSERT_TRUE(own.mount(("pzz:" + write(workedExample())).c_str(), "/", 0));
        file.reset(own.resolve("/img/b.png"));
        directory.reset(own.resolve("/img"));
        ASSERT_TRUE(file && directory);
        ASSERT_EQ(file->size(), 7u);
    } // the domain and its volume go; the nodes stay held

    // A detached node has a null volume and answers size 0, codec 0, no stream and no preload.
    EXPECT_EQ(static_cast<FilePakNode*>(file.get())->volume(), nullptr);
    EXPECT_EQ(file->size(), 0u);
    EXPECT_EQ(file->codecWord(), 0u);
    EXPECT_EQ(file->openRead(), nullptr);
    EXPECT_FALSE(directory->setPreloaded(true));

    // The same after an unmount of a domain that lives on.
    ASSERT_TRUE(mount(workedExample()));
    NodeRef kept(domain.resolve("/a.txt"));
    domain.unmountAll();
    EXPECT_EQ(kept->openRead(), nullptr);
    EXPECT_EQ(kept->size(), 0u);

    // Releasing the three references must bring the count back to before.
    file.reset();
    directory.reset();
    kept.reset();
    EXPECT_EQ(liveNodeCount(), before);
}

TEST_F(PackageVolume, ARefusedMountLeavesNoNodeAndNoVolume) {
    // A mem volume is mounted at the root first; before counts the nodes with it alone.
    ASSERT_TRUE(domain.mount("mem:", "/", 0));
    const int before = liveNodeCount();
    ASSERT_TRUE(domain.mount(("pzz:" + write(workedExample())).c_str(), "/pack", 0));
    const int mounted = liveNodeCount();
    // /PACK differs from /pack only in case; the refused mount must add neither a volume nor any
    // node.
    EXPECT_FALSE(domain.mount(("pzz:" + folder.file("data.vfs")).c_str(), "/PACK", 0)) << "name taken";
    EXPECT_EQ(domain.volumeCount(), 2u);
    EXPECT_EQ(liveNodeCount(), mounted);
    EXPECT_EQ(readAll(domain, "/pack/a.txt"), "hello");
    domain.unmountAll();
    // unmountAll also removes the mem volume, so the count drops below before.
    EXPECT_LT(liveNodeCount(), before);
}
