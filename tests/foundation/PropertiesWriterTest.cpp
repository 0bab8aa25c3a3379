/*
 * Tests the text writer for Properties trees: how single tokens are quoted, how nodes are laid out
 * as name, type and value with indented child blocks, that written text reads back to the same
 * tree, and how saving to a file replaces it only after every byte has gone out. The helpers write
 * a tree into a growing SBufIO and read text back through readStream, so most tests compare
 * strings or dumpTree outputs. The file tests point DiskIODomain at a temporary folder in SetUp
 * and restore the previous base folder in TearDown. FullDiskDomain wraps each opened disk file so
 * that it stops taking bytes after a fixed budget.
 */
#include "foundation/Properties.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "PropertiesDump.h"
#include "foundation/DiskIODomain.h"
#include "foundation/FileSystem.h"
#include "foundation/SBufIO.h"
#include "support/TempFolder.h"

namespace {

// Writes the tree into an owned, growing SBufIO whose m_indent sets the starting indent, and
// returns the bytes as a string. A false result from write is recorded as a test failure, but the
// partial bytes are still returned.
std::string written(const Properties& tree, int32_t indent = 0)
{
    SBufIO out;
    out.m_indent = indent;
    EXPECT_TRUE(tree.write(out));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

// Parses text through readStream from an SBufIO laid over the string's own bytes and given the
// exact size, so text with embedded NUL bytes is passed whole. The const_cast is needed only
// because that constructor takes a non-const pointer.
Properties readBack(const std::string& text)
{
    Properties tree;
    SBufIO in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
    tree.readStream(in);
    return tree;
}

// Reads a file's raw bytes in binary mode. A file that cannot be opened yields an empty string.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PropertiesWriter, QuotesOnlyWhatTheReaderWouldSplit)
{
    struct Case {
        std::string text;
        std::string token;
    };
    const Case cases[] = {
        {"", ""},
        {"abc123", "abc123"},
        {"x>y", "x>y"},
        {"-1.5e3", "-1.5e3"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"hello world", "\"hello world\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"it's", "\"it's\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"$ref", "\"$ref\""},
        {"<file>", "\"<file>\""},
        {"a=b:c;d#e{f}", "\"a=b:c;d#e{f}\""},
        {std::string("nul\0byte", 8), std::string("\"nul\0byte\"", 10)},
    };
    for (const Case& c : cases) {
        SBufIO out;
        writePropertyToken(c.text, out);
        EXPECT_EQ(c.token, std::string(reinterpret_cast<const char*>(out.data()),
                                       static_cast<size_t>(out.size())))
            << c.text;
    }
}

// A node is written as 'name = type : value'. The 'name = ' part is dropped when the name is
// empty, and 'type : ' is dropped when the type is empty. A node with children adds ' {', and its
// children and closing brace are indented two spaces deeper than the node itself.
TEST(PropertiesWriter, Layout)
{
    Properties tree;
    // add returns the new child, so this chain nests x under a.
    tree.add("a", "", "1").add("x", "", "2");
    EXPECT_EQ("a = 1 {\n  x = 2\n  }\n", written(tree));

    struct Case {
        const char* name;
        const char* type;
        const char* value;
        const char* children;
        const char* text;
    };
    // A named node with an empty value keeps the space after '=', so a block after it shows as 'n
    // =  {'. A node with no name, type or value starts its brace after two spaces.
    const Case cases[] = {
        {"a", "", "", nullptr, "a = \n"},
        {"", "color", "red", nullptr, "color : red\n"},
        {"a", "t", "v", nullptr, "a = t : v\n"},
        {"", "", "", nullptr, "\n"},
        {"", "", "", "x = 1", "  {\n  x = 1\n  }\n"},
        {"", "", "v", "x = 1", "v {\n  x = 1\n  }\n"},
        {"n", "", "", "x = { y = 1 }", "n =  {\n  x =  {\n    y = 1\n    }\n  }\n"},
    };
    for (const Case& c : cases) {
        Properties one;
        // The fourth argument gives the children as text in the same syntax; nullptr adds none.
        one.add(c.name, c.type, c.value, c.children);
        EXPECT_EQ(c.text, written(one)) << c.text;
    }
}

// A parsed tree round-trips in these forms: an anonymous node with only children, a name with an
// empty value, bare words read as anonymous nodes with a value, and a single-quoted value spanning
// two lines. All come back as dumpTree shows them.
TEST(PropertiesWriter, ReadsBackWhatItWrites)
{
    Properties tree = readBack("a = 1\n = { x = 1 }\nempty = \nv1\nv2\nq = 'two\nlines'\n");
    tree.add("", "", "");  // an empty node is written as an empty line and vanishes
    std::string text = written(tree);
    EXPECT_EQ("a=1;={x=1};empty=;=v1;=v2;q=two\nlines", dumpTree(readBack(text)));
}

TEST(PropertiesWriter, LinesAcrossAndBeyondTheOutputBuffer)
{
    // Text is handed over in blocks of 16 KiB: a filler moves the lines that
    // follow across the end of the first block, byte by byte; texts longer
    // than a block, plain or quoted, follow.
    const std::string longPlain(20000, 'y');
    // Ends in a space and a quote, so the long text must be quoted and its quote escaped as \".
    const std::string longQuoted = std::string(20000, 'z') + " \"";
    // Fillers run from 16344 to 16383 bytes in steps of 3, so the first block ends at a different
    // point inside the following lines on each pass.
    for (size_t filler = 16384 - 40; filler <= 16384; filler += 3) {
        Properties tree;
        tree.add("f", "", std::string(filler, 'x').c_str());
        tree.add("name", "type", "value").add("inner", "", "a b");
        tree.add("p", "", longPlain.c_str());
        tree.add("q", "t", longQuoted.c_str());
        const std::string expected = "f = " + std::string(filler, 'x') +
                                     "\nname = type : value {\n  inner = \"a b\"\n  }\np = " + longPlain +
                                     "\nq = t : \"" + std::string(20000, 'z') + " \\\"\"\n";
        const std::string text = written(tree);
        EXPECT_EQ(expected, text) << filler;
        // Besides matching the exact text, the output must parse back to the same tree.
        EXPECT_EQ(dumpTree(tree), dumpTree(readBack(text))) << filler;
    }
}

TEST(PropertiesWriter, DeepIndentsWithPlainAndQuotedTexts)
{
    // Indents past one block of spaces, each line plain or falling back to
    // quoting after its indent was laid down.
    Properties tree;
    Properties* node = &tree;
    std::string expected;
    // Depth 14 puts the deepest line at 2*13 = 26 spaces.
    const int depth = 14;
    for (int d = 0; d < depth; ++d) {
        // Levels 1, 4, 7, 10 and 13 hold 'a b', which has to be quoted after its indent is
        // written.
        const std::string value = d % 3 == 1 ? "a b" : "v" + std::to_string(d);
        node = &node->add(("n" + std::to_string(d)).c_str(), "", value.c_str());
        expected += std::string(2 * d, ' ') + "n" + std::to_string(d) + " = " +
                    (d % 3 == 1 ? "\"a b\"" : value) + (d + 1 < depth ? " {\n" : "\n");
    }
    // Braces close innermost first. Node d's brace sits at 2*(d+1) spaces, so the first one
    // written is at 26 spaces, for node 12.
    for (int d = depth - 2; d >= 0; --d)
        expected += std::string(2 * (d + 1), ' ') + "}\n";
    EXPECT_EQ(expected, written(tree));
}

TEST(PropertiesWriter, StreamIndentAddsToTheDepth)
{
    Properties tree;
    tree.add("a", "", "1").add("x", "", "2");
    // With m_indent at 2, the child line and its brace start at four spaces instead of two, while
    // the top line stays at column 0.
    EXPECT_EQ("a = 1 {\n    x = 2\n    }\n", written(tree, 2));
}

// An external 8-byte block cannot hold the line, so write returns false and writeText returns -1.
TEST(PropertiesWriter, ReportsAStreamThatRefusesBytes)
{
    Properties tree;
    tree.setString("name", "a value long enough");
    char block[8];
    SBufIO small(block, sizeof block);
    EXPECT_FALSE(tree.write(small));
    EXPECT_EQ(-1, tree.writeText(small, 1));
}

// Random trees of every kind of text, written and read back.
class TreeGenerator {
public:
    // Seeded mt19937, so each seed rebuilds the same tree.
    explicit TreeGenerator(uint32_t seed) : m_random(seed) {}

    // Adds 0 to 5 children per node, about a third of them anonymous, and recurses while depth is
    // below 4. A child left with no name, type, value or children gets the value 'kept', since an
    // empty node would be written as an empty line and vanish.
    void fill(Properties& node, int depth)
    {
        int children = static_cast<int>(m_random() % 6);
        for (int i = 0; i < children; ++i) {
            bool anonymous = m_random() % 3 == 0;
            // No piece contains '_', so the index suffix keeps sibling names distinct.
            std::string name = anonymous ? "" : text() + "_" + std::to_string(i);
            // Appended, then named: names may hold any byte, NUL included.
            Property& c = node.add("", "", "");
            c.setName(name);
            // Type is set on half the draws and value on three in four.
            c.setType(m_random() % 2 ? text() : "");
            c.setValue(m_random() % 4 ? text() : "");
            if (depth < 4)
                fill(c, depth + 1);
            if (c.name().empty() && c.type().empty() && c.value().empty() && c.count() == 0)
                c.setValue("kept");
        }
    }

private:
    // Joins 1 to 8 pieces drawn from a set that holds each character the writer quotes or escapes,
    // control bytes, a NUL byte and non-ASCII bytes.
    std::string text()
    {
        static const std::string pieces[] = {
            "a", "Z", "7", " ", "\t", "\n", "\r", "#", ";", "{", "}", "=", ":", "$", "\"",
            "'", "\\", "<", ">", "\xC3\xB1", "-", ".", std::string(1, '\0'), "word"};
        std::string out;
        int length = 1 + static_cast<int>(m_random() % 8);
        for (int i = 0; i < length; ++i)
            out += pieces[m_random() % (sizeof pieces / sizeof pieces[0])];
        return out;
    }

    std::mt19937 m_random;
};

// For each of 40 seeds, the tree must survive a round trip, and the re-read tree must write the
// same text byte for byte. The ASSERT stops at the first differing seed and prints it with its
// text.
TEST(PropertiesWriter, RandomTreesRoundTrip)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        TreeGenerator generator(seed);
        Properties tree;
        generator.fill(tree, 0);
        std::string text = written(tree);
        Properties back = readBack(text);
        ASSERT_EQ(dumpTree(tree), dumpTree(back)) << "seed " << seed << "\n" << text;
        EXPECT_EQ(text, written(back));
    }
}

