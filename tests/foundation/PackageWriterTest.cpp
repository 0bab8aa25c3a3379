/*
 * Tests PackageWriter by packing byte strings and disk folders, writing the result to a buffer, a
 * sink or a file, and reading it back by mounting it or by parsing its index with FilePakVolume.
 * The checks confirm that contents come back byte for byte and that entry indices follow
 * case-insensitive name order. They also cover which input the writer refuses, how its error text
 * shows names, and when an entry is stored without its codec.
 */
#include "foundation/BasicIO.h"
#include "foundation/PackageWriter.h"
#include "foundation/SBufIO.h"
#include "foundation/VFS.h"
#include "foundation/VFSPackage.h"
#include "foundation/ZipCodecs.h"
#include "support/TempFolder.h"
#include "support/VfsSupport.h"
#include "PieceSink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace VFS;

namespace {

// Bytes of every size class: empty, tiny, a few zlib buffers, random-ish.
std::string content(size_t n, uint32_t seed) {
    // The output depends only on the seed. Every seventh byte, starting at 0, takes the high byte
    // of a linear congruential state; the rest are letters that change every 13 bytes, so i = 1 to
    // 6 are 'a' and i = 13 is 'b'.
    std::string out(n, '\0');
    uint32_t state = seed;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        out[i] = static_cast<char>(i % 7 == 0 ? state >> 24 : 'a' + (i / 13) % 26);
    }
    return out;
}

class PackageWriting : public VfsTest {
protected:
    // A disk folder of files (by '/'-path) and empty folders.
    void makeTree(const std::map<std::string, std::string>& files, const std::vector<std::string>& folders) {
        // mkdir creates no parents, so folders must be listed parent first; they are made before
        // any file is written into them.
        for (const std::string& f : folders)
            ::mkdir((source + "/" + f).c_str(), 0755);
        for (const auto& file : files)
            std::ofstream(source + "/" + file.first, std::ios::binary) << file.second;
    }

    TempFolder folder;
    // folder is declared first, so it already exists when source takes its path.
    std::string source = folder.path();
};

} // namespace

TEST_F(PackageWriting, PackedFolderMountsAndReadsBackByteIdentical) {
    // Packing a subfolder keeps out.vfs, which is written into folder, out of the packed files.
    source = folder.file("src");
    ::mkdir(source.c_str(), 0755);
    const std::map<std::string, std::string> files = {
        {"empty.txt", ""},
        {"Readme", "read me"},
        {"img/big.bin", content(300000, 1)},
        {"img/Alpha.png", content(40000, 2)},
        {"img/deep/er/leaf", content(32768, 3)},
        {"snd/b.wav", content(65536 + 17, 4)},
    };
    makeTree(files, {"img", "img/deep", "img/deep/er", "snd", "void"});

    // Each pass packs with 'z' and then with no codec, mounting and unmounting in turn.
    for (CodecWord codec : {CodecWord('z'), CodecWord(0)}) {
        SCOPED_TRACE(codec);
        PackageWriter writer;
        ASSERT_TRUE(writer.addFolder(source, "", codec)) << writer.error();
        // fileCount counts the six files only, not the folders.
        EXPECT_EQ(writer.fileCount(), files.size());
        const std::string package = folder.file("out.vfs");
        ASSERT_TRUE(writer.writeFile(package)) << writer.error();
        ASSERT_TRUE(domain.mount(("pzz:" + package).c_str(), "/", 0));

        std::vector<std::string> listed;
        domain.list("/", "*", listed, true, true);
        EXPECT_EQ(listed.size(), files.size());
        for (const auto& file : files) {
            EXPECT_EQ(readAll(domain, "/" + file.first), file.second) << file.first;
            NodeRef node(domain.resolve(file.first.c_str()));
            ASSERT_TRUE(node);
            // What zlib cannot make smaller (the empty and tiny files) is
            // stored as it is.
            EXPECT_EQ(node->codecWord(), file.second.size() > 100 ? codec : 0) << file.first;
            EXPECT_EQ(node->size(), file.second.size());
        }
        EXPECT_EQ(domain.stat("/void", nullptr), 0x301u) << "empty folders are kept";

        // Entry indices follow the walk that preloading takes, so every
        // folder that holds files preloads.
        for (const char* dir : {"/", "/img", "/img/deep", "/snd"})
            EXPECT_TRUE(domain.preload(dir, true)) << dir;
        // big.bin still reads whole after its folders were preloaded.
        EXPECT_EQ(readAll(domain, "/img/big.bin"), files.at("img/big.bin"));
        domain.unmountAll();
    }
}

