#include "foundation/PropertiesParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "PropertiesDump.h"
#include "foundation/FileDiskIO.h"
#include "foundation/IODomain.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesScan.h"
#include "foundation/SBufIO.h"

namespace {

// Files held in memory, read-only.
class MapDomain : public IODomain {
public:
    std::map<std::string, std::string> files;
    int opened = 0;
    // Each file opened as a copy of its own, freed with its stream.
    bool copies = false;

    std::unique_ptr<BasicIO> openRead(const char* path) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        ++opened;
        const int32_t size = static_cast<int32_t>(it->second.size());
        if (copies) {
            auto copy = std::make_unique<SBufIO>();
            copy->write(it->second.data(), size);
            copy->seek(0, 0);
            return copy;
        }
        return std::make_unique<SBufIO>(const_cast<char*>(it->second.data()), size);
    }
    std::unique_ptr<BasicIO> openWrite(const char*) override { return nullptr; }
    bool remove(const char*) override { return false; }
    bool makeDirectory(const char*) override { return false; }
    bool exists(const char* path, uint32_t) override { return files.count(path) != 0; }
    uint32_t fileSize(const char*) override { return 0; }
    uint32_t stat(const char*, uint32_t*) override { return 0; }
    int32_t list(const char*, const char*, std::vector<std::string>&, bool, bool) override
    {
        return 0;
    }
    bool mount(const char*, const char*, uint32_t) override { return false; }
    bool preload(const char*, bool) override { return false; }
    const char* fullPath(const char* path) override { return path; }
};

// A stream that cannot tell or seek: the parser reads it a byte at a time.
struct Pipe : BasicIO {
    std::string data;
    size_t at = 0;
    int32_t read(void* buffer, int32_t n) override
    {
        size_t take = std::min(static_cast<size_t>(n), data.size() - at);
        std::memcpy(buffer, data.data() + at, take);
        at += take;
        return static_cast<int32_t>(take);
    }
    int32_t write(const void*, int32_t) override { return 0; }
};

struct Outcome {
    bool ok;
    std::string tree;
    int32_t code;
    int32_t line;
    size_t warnings;
};