// A disk domain whose files stop taking bytes after a given count, as a
// full disk does.
class FullDiskDomain : public DiskIODomain {
public:
    explicit FullDiskDomain(int64_t room) : m_room(room) {}

    // Opens the real file, then wraps it in a LimitedIO. Each opened file gets its own full budget
    // of m_room bytes.
    std::unique_ptr<BasicIO> openWrite(const char* path) override
    {
        std::unique_ptr<BasicIO> inner = DiskIODomain::openWrite(path);
        if (!inner)
            return nullptr;
        return std::make_unique<LimitedIO>(std::move(inner), m_room);
    }

private:
    class LimitedIO : public BasicIO {
    public:
        LimitedIO(std::unique_ptr<BasicIO> inner, int64_t room)
            : m_inner(std::move(inner)), m_room(room)
        {
        }
        // Reads yield nothing; only writing is exercised.
        int32_t read(void*, int32_t) override { return 0; }
        // Passes on at most the remaining room. With 1000 bytes left, a 1500-byte write passes
        // 1000 and returns 1000, and every later write returns 0.
        int32_t write(const void* data, int32_t n) override
        {
            int32_t take = static_cast<int32_t>(std::min<int64_t>(n, m_room));
            m_room -= take;
            return take > 0 ? m_inner->write(data, take) : 0;
        }