TEST_F(PackageWriting, IndicesFollowTheCaseInsensitiveNameOrder) {
    PackageWriter writer;
    for (const char* path : {"b", "C/x", "a", "B2", "C/A"})
        ASSERT_TRUE(writer.addBytes(path, path, 0)) << writer.error();
    SBufIO out;
    ASSERT_TRUE(writer.write(out));
    std::string bytes(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
    SBufIO in(&bytes[0], static_cast<int32_t>(bytes.size()));
    FilePakVolume volume(nullptr, 0);
    // resolveFrom with an empty path gives the root of the parsed index.
    NodeRef root(Domain::resolveFrom(NodeRef(volume.readIndex(in, bytes.size())).get(), ""));
    ASSERT_TRUE(root);
    // The order ignores case: a, b, B2, then C/A before C/x. Resolving "c/x" also checks that
    // lookup ignores case.
    const std::pair<const char*, uint32_t> expected[] = {{"a", 0}, {"b", 1}, {"B2", 2}, {"C/A", 3}, {"c/x", 4}};
    for (const auto& e : expected) {
        NodeRef node(Domain::resolveFrom(root.get(), e.first));
        ASSERT_TRUE(node) << e.first;
        EXPECT_EQ(static_cast<FilePakNode*>(node.get())->index(), e.second) << e.first;
    }
}

TEST_F(PackageWriting, AStreamThatTakesFewBytesPerCallGetsTheSameBytes) {
    PackageWriter writer;
    ASSERT_TRUE(writer.addBytes("small", "tiny", 0));
    ASSERT_TRUE(writer.addBytes("big/stored", content(70000, 5), 0));
    ASSERT_TRUE(writer.addBytes("big/zipped", content(70000, 6), 'z'));
    SBufIO whole;
    ASSERT_TRUE(writer.write(whole)) << writer.error();
    // The same writer writes a second time, into a PieceSink(7), and must give exactly the bytes
    // it gave the SBufIO.
    PieceSink pieces(7);
    ASSERT_TRUE(writer.write(pieces)) << writer.error();
    ASSERT_EQ(pieces.size(), whole.size());
    EXPECT_EQ(0, std::memcmp(pieces.data(), whole.data(), static_cast<size_t>(whole.size())));
}

TEST_F(PackageWriting, RefusedContent) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, CodecWord>> paths;
    };
    const Case cases[] = {
        {"names differing only in case", {{"dir/Name", 0}, {"DIR/name", 0}}},
        {"the same path twice", {{"a/b", 0}, {"a/b", 'z'}}},
        {"a file used as a folder", {{"a", 0}, {"a/b", 0}}},
        {"a dot-dot name", {{"a/../b", 0}}},
        {"a backslash", {{"a\\b", 0}}},
        {"a name longer than 512 bytes", {{std::string(513, 'n'), 0}}},
        {"no name", {{"//", 0}}},
        {"an unregistered codec", {{"a", 'q'}}},
        {"too deep", {{[] {
                           std::string p;
                           // The path nests kPakMaxDepth + 1 directories above the file.
                           for (int i = 0; i <= kPakMaxDepth; ++i)
                               p += "d/";
                           return p + "f";
                       }(),
                       0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageWriter writer;
        bool ok = true;
        // The && stops at the first refused path; every case needs some addBytes call to fail and
        // leave an error text.
        for (const auto& p : c.paths)
            ok = ok && writer.addBytes(p.first, "x", p.second);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(writer.error().empty());
    }
    PackageWriter empty;
    SBufIO out;
    EXPECT_FALSE(empty.write(out)) << "the reader refuses a package without files";
    EXPECT_FALSE(empty.writeFile(folder.file("none.vfs")));
    struct stat info;
    // The refused writeFile leaves neither the package nor a file named with .tmp appended.
    EXPECT_NE(::stat(folder.file("none.vfs").c_str(), &info), 0);
    EXPECT_NE(::stat(folder.file("none.vfs.tmp").c_str(), &info), 0);
}

TEST_F(PackageWriting, ANameFromTheFolderIsSaidWithItsControlCharactersEscaped) {
    // Set by a terminal's escapes: its title, then its colour.
    const std::string escapes = "\033]2;TITLE\007\033[31m";
    // Each control character appears as \x and two hex digits, and the backslash in the refused
    // name is doubled.
    const std::string printed = "\\x1B]2;TITLE\\x07\\x1B[31m";
    const struct {
        const char* name;
        std::string entry;
        bool link;
        std::string said;
    } cases[] = {
        {"a file of a refused name", escapes + "a\\b", false, "refused name '" + printed + "a\\\\b'"},
        {"a link to nothing", escapes + "gone", true, "cannot read '" + source + "/" + printed + "gone'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each entry is created directly in source, which here is the temporary folder itself.
        const std::string entry = source + "/" + c.entry;
        if (c.link)
            ASSERT_EQ(::symlink((source + "/nowhere").c_str(), entry.c_str()), 0);
        else
            std::ofstream(entry) << "x";
        PackageWriter writer;
        EXPECT_FALSE(writer.addFolder(source, "", 0));
        EXPECT_NE(writer.error().find(c.said), std::string::npos) << writer.error();
        // No raw escape or bell byte may reach the error text.
        EXPECT_EQ(writer.error().find_first_of("\033\007"), std::string::npos) << writer.error();
        // Removing the entry keeps it out of the next case's folder walk.
        ASSERT_EQ(::unlink(entry.c_str()), 0);
    }
}

TEST_F(PackageWriting, EntriesThatCompressionDoesNotShrinkAreStoredRaw) {
    std::string noise(5000, '\0');
    uint32_t state = 7;
    // Only the generator's high bytes are used, so these 5000 bytes are expected to be stored raw
    // despite 'z'.
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    const std::string text = content(50000, 3);
    PackageWriter writer;
    ASSERT_TRUE(writer.addBytes("noise", noise, 'z'));
    ASSERT_TRUE(writer.addBytes("text", text, 'z'));
    // Two codecs share one word, 'z' in the low byte and 'r' in the next; a single byte still
    // comes out stored.
    ASSERT_TRUE(writer.addBytes("tiny", "x", 'z' | ('r' << 8)));
    ASSERT_TRUE(writer.addBytes("none", "", 'z'));
    ASSERT_TRUE(writer.writeFile(folder.file("p.vfs")));

    FilePakVolume volume(nullptr, 0);
    NodeRef root(volume.open(folder.file("p.vfs").c_str()));
    ASSERT_TRUE(root);
    struct Expected {
        const char* path;
        CodecWord codec;
        size_t stored;
    };
    // Entries list in name order: noise, none, text, tiny. Raw entries store their plain size,
    // while text must end up smaller than its plain size.
    const Expected expected[] = {{"noise", 0, noise.size()}, {"none", 0, 0}, {"text", 'z', 0}, {"tiny", 0, 1}};
    const std::vector<PackageEntryInfo> entries = listPackageEntries(root.get());
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(entries[i].path, expected[i].path);
        EXPECT_EQ(entries[i].codec, expected[i].codec);
        if (expected[i].codec == 0) {
            EXPECT_EQ(entries[i].stored, expected[i].stored);
        } else {
            EXPECT_LT(entries[i].stored, entries[i].size);
        }
    }
    ASSERT_TRUE(domain.mount(("pzz:" + folder.file("p.vfs")).c_str(), "/", 0));
    EXPECT_EQ(readAll(domain, "/noise"), noise);
    EXPECT_EQ(readAll(domain, "/text"), text);
    EXPECT_EQ(readAll(domain, "/tiny"), "x");
}

TEST_F(PackageWriting, ListingShowsEveryEntryOfTheIndexDotNamesIncluded) {
    PackageWriter writer;
    for (const char* path : {".hidden", "dir/.dot/inner", "dir/b", "a"})
        ASSERT_TRUE(writer.addBytes(path, path, 0)) << writer.error();
    ASSERT_TRUE(writer.writeFile(folder.file("dots.vfs")));
    FilePakVolume volume(nullptr, MountReadOnly);
    NodeRef root(volume.open(folder.file("dots.vfs").c_str()));
    ASSERT_TRUE(root);
    std::vector<std::string> listed;
    for (const PackageEntryInfo& entry : listPackageEntries(root.get()))
        listed.push_back(std::to_string(entry.index) + " " + entry.path + " " + std::to_string(entry.size));
    // Each entry's content is its own path, so sizes are path lengths, such as 14 for
    // dir/.dot/inner; .hidden sorts before a.
    EXPECT_EQ(listed, (std::vector<std::string>{"0 .hidden 7", "1 a 1",
                                                "2 dir/.dot/inner 14", "3 dir/b 5"}));
}

TEST_F(PackageWriting, SeveralCodecsInOneWordReadBack) {
    const std::string plain = content(100000, 9);
    PackageWriter writer;
    // The word 'z' | ('r' << 8) carries two codecs, and reading must undo both to give the plain
    // bytes.
    ASSERT_TRUE(writer.addBytes("twice", plain, 'z' | ('r' << 8)));
    ASSERT_TRUE(writer.writeFile(folder.file("two.vfs")));
    ASSERT_TRUE(domain.mount(("pzz:" + folder.file("two.vfs")).c_str(), "/", 0));
    EXPECT_EQ(readAll(domain, "/twice"), plain);
}