Outcome parseText(const std::string& text, IODomain* domain = nullptr, bool untrusted = false)
{
    SBufIO stream(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
    PropertiesParser parser(stream, domain);
    parser.setThrowOnError(false);
    if (untrusted)
        parser.setUntrusted();
    Properties tree;
    bool ok = parser.parse(tree);
    return {ok, dumpTree(tree), parser.errorCode(), parser.line(), parser.warnings().size()};
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(PropertiesParser, TextsAndTheTreesTheyGive)
{
    struct Case {
        const char* text;
        const char* tree;
    };
    const Case cases[] = {
        {"a = 1; b = 2", "a=1;b=2"},
        {"a = 1 # note\nb = 2", "a=1;b=2"},
        {"a = 1\r\nb = 2\r\n", "a=1;b=2"},
        {"name = hello world", "name=world"},
        {"name = \"hello world\"", "name=hello world"},
        {"name = 'say \"hi\"; # not a comment'", "name=say \"hi\"; # not a comment"},
        {"q = \"a\\\"b\"", "q=a\"b"},
        {"q = \"a\\nb\"", "q=anb"},
        {"q = 'a\\\\b'", "q=a\\b"},
        {"q = \"\"", "q="},
        {"q = 'two\nlines'", "q=two\nlines"},
        {"x = a\\b", "x=\\b"},  // a backslash ends a word and starts the next
        {"a=x>y", "a=x>y"},
        {"color : red", "=color:red"},
        {"name { x = 1 }", "=name{x=1}"},
        {"{ x = 1 }", "={x=1}"},
        {" = { x = 1 }", "={x=1}"},
        {"a = 1\na = int :", "a=int:1"},
        {"a : int", "=a:int"},  // the word before ':' is the type
        {"a = 1\na = { y = 2 }", "a=1{y=2}"},
        {"a = 1 {} b = 2", "a=1;b=2"},
        {"a = 1 { b = 2 } c", "a=1{b=2};=c"},
        {"v1\nv2\nv1", "=v1;=v2;=v1"},
        {"base = 1 { x = 2 }\ncopy = $base 5", "base=1{x=2};copy=5{x=2}"},
        {"t = color : red { z = 1 }\nu = $t", "t=color:red{z=1};u=color:red{z=1}"},
        {"a = 1\n$a", "a=1;=1"},
        // A reference into the node that holds it copies the node as it was,
        // the blocks still open inside it included.
        {"a = 1 { b = $a }", "a=1{b=1{b=}}"},
        {"a = 1 { b { c = 2 } d = $a }", "a=1{=b{c=2};d=1{=b{c=2};d=}}"},
        {"a = 1 { b { c = $a } }", "a=1{=b{c=1{=b{c=}}}}"},
        {"a = 1 { x = 1 }\na = { y = $a }", "a=1{x=1;y=1{x=1;y=}}"},
        {"a = 1 { p = { q = 1 } p = { r = $a } }", "a=1{p={q=1;r=1{p={q=1;r=}}}}"},
        {"a = 1 { x = 2 }\na = $a", "a=1{x=2}"},
        // A top-level '}' ends the text.
        {"a = 1 }\nb = 2", "a=1"},
        // The end of the input ends a quoted text.
        {"a = \"open", "a=open"},
        {"a = \"open\\", "a=open"},
        {"", ""},
        {"  \t\n# only a comment\n;;\n", ""},
        {"# no line feed", ""},
        // Names in a block are told apart by keys of their length and some
        // of their bytes: names that share those but differ elsewhere stay
        // apart.
        {"r = 0 { a = 1; b = 2; a = 3 }", "r=0{a=3;b=2}"},
        {"r = 0 { item1 = 1; item2 = 2; item1 = int : }", "r=0{item1=int:1;item2=2}"},
        {"r = 0 { abcdefg = 1; abcdefh = 2; abcdefg = 3 }", "r=0{abcdefg=3;abcdefh=2}"},
        {"r = 0 { abcXdefgh = 1; abcYdefgh = 2 }", "r=0{abcXdefgh=1;abcYdefgh=2}"},
        {"r = 0 { abcXdefgh = 1; abcYdefgh = 2; abcXdefgh = 3 }", "r=0{abcXdefgh=3;abcYdefgh=2}"},
        {"r = 0 { abcXefgh = 1; abcYefgh = 2 }", "r=0{abcXefgh=1;abcYefgh=2}"},
        {"r = 0 { 'ab' = 1; \"ab\" = 2 }", "r=0{ab=2}"},
        {"r = 0 { x = { y = 1 } x = { z = 2 } }", "r=0{x={y=1;z=2}}"},
        {"r = 0 { v1; v1 }", "r=0{=v1;=v1}"},
        // Merged at the top level, then copied.
        {"b = 1 { x = 1 }\nb = int : { x = 2; y = 3 }\nc = $b", "b=int:1{x=2;y=3};c=int:1{x=2;y=3}"},
        // Copied into a block, then merged there by a later statement.
        {"b = 1 { x = 1 }\nr = { c = $b; c = 2 { x = 3; z = 4 } }", "b=1{x=1};r={c=2{x=3;z=4}}"},
        // A block closed and opened again at another depth keeps its own
        // children apart from the first one's.
        {"p = { a = 1 }\nq = { p = { a = 2 } }\np = { a = 3; b = 4 }\nq = { p = { b = 5 } }",
         "p={a=3;b=4};q={p={a=2;b=5}}"},
        // A reopened block's own children and those it gathers anew.
        {"r = { a = 1; b = 2 }\nr = { c = 3; b = 4; c = 5; a = $r }", "r={a={a=1;b=4;c=5};b=4;c=5}"},
    };
    for (const Case& c : cases) {
        Outcome o = parseText(c.text);
        EXPECT_TRUE(o.ok) << c.text;
        EXPECT_EQ(c.tree, o.tree) << c.text;
    }
}

TEST(PropertiesParser, TextsAcrossTheReadAheadBlockKeepEveryByte)
{
    // A comment shifts the statements so that the end of the 16 KiB block
    // read ahead falls at each byte of them in turn: texts already read must
    // survive the block being refilled, and lines still count once.
    // The next block is filled whole, so that stale bytes would show.
    const std::string statements = "alpha = beta : gamma { delta = 'eps ilon' }\nz = $alpha omega\n";
    const std::string after = "#" + std::string(20000, 'y') + "\nq = = 1";
    for (size_t shift = 16384 - statements.size() - 4; shift <= 16384; ++shift) {
        const std::string text = "#" + std::string(shift - 2, 'x') + "\n" + statements + after;
        Outcome o = parseText(text);
        EXPECT_EQ(PropertiesParser::ERROR_UNEXPECTED_EQUALS, o.code) << shift;
        EXPECT_EQ(5, o.line) << shift;
        EXPECT_EQ("alpha=beta:gamma{delta=eps ilon};z=beta:omega{delta=eps ilon}", o.tree) << shift;
    }
}

TEST(PropertiesParser, ChildrenGatheredAcrossTheReadAheadBlockKeepTheirTexts)
{
    // Children of an open block keep their texts until it closes: the end
    // of the 16 KiB block read ahead falls at each byte of them in turn, and
    // a pipe read a byte at a time keeps none in place. Repeated names update
    // children kept earlier, one turns into a block, and a reference copies
    // them while they are still gathered; names and values around the
    // lengths that are copied and compared in one piece (7, 8, 15, 16). A
    // long comment before the block closes fills the next block whole, so
    // that stale bytes would show.
    const std::string statements =
        "r = 0 {\n"
        " s = 1 {\n"
        "  abcdefg = v1\n"
        "  abcdefgh = 'quoted value'\n"
        "  n123456789abcdef = 0123456789abcdefXYZ\n"
        "  long = 0123456789abcde\n"
        "  abcdefg = int :\n"
        "  abcdefgh = { x = 1 }\n"
        "  n123456789abcdef = 0123456789abcdefXYZ2\n"
        "  c = $r\n"
        "  #" + std::string(20000, 'y') + "\n"
        " }\n"
        " t = 2\n"
        "}\n";
    const std::string s = "abcdefg=int:v1;abcdefgh=quoted value{x=1};n123456789abcdef=0123456789abcdefXYZ2;"
                          "long=0123456789abcde;c=";
    const std::string expected = "r=0{s=1{" + s + "0{s=1{" + s + "}}};t=2}";
    const size_t gathered = statements.find('#');
    for (size_t shift = 16384 - gathered - 4; shift <= 16384; ++shift) {
        const std::string text = "#" + std::string(shift - 2, 'x') + "\n" + statements;
        Outcome o = parseText(text);
        EXPECT_TRUE(o.ok) << shift;
        EXPECT_EQ(expected, o.tree) << shift;
    }
    Pipe pipe;
    pipe.data = statements;
    Properties fromPipe;
    EXPECT_TRUE(fromPipe.readStream(pipe));
    EXPECT_EQ(expected, dumpTree(fromPipe));
}

TEST(PropertiesParser, WordsAndBlanksOfEveryLengthAroundTheEightByteScans)
{
    // Words and runs of spaces and tabs are scanned eight bytes at a time:
    // every length up to past two steps, each word ended by every kind of
    // byte that ends one.
    for (size_t length = 1; length <= 18; ++length) {
        std::string word;
        for (size_t i = 0; i < length; ++i)
            word += static_cast<char>('a' + i);
        std::string blanks;
        for (size_t i = 0; i < length; ++i)
            blanks += i % 3 == 1 ? '\t' : ' ';
        const std::string expected = word + "=" + word + ":" + word + "{x=1};=" + word;
        const std::string texts[] = {
            blanks + word + blanks + "=" + blanks + word + blanks + ":" + blanks + word + blanks + "{" + blanks +
                "x=1" + blanks + "}" + blanks + "\n" + blanks + word + blanks,
            word + "=" + word + ":" + word + "{x=1;}\r\n" + word + "#" + blanks,
            word + "=" + word + ":" + word + "{x=1}\n" + word + "\n",
        };
        for (const std::string& text : texts) {
            Outcome o = parseText(text);
            EXPECT_TRUE(o.ok) << text;
            EXPECT_EQ(expected, o.tree) << text;
        }
    }
}

// Parses text from memory, read ahead in blocks, and through a stream read a
// byte at a time, which has no line in its block: both give the same tree,
// error, line, warnings and bytes left.
void expectReadAsByteWise(const std::string& text, const std::string& where)
{
    MapDomain noFiles;
    Pipe pipe;
    pipe.data = text;
    PropertiesParser byteWise(pipe, &noFiles);
    byteWise.setThrowOnError(false);
    Properties expected;
    const bool expectedOk = byteWise.parse(expected);

    SBufIO stream(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
    PropertiesParser blockWise(stream, &noFiles);
    blockWise.setThrowOnError(false);
    Properties tree;
    EXPECT_EQ(expectedOk, blockWise.parse(tree)) << where;
    EXPECT_EQ(dumpTree(expected), dumpTree(tree)) << where;
    EXPECT_EQ(byteWise.errorCode(), blockWise.errorCode()) << where;
    EXPECT_EQ(byteWise.line(), blockWise.line()) << where;
    EXPECT_EQ(byteWise.warnings(), blockWise.warnings()) << where;
    EXPECT_EQ(static_cast<int64_t>(pipe.at), stream.tell()) << where;
}

TEST(PropertiesParser, LinesReadWholeFromTheBlockAheadReadAsTokenByToken)
{
    // Ordinary lines with 64 bytes of block from their start are read in one
    // step, anything else token by token. Each line below, at several
    // indents and as near the end of the block as every length of what
    // follows puts it.
    const std::string lines[] = {
        "a = b : c", "name = type : value {", "a = b", "a = b {", "a : b", "a : b {", "a", "a {", "}", "",
        "a=b:c{", "a \t= \tb\t : c \t", "a = b c", "a = b = c", "a : b : c", "a : b = c", "= b", ": c",
        "a =", "a = b :", "{", "a = b {}", "a = \"q r\"", "a = 'q' {", "a = $r", "$r", "a # c", "a; b = c",
        "a = b\r", "a = b {\r", "}\r", "\r", "a = b \r", "a\\b = c", "a = <x>", "h\xc3\xa9llo = w\xc3\xb6rld", std::string("a = b\0c", 7), "a!b = c%d : e&f", "a = b\x01" "c {",
        "abcdefghijklmnop = abcdefghijklmnopq : abcdefghijklmnopqr",
        std::string(40, 'n') + " = " + std::string(20, 'v'),
    };
    const size_t indents[] = {0, 2, 15, 16, 17, 47, 60, 63, 64};
    for (const std::string& line : lines) {
        for (size_t indent : indents) {
            const std::string head = "r = 0 {\n" + std::string(indent, ' ');
            const std::string body = line + "\nz = 1\n}\n";
            // What follows the line's start: around the 64 bytes, and plenty.
            const size_t least = indent + body.size() + 5;
            for (size_t after = 56; after <= 73; ++after) {
                if (after < least && after != 73)
                    continue;
                const size_t tail = after == 73 ? 200 : after - least;
                const std::string text = head + body + std::string(tail, '#') + "}rest";
                expectReadAsByteWise(text, "line '" + line + "', indent " + std::to_string(indent) + ", tail " +
                                               std::to_string(tail));
            }
        }
    }
}

TEST(PropertiesParser, TextsOfManyBlocksReadAsByteWise)
{
    // Lines of every kind in a text of several blocks read ahead, the last
    // one short: what is known of each block's bytes must be its own.
    const char* const kinds[] = {
        "n = t : v", "name = value {", "}", "", "# a comment that runs on for a while", "q = 'quoted text'",
        "v", "a = b c", "w : x {", "long_name_of_a_node = 1234567890 : also_long_value",
    };
    uint32_t seed = 7;
    std::string text;
    int open = 0;
    while (text.size() < 3 * 16384 + 300) {
        seed = seed * 1103515245u + 12345u;
        const char* kind = kinds[(seed >> 8) % (sizeof kinds / sizeof kinds[0])];
        if (*kind == '}' && open == 0)
            continue;
        open += std::strchr(kind, '{') ? 1 : *kind == '}' ? -1 : 0;
        text += std::string((seed >> 20) % 24, (seed >> 16) % 5 == 0 ? '\t' : ' ') + kind + "\n";
    }
    for (size_t cut : {text.size(), text.size() - 97, text.size() - 250})
        expectReadAsByteWise(text.substr(0, cut), "cut at " + std::to_string(cut));
    // An error in the first and in a middle block, which a memory stream
    // gives in place: the bytes after it are left unread all the same.
    const size_t middle = text.find('\n', 20000) + 1;
    for (size_t at : {size_t{0}, middle})
        expectReadAsByteWise(text.substr(0, at) + "q = = 1\n" + text.substr(at), "error at " + std::to_string(at));

    // A short last block whose line runs on past its last whole 64 bytes,
    // where the block before had a line feed and no '#'.
    std::string lines;
    while (lines.size() < 16384)
        lines += std::string(15, 'x') + "\n";
    lines += "#" + std::string(28, 'c') + "\n";
    lines += "n = " + std::string(36, 'v') + "#" + std::string(8, 'c') + "\n";
    lines += "#" + std::string(18, 'c') + "\n";
    expectReadAsByteWise(lines, "short last block");
}

TEST(PropertiesScan, SixteenByteMasksHoldEveryWordEndAndBlank)
{
    // Every byte value at every place among the sixteen, amid word bytes.
    for (int byte = 0; byte < 256; ++byte) {
        for (unsigned at = 0; at < 16; ++at) {
            char bytes[16];
            std::memset(bytes, 'w', sizeof bytes);
            bytes[at] = static_cast<char>(byte);
            const uint32_t bit = 1u << at;
            // The ends, and the other bytes below '(' as candidates.
            const uint32_t end = kPropertiesWordEnds.is[byte] || byte < '(' ? bit : 0;
            const uint32_t blank = byte == ' ' || byte == '\t' ? bit : 0;
            EXPECT_EQ(end, propertiesWordEndCandidates16(bytes)) << byte << " at " << at;
            EXPECT_EQ(blank, propertiesBlankMask16(bytes)) << byte << " at " << at;
        }
    }
}

TEST(PropertiesParser, ErrorsWithTheirLines)
{
    struct Case {
        const char* text;
        int32_t code;
        int32_t line;
        const char* treeBefore;  // what was parsed before the error
    };
    const Case cases[] = {
        {"# comment\nx = 1\na = b = c", 1, 3, "x=1"},
        {"a = b = c", 1, 1, ""},
        {"a : b = c", 1, 1, ""},
        {"a : b : c", 2, 1, ""},
        {"base = 1\ntype : $base", 3, 2, "base=1"},
        {"base = 1\nx = 1 $base", 3, 2, "base=1"},
        {"a = $", 4, 1, ""},
        {"a = $ = b", 4, 1, ""},
        {"a = { b = 1 }\nc = $b", 5, 2, "a={b=1}"},
        {"c = $later\nlater = 1", 5, 2, ""},
        {"a = $missing", 5, 1, ""},
        {"a = 1\nb = 'x\ny' {\nc = 2", 6, 4, "a=1;b=x\ny{c=2}"},
        {"a {", 6, 1, "=a"},
        {"q = 'a\nb'\nz = = 1", 1, 3, "q=a\nb"},
        {"<missing.txt>", 8, 1, ""},
    };
    for (const Case& c : cases) {
        Outcome o = parseText(c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(c.code, o.code) << c.text;
        EXPECT_EQ(c.line, o.line) << c.text;
        EXPECT_EQ(c.treeBefore, o.tree) << c.text;
    }
}

TEST(PropertiesParser, ALineFeedEndingAWordCountsBeforeAnyError)
{
    // Each error is found right after the first line's last word or token:
    // whatever its code, the line feed read as the terminator has counted.
    struct Case {
        const char* text;
        int32_t code;
    };
    const Case cases[] = {
        {"a = $missing\nb = 1", 5},
        {"a = $\nb = 1", 4},
        {"a { b\n", 6},
        {"<missing.txt\nb = 1", 8},
    };
    for (const Case& c : cases) {
        Outcome o = parseText(c.text);
        EXPECT_EQ(c.code, o.code) << c.text;
        EXPECT_EQ(2, o.line) << c.text;
    }
    // A carriage return ends the word; its line feed is not read yet.
    EXPECT_EQ(1, parseText("a = $missing\r\nb = 1").line);
}

TEST(PropertiesParser, ThrowsByDefaultWithTheSpanishMessage)
{
    std::string text = "a = {\nb = 1";
    SBufIO stream(text.data(), static_cast<int32_t>(text.size()));
    Properties tree;
    try {
        tree.readStream(stream);
        FAIL() << "no error";
    } catch (const PropertiesParser::Error& e) {
        EXPECT_STREQ("Error 6 en línea 2: Se esperaba }", e.what());
        EXPECT_EQ(6, e.code());
        EXPECT_EQ(2, e.line());
    }
    EXPECT_EQ("a={b=1}", dumpTree(tree));  // kept what was read

    EXPECT_THROW(Properties().readText("a = b = c"), PropertiesParser::Error);
    EXPECT_THROW(Property("n", "", "", "x : y : z"), PropertiesParser::Error);
    EXPECT_STREQ("?", PropertiesParser::errorText(0));
    EXPECT_STREQ("Sintaxis", PropertiesParser::errorText(7));
    EXPECT_STREQ("No se pudo abrir include", PropertiesParser::errorText(8));
    EXPECT_STREQ("Error 99 en línea 4: ?", PropertiesParser::Error(99, 4).what());
}

TEST(PropertiesParser, WarnsAboutAStrayBraceAndAnOpenQuote)
{
    EXPECT_EQ(1u, parseText("a = 1 }\nb = 2").warnings);
    EXPECT_EQ(1u, parseText("a = 'open").warnings);
    EXPECT_EQ(0u, parseText("a = { b = 1 }\nc = 'closed'").warnings);

    // readText says so, keeping what it read.
    Properties tree;
    EXPECT_FALSE(tree.readText("a = 1 }\nb = 2"));
    EXPECT_EQ("a=1", dumpTree(tree));
    EXPECT_FALSE(Properties().readText("a = 'open"));
    EXPECT_TRUE(Properties().readText("a = { b = 1 }\nc = 'closed'"));
    EXPECT_TRUE(Properties().readText(nullptr));
}

TEST(PropertiesParser, WarnsAboutANulByteOutsideQuotes)
{
    const std::string nul(1, '\0');
    // Lines longer than the window the plain-line reader takes at once, so
    // that both readers meet the byte.
    const std::string longLine = "name = " + repeat("v", 80) + "\n";
    const struct {
        const char* name;
        std::string text;
        size_t warnings;
    } cases[] = {
        {"a line of its own", "a = 1\n" + nul + "\nb = 2", 1},
        {"a line of its own among long ones", repeat(longLine, 40) + nul + "\n" + repeat(longLine, 40), 1},
        {"inside a word", "a = x" + nul + "y\n", 1},
        {"inside a long line", repeat(longLine, 3) + "b = " + repeat("w", 70) + nul + "\n", 1},
        {"inside quotes, as the writer puts it", "a = 'x" + nul + "y'\n", 0},
        {"inside a comment", "# x" + nul + "\na = 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = parseText(c.text);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(c.warnings, outcome.warnings);
    }
}

// Hands out its text, then fails as a damaged packed file does: the last
// read still gives bytes, every later one gives none.
struct FailingAtTheEnd : Pipe {
    bool isOpen() override { return at < data.size(); }
};

TEST(PropertiesParser, WarnsOnceAboutAStreamThatFailsBeforeItsEndNamingTheFile)
{
    FailingAtTheEnd stream;
    stream.data = "a = 1\nb = { c = 2 }\n";
    PropertiesParser parser(stream);
    parser.setThrowOnError(false);
    Properties tree;
    EXPECT_TRUE(parser.parse(tree));
    EXPECT_EQ("a=1;b={c=2}", dumpTree(tree)) << "what was read is kept";
    ASSERT_EQ(1u, parser.warnings().size());

    // Inside an include, the warning names the file that failed.
    struct FailingDomain : MapDomain {
        std::unique_ptr<BasicIO> openRead(const char* path) override
        {
            if (std::strcmp(path, "broken.txt") != 0)
                return MapDomain::openRead(path);
            auto failing = std::make_unique<FailingAtTheEnd>();
            failing->data = "x = 1\n";
            return failing;
        }
    } domain;
    domain.files["main.txt"] = "<broken.txt>\ny = 2\n";
    PropertiesParser included("main.txt", &domain);
    included.setThrowOnError(false);
    Properties withInclude;
    EXPECT_TRUE(included.parse(withInclude));
    EXPECT_EQ("x=1;y=2", dumpTree(withInclude));
    ASSERT_EQ(1u, included.warnings().size());
    EXPECT_NE(std::string::npos, included.warnings()[0].find("broken.txt")) << included.warnings()[0];
}

TEST(PropertiesParser, LeavesTheCallersStreamAfterTheLastByteRead)
{
    std::string text = "a = 1 }rest";
    SBufIO stream(text.data(), static_cast<int32_t>(text.size()));
    Properties tree;
    EXPECT_TRUE(tree.readStream(stream));
    EXPECT_EQ(7, stream.tell());

    // A stream that cannot seek is read no further than the parse goes.
    Pipe pipe;
    pipe.data = "p = 'q' }after";
    Properties fromPipe;
    EXPECT_TRUE(fromPipe.readStream(pipe));
    EXPECT_EQ("p=q", dumpTree(fromPipe));
    EXPECT_EQ("after", pipe.data.substr(pipe.at));

    // A character the caller pushed back is read first.
    std::string rest = " = 1";
    SBufIO pushed(rest.data(), static_cast<int32_t>(rest.size()));
    pushed.m_pushed_back = 'x';
    Properties fromPushed;
    fromPushed.readStream(pushed);
    EXPECT_EQ("x=1", dumpTree(fromPushed));
}

TEST(PropertiesParser, IncludesReadInPlace)
{
    MapDomain domain;
    domain.files["inc"] = "x = 1";
    domain.files["open"] = "x =";
    domain.files["block"] = "b = {";
    domain.files["quote"] = "q = 'abc";
    domain.files["bad"] = "\n\na = = 1";
    domain.files["dir/nested"] = "n = 1";
    // Lines long before the file's end, read whole from its block.
    const std::string lines = "l1 = int : 1 {\n  l2 = 2\n  }\nl3 = 3\n";
    domain.files["lines"] = lines + "#" + std::string(70, '-') + "\n";
    domain.files["linesbad"] = lines + "l4 = = 4\n#" + std::string(70, '-');
    domain.files["kids"] = "abc = 1\nlonger_name_12345 = 'v w'\nabc = 2";

    struct Case {
        const char* text;
        bool ok;
        const char* tree;
        int32_t code;
        int32_t line;
    };
    const Case cases[] = {
        {"a = 0\n<inc>\ny = 2", true, "a=0;x=1;y=2", 0, 0},
        {"<inc>y = 2", true, "x=1;y=2", 0, 0},
        {"<inc", true, "x=1", 0, 0},
        {"<inc\nz = 3", true, "x=1;z=3", 0, 0},
        {"<dir/nested>", true, "n=1", 0, 0},
        {"<lines>\nz = 1", true, "l1=int:1{l2=2};l3=3;z=1", 0, 0},
        // A statement left open by the file ends with it.
        {"<open> 5", true, "x=;=5", 0, 0},
        // A block opened there is closed here.
        {"<block>\ny = 1 }", true, "b={y=1}", 0, 0},
        // A quoted text ends with its file.
        {"<quote>def", true, "q=abc;=def", 0, 0},
        // Children read from a file stay whole after it is closed.
        {"r = 0 {\n<kids>\nz = 3\nabc = 4 }", true, "r=0{abc=4;longer_name_12345=v w;z=3}", 0, 0},
        // Errors name the line of the file being read.
        {"a = 1\n\n\n<bad>", false, "a=1", 1, 3},
        {"a = 1\n<none>", false, "a=1", 8, 2},
        {"a = 1\n<linesbad>", false, "a=1;l1=int:1{l2=2};l3=3", 1, 5},
    };
    for (const Case& c : cases) {
        Outcome o = parseText(c.text, &domain);
        EXPECT_EQ(c.ok, o.ok) << c.text;
        EXPECT_EQ(c.tree, o.tree) << c.text;
        if (!c.ok) {
            EXPECT_EQ(c.code, o.code) << c.text;
            EXPECT_EQ(c.line, o.line) << c.text;
        }
    }
}

TEST(PropertiesParser, ChildrenReadInPlaceFromAnIncludedFileOutliveIt)
{
    // A file long enough to be read in place, in blocks of its stream's own
    // bytes, which are freed when it ends: the children it gave the block
    // around it keep their texts, the repeated ones merged.
    MapDomain domain;
    domain.copies = true;
    std::string file;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "name_" + std::to_string(i) + "_of_a_node";
        const std::string value = "value_" + std::to_string(i) + "_of_a_node";
        file += name + " = t : " + value + "\n";
        expected += (i > 0 ? ";" : "") + name + "=t:" + (i == 7 ? "last" : value);
    }
    file += "name_7_of_a_node = last\n";
    domain.files["big"] = file;
    Outcome o = parseText("r = {\n<big>\nz = 1 }", &domain);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ("r={" + expected + ";z=1}", o.tree);
}

TEST(PropertiesParser, IncludesNestSixteenLevels)
{
    // fi holds vi = i and includes f(i+1); the chain stops where a file names none.
    MapDomain domain;
    std::string expected;
    for (int i = 1; i <= 17; ++i) {
        std::string n = std::to_string(i);
        domain.files["f" + n] = "v" + n + " = " + n + "\n<f" + std::to_string(i + 1) + ">";
        if (i <= 16)
            expected += (i > 1 ? ";v" : "v") + n + "=" + n;
    }
    domain.files["f16"] = "v16 = 16";
    domain.files["f17"] = "v17 = 17";

    Outcome deepest = parseText("<f1>", &domain);
    EXPECT_TRUE(deepest.ok);
    EXPECT_EQ(expected, deepest.tree);

    domain.files["f16"] = "v16 = 16\n<f17>";
    Outcome refused = parseText("<f1>", &domain);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(8, refused.code);
    EXPECT_EQ(2, refused.line);  // the line of f16 that names the 17th level

    // A file read by path takes the first level itself.
    EXPECT_THROW(Properties::fromFile("f1", &domain), PropertiesParser::Error);
    std::unique_ptr<Properties> fromFile = Properties::fromFile("f2", &domain);
    ASSERT_NE(nullptr, fromFile);
    EXPECT_EQ(16, fromFile->count());
}

TEST(PropertiesParser, FilesByPath)
{
    MapDomain domain;
    domain.files["data.txt"] = "a = 1\n<inc.txt>";
    domain.files["inc.txt"] = "b = 2";
    domain.files["broken.txt"] = "a = {\n\nb = 1";

    Properties tree("data.txt", &domain);
    EXPECT_EQ("a=1;b=2", dumpTree(tree));
    EXPECT_EQ(0, Properties("missing.txt", &domain).count());
    EXPECT_EQ(nullptr, Properties::fromFile("missing.txt", &domain));

    // The error at the end of a file names its last line.
    PropertiesParser parser("broken.txt", &domain);
    parser.setThrowOnError(false);
    EXPECT_EQ(nullptr, parser.parse());
    EXPECT_EQ(6, parser.errorCode());
    EXPECT_EQ(3, parser.line());

    FileDiskIO closed("/nonexistent/folder/file", false);
    EXPECT_EQ(nullptr, Properties::fromStream(closed));
    Properties untouched;
    EXPECT_FALSE(untouched.readStream(closed));
}

TEST(PropertiesParser, UntrustedTextIsBounded)
{
    MapDomain domain;
    domain.files["inc"] = "x = 1";
    Outcome noInclude = parseText("a = 1\n<inc>", &domain, true);
    EXPECT_FALSE(noInclude.ok);
    EXPECT_EQ(8, noInclude.code);
    EXPECT_EQ(0, domain.opened);

    // Each level doubles the one before: 2^40 nodes if nothing stopped it.
    std::string doubling = "a0 = x\n";
    for (int i = 1; i <= 40; ++i)
        doubling += "a" + std::to_string(i) + " = { $a" + std::to_string(i - 1) + "; $a" +
                    std::to_string(i - 1) + " }\n";
    Outcome bounded = parseText(doubling, nullptr, true);
    EXPECT_FALSE(bounded.ok);
    EXPECT_EQ(9, bounded.code);

    // Text bytes count too.
    SBufIO stream(const_cast<char*>("a = 12345678901\nb = $a"), 22);
    PropertiesParser parser(stream);
    parser.setThrowOnError(false);
    parser.setCopyLimits(1000, 10);
    Properties tree;
    EXPECT_FALSE(parser.parse(tree));
    EXPECT_EQ(9, parser.errorCode());
}

TEST(PropertiesParser, NestingDepthIsBounded)
{
    const int max = PropertiesParser::MAX_BLOCK_DEPTH;
    EXPECT_TRUE(parseText(repeat("{", max) + repeat("}", max)).ok);
    Outcome tooDeep = parseText(repeat("{", max + 1) + repeat("}", max + 1));
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_EQ(10, tooDeep.code);

    // References may not push a copy below that depth either.
    // a and the levels below it: max levels in all.
    std::string chain = "a = " + repeat("{", max) + repeat("}", max) + "\n";
    EXPECT_TRUE(parseText(chain + "b = { c = $a }").ok);
    Outcome deepCopy = parseText(chain + "b = { c = { d = $a } }");
    EXPECT_FALSE(deepCopy.ok);
    EXPECT_EQ(10, deepCopy.code);
}

// Writes random statements of names from a small pool, some of them blocks,
// at up to four depths, and builds beside them the tree Properties::add
// gives: a named statement updates the first earlier sibling of its name
// (type and value when not empty), an anonymous one is appended. With wide
// set, each statement at the top level opens a block of that many
// statements, of names from a large pool, and few of them blocks, none in
// its first half.
class MergingText {
public:
    explicit MergingText(uint32_t seed, int wide = 0) : m_seed(seed), m_wide(wide) {}

    void block(Properties& model, int depth, int statements)
    {
        for (int i = 0; i < statements; ++i) {
            static const char* const kTypes[] = {"", "", "int", "color"};
            const bool wide = m_wide > 0 && depth == 1;
            const std::string name =
                pick() % 9 == 0 ? std::string() : nameOf(pick() % (depth == 0 ? 400 : wide ? 3000 : 60));
            const std::string type = kTypes[pick() % 4];
            // A wide block's first half holds no block: more statements wait to
            // be looked up than the reader looks up one by one.
            const bool opens = depth < 3 && (m_wide > 0 && depth == 0   ? true
                                             : wide                     ? i >= m_wide / 2 && pick() % 500 == 0
                                                                        : pick() % 6 == 0);
            // A statement needs a word or a block to make a node.
            const std::string value = pick() % 4 == 0 && (opens || !type.empty()) ? "" : "v" + std::to_string(i);
            text += std::string(static_cast<size_t>(depth), ' ');
            if (!name.empty())
                text += name + " = ";
            if (!type.empty())
                text += type + " : ";
            text += value;
            Property& node = name.empty() ? model.append("") : model.add(name.c_str());
            if (!type.empty())
                node.setType(type);
            if (!value.empty())
                node.setValue(value);
            if (!opens) {
                text += "\n";
                continue;
            }
            text += " {\n";
            const int inner = depth == 0 ? (m_wide > 0 ? m_wide : static_cast<int>(pick() % 40)) : pick() % 12;
            block(node, depth + 1, inner);
            text += std::string(static_cast<size_t>(depth), ' ') + "}\n";
        }
    }

    std::string text;

private:
    uint32_t pick()
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return m_seed >> 8;
    }
    // Short names and long ones that share their first and last bytes.
    static std::string nameOf(uint32_t n)
    {
        return n % 3 == 0 ? "n" + std::to_string(n) : "name_" + std::to_string(n) + "_of_a_node";
    }

    uint32_t m_seed;
    int m_wide;
};

TEST(PropertiesParser, RepeatedNamesUpdateTheEarlierSiblingAtEveryDepth)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        // The tree parsed into already holds children, and a child named
        // twice, of which the first is the one that is found.
        Properties model;
        model.add("name_1_of_a_node", "", "before").add("inner", "", "x");
        model.append("n3", "first");
        model.append("n3", "second");
        Properties tree = model;
        MergingText text(seed);
        text.block(model, 0, 3000);
        SBufIO stream(text.text.data(), static_cast<int32_t>(text.text.size()));
        ASSERT_TRUE(tree.readStream(stream)) << seed;
        EXPECT_EQ(dumpTree(model), dumpTree(tree)) << seed;

        // Read again into the same tree, where every named statement finds
        // its node among many that exist.
        MergingText again(seed);
        again.block(model, 0, 3000);
        SBufIO stream2(again.text.data(), static_cast<int32_t>(again.text.size()));
        ASSERT_TRUE(tree.readStream(stream2)) << seed;
        EXPECT_EQ(dumpTree(model), dumpTree(tree)) << seed;
    }
}

TEST(PropertiesParser, ThousandsOfSiblingsMergeAsAFewDo)
{
    // Blocks of 9000 statements, which the reader looks up by name many at
    // once, not one by one: the same tree, read into an empty tree and again
    // into the one it made.
    for (uint32_t seed : {1u, 2u}) {
        Properties model;
        model.append("n3", "first");
        Properties tree = model;
        for (int round = 0; round < 2; ++round) {
            MergingText text(seed, 9000);
            text.block(model, 0, 3);
            SBufIO stream(text.text.data(), static_cast<int32_t>(text.text.size()));
            ASSERT_TRUE(tree.readStream(stream)) << seed;
            EXPECT_EQ(dumpTree(model), dumpTree(tree)) << seed << " round " << round;
        }
    }

    // A reference to the open block copies it as it stands: every repeated
    // name merged, and the reference's own node, still empty, last.
    std::string pairs;
    std::string merged;
    for (int i = 0; i < 6000; ++i) {
        pairs += "k" + std::to_string(i % 5000) + " = " + std::to_string(i) + "\n";
        if (i < 5000)
            merged += (i > 0 ? ";k" : "k") + std::to_string(i) + "=" + std::to_string(i < 1000 ? i + 5000 : i);
    }
    const Outcome o = parseText("r = {\n" + pairs + "c = $r\n}\n");
    ASSERT_TRUE(o.ok);
    EXPECT_EQ("r={" + merged + ";c={" + merged + ";c=}}", o.tree);
}

TEST(PropertiesParser, FindsAnEarlierSiblingWithoutLookingAtEveryOther)
{
    // Statements of n different names, each to be told apart from all the
    // siblings before it: the nodes looked at grow with n, not with n * n.
    const int n = 5000;
    std::string flat;
    std::string references = "c = {\n";
    for (int i = 0; i < n; ++i) {
        flat += "key" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        references += " r" + std::to_string(i) + " = $key" + std::to_string(i) + "\n";
    }
    references += "}\n";
    struct Case {
        const char* what;
        std::string text;
        int statements;
    };
    const Case cases[] = {
        {"top level", flat, n},
        {"in a block", "r = {\n" + flat + "}\n", n + 1},
        {"named twice", "r = {\n" + flat + flat + "}\n", 2 * n + 1},
        {"in a block opened again", "r = {\n" + flat + "}\nr = {\n" + flat + "}\n", 2 * n + 2},
        {"references", flat + references, 3 * n + 1},
    };
    for (const Case& c : cases) {
        SBufIO stream(const_cast<char*>(c.text.data()), static_cast<int32_t>(c.text.size()));
        PropertiesParser parser(stream);
        Properties tree;
        ASSERT_TRUE(parser.parse(tree)) << c.what;
        EXPECT_LE(parser.namesLookedAt(), static_cast<size_t>(4 * c.statements)) << c.what;
    }
}

}  // namespace