    private:
        std::unique_ptr<BasicIO> m_inner;
        int64_t m_room;
    };

    int64_t m_room;
};

// m_big's 300 keys write about 3680 bytes (10 lines of 9 bytes, 90 of 11, 200 of 13), well past a
// 1000-byte budget.
class PropertiesSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The base folder is set through a static call, so the old one is kept for TearDown to
        // restore.
        m_base = DiskIODomain::baseFolder();
        DiskIODomain::setBaseFolder(m_folder.path().c_str());
        for (int i = 0; i < 300; ++i)
            m_big.setInt(("key" + std::to_string(i)).c_str(), i);
    }
    void TearDown() override { DiskIODomain::setBaseFolder(m_base.c_str()); }

    TempFolder m_folder;
    Properties m_big;

private:
    std::string m_base;
};

TEST_F(PropertiesSave, ReplacesTheFileWhole)
{
    std::ofstream(m_folder.file("profile.prop")) << "old = 1\n";
    ASSERT_TRUE(m_big.writeFile("profile.prop", diskIODomain()));
    EXPECT_EQ(written(m_big), fileText(m_folder.file("profile.prop")));
    EXPECT_FALSE(isRegularFile(m_folder.file("profile.prop.tmp").c_str()));
    std::unique_ptr<Properties> back = Properties::fromFile("profile.prop", diskIODomain());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(299, back->getInt("key299", -1));
}

// With 1000 bytes of room the save fails partway, yet the old content is intact and the temporary
// file is gone. Saves to a missing folder, an empty name or a null name fail as well.
TEST_F(PropertiesSave, AFailureHalfWayKeepsTheOldFile)
{
    std::ofstream(m_folder.file("profile.prop")) << "old = 1\n";
    FullDiskDomain full(1000);
    EXPECT_FALSE(m_big.writeFile("profile.prop", &full));
    EXPECT_EQ("old = 1\n", fileText(m_folder.file("profile.prop")));
    EXPECT_FALSE(isRegularFile(m_folder.file("profile.prop.tmp").c_str()));

    EXPECT_FALSE(m_big.writeFile("no/such/folder/profile.prop", diskIODomain()));
    EXPECT_FALSE(m_big.writeFile("", diskIODomain()));
    EXPECT_FALSE(m_big.writeFile(nullptr, diskIODomain()));
}

// With the folder at mode 0555 no new file can be created in it, so the save fails. The mode is
// restored to 0755 before the old content is checked.
TEST_F(PropertiesSave, AReadOnlyFolderKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "write permission is not enforced for root";
    std::ofstream(m_folder.file("profile.prop")) << "old = 1\n";
    ::chmod(m_folder.path().c_str(), 0555);
    EXPECT_FALSE(m_big.writeFile("profile.prop", diskIODomain()));
    ::chmod(m_folder.path().c_str(), 0755);
    EXPECT_EQ("old = 1\n", fileText(m_folder.file("profile.prop")));
}

}  // namespace
