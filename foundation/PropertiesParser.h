#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ChunkList.h"
#include "foundation/PropertiesNameIndex.h"

class BasicIO;
class IODomain;
class Properties;
class Property;

// Reads properties text into a Properties tree. One parser reads one input
// once; it owns the streams of the files it opens itself (the path given to
// it and every include) and never the caller's stream. Used by one thread.
//
// Statements are [name =] [type :] value or [name =] $reference [value],
// each optionally followed by a { block }; '#' comments, quoting with " or '
// (backslash takes the next character literally), and <file> includes read
// in place through the domain, up to 16 levels.
class PropertiesParser {
public:
    enum ErrorCode : int32_t {
        ERROR_UNEXPECTED_EQUALS = 1,
        ERROR_UNEXPECTED_COLON = 2,
        ERROR_UNEXPECTED_REFERENCE = 3,
        ERROR_EXPECTED_TEXT = 4,
        ERROR_UNKNOWN_PROPERTY = 5,
        ERROR_EXPECTED_CLOSE = 6,
        ERROR_SYNTAX = 7,
        ERROR_INCLUDE = 8,
        // References copied more than the copy limits allow.
        ERROR_COPY_LIMIT = 9,
        // Blocks nested, or references copied, deeper than MAX_BLOCK_DEPTH.
        ERROR_TOO_DEEP = 10,
    };

    static constexpr int32_t MAX_INCLUDE_DEPTH = 16;
    static constexpr int32_t MAX_BLOCK_DEPTH = 1000;
    // Copy limits of untrusted(): nodes and text bytes that references may copy.
    static constexpr size_t UNTRUSTED_COPY_NODES = 100000;
    static constexpr size_t UNTRUSTED_COPY_BYTES = 16u << 20;

    // Raised at the first error while the throw switch is on. what() is
    // "Error <code> en línea <line>: <text>".
    class Error : public std::exception {
    public:
        Error(int32_t code, int32_t line);
        const char* what() const noexcept override { return m_message.c_str(); }
        int32_t code() const { return m_code; }
        int32_t line() const { return m_line; }

    private:
        std::string m_message;
        int32_t m_code;
        int32_t m_line;
    };

    // The Spanish text of an error code; "?" for an unknown code.
    static const char* errorText(int32_t code);

    // Reads the file at path, opened through domain (the current one when
    // null) as the first include level; when it cannot be opened, parse
    // gives null without error.
    explicit PropertiesParser(const char* path, IODomain* domain = nullptr);
    // Reads stream, which stays the caller's; includes use all 16 levels.
    // Bytes after the point where parsing stopped are left unread when the
    // stream can seek.
    explicit PropertiesParser(BasicIO& stream, IODomain* domain = nullptr);
    ~PropertiesParser();

    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // On by default: the first error raises Error. Off: it makes parse fail.
    void setThrowOnError(bool enable) { m_throw = enable; }
    // On by default. Off, every include fails with ERROR_INCLUDE: for text
    // that does not come from the program's own data.
    void setIncludesAllowed(bool enable) { m_includes_allowed = enable; }
    // Bounds the nodes and the text bytes that '$' references may copy in
    // all; beyond them the parse fails with ERROR_COPY_LIMIT. Unbounded by
    // default.
    void setCopyLimits(size_t nodes, size_t bytes);
    // Includes off and the UNTRUSTED_ copy limits: for text from outside.
    void setUntrusted();

    // Parses into tree, which keeps what was read before an error. True on
    // success; false without a stream to read or (throw switch off) on error.
    bool parse(Properties& tree);
    // Parses into a new tree; null when parse(tree) would give false.
    std::unique_ptr<Properties> parse();

    // 0, or the code of the last error.
    int32_t errorCode() const { return m_error; }
    // Line counter of the file being read, from 1.
    int32_t line() const;
    // Makes c the next character read.
    void pushBack(int32_t c);
    // Recoverable oddities met so far (also logged as warnings): a '}' that
    // closes no block, which ends the parse; the end of a file inside a
    // quoted text; a NUL byte outside quotes; a stream that failed before
    // its end (a damaged packed file), whose text was read up to there.
    const std::vector<std::string>& warnings() const { return m_warnings; }
    // True when the parse ended at a '}' that closes no block.
    bool endedAtStrayClose() const { return m_stray_close; }
    // Nodes looked at so far while finding the earlier sibling a statement
    // names and the node a reference names: it grows with the statements
    // read, not with the siblings each one has.
    size_t namesLookedAt() const;

private:
    struct Source;

    // A text of the statement being read: a view into the block read ahead
    // while the word lies there whole, else its own copy. Views are copied
    // out before the block they point into is refilled or freed.
    struct Text {
        const char* data = "";
        size_t size = 0;
        bool inBlock = false;
        std::string copy;

        std::string_view view() const { return {data, size}; }
        bool empty() const { return size == 0; }
        void clear();
        void setView(const char* text, size_t length);
        // Makes copy the text, empty, for the caller to append to; done()
        // when it is complete.
        std::string& beginCopy();
        void done();
        void spill();
    };

    int32_t readChar();
    // The next token; a word's text replaces what `word` held.
    int32_t nextToken(Text& word);
    int32_t nextTokenSlowly(Text& word);
    // The texts and the ending token (line end, '{' or a lone '}') of an
    // ordinary statement line, or of a blank one, read whole from the block
    // ahead; 0, with nothing read, for anything else (quotes, references,
    // comments, includes, ';', a pushed-back character, a line too long or
    // too near the block's end).
    int32_t readPlainLine(Text& name, Text& type, Text& value);
    void readQuoted(int32_t quote, std::string& word);
    void readWord(int32_t first, std::string& word);
    void readIncludeName();
    // Copies the statement's texts out of the blocks read ahead.
    void spillTexts();
    bool pushInclude(const std::string& path);
    void popInclude();
    bool parseStatement(Properties& parent, Properties& scope, int32_t depth);
    bool parseStatements(Properties& parent, Properties& scope, int32_t depth);
    // Records a statement's node below parent at depth: an existing child of
    // that name gets the type and value that are not empty, else a new one
    // is made (gathered, below the top level). The node itself when `node`
    // is asked for (a block or a reference is to fill it), else null.
    Property* addChild(Properties& parent, int32_t depth, std::string_view name, std::string_view type,
                       std::string_view value, bool node);
    // Starts gathering the children of node's block at depth, its own
    // children indexed by name.
    void openBlock(Property& node, int32_t depth);
    // Builds the children gathered at depth, all at once, in node.
    void commitGathered(Property& node, int32_t depth);
    // What addChild does at the top level, where nodes are made at once.
    Property& addTopLevel(Properties& tree, std::string_view name, std::string_view type, std::string_view value);
    // The index of the first child of tree named name, or -1; tree is the
    // one the parse fills.
    int32_t findTopLevel(Properties& tree, std::string_view name);
    // Indexes the children tree had before the parse, once.
    void indexTopLevel(const Properties& tree);
    // Copies the gathered texts out of the blocks read ahead.
    void spillGathered();
    // What in-place reading would hold of the node whose block is open at
    // depth: its children, then those gathered so far, the open one among
    // them likewise.
    Property snapshot(const Property& node, int32_t depth) const;
    struct Gathering;
    bool setError(int32_t code);
    void warn(const char* what);
    bool chargeCopy(const Property& source, int32_t depth);
    void finish();

    bool m_throw = true;
    bool m_includes_allowed = true;
    int32_t m_error = 0;
    IODomain* m_domain;
    std::unique_ptr<Source> m_current;
    std::vector<std::unique_ptr<Source>> m_stack;
    std::string m_include;
    // A statement's three texts and the name a reference gives; which one
    // holds the name, the type and the value changes as its tokens arrive,
    // never the texts themselves.
    Text m_texts[3];
    Text m_target;
    // The children each open block below the top level gathers before they
    // are built in an exact-size vector of their parent when it closes: one
    // allocation per parent, and each node built once, in its final place.
    // By depth, reused; m_open holds the node each block belongs to (null at
    // the top).
    struct Gathered {
        // A child to build: its three texts, each with at least 15 readable
        // bytes from its start (see keepText), or the node made for it early.
        struct Record {
            const char* text[3];
            uint32_t size[3];
            // Index in nodes, or -1; kMerged once it was found to repeat an
            // earlier child's name and went into that child.
            int32_t node;
        };
        static constexpr int32_t kMerged = -2;
        // Builds the node of a record with texts at the end of into.
        static void appendNode(std::vector<Property>& into, const Record& record);
        ChunkList<Record> records;
        // The children that had to be nodes before their parent closed: a
        // block or a reference fills them.
        std::vector<Property> nodes;
        // Records from here on may still point into a block read ahead.
        size_t unspilled = 0;
        // The named children of the block's node: those it had when the
        // block opened (own of them, numbered by their index) and then the
        // records, numbered from own.
        PropertiesNameIndex index;
        int32_t own = 0;
        // The named records not looked up yet (children without a block
        // wait until a name must be found), in their order: the hash of the
        // name in the top 32 bits, the record's number below.
        ChunkList<uint64_t> pending;
        // Records that went into an earlier child of their name.
        size_t merged = 0;

        // The name of entry number of the index, the block's node being
        // parent.
        std::string_view nameOf(const Properties& parent, int32_t number) const;
        void clear();
    };
    // Texts of gathered children that do not lie in a block read ahead (or
    // must outlive it), each with at least 15 readable bytes from its start.
    // Emptied when the outermost block closes.
    struct TextStore {
        std::vector<std::unique_ptr<char[]>> chunks;
        size_t used = 0;
        size_t capacity = 0;

        const char* keep(const char* text, size_t size);
        void clear();
    };
    // text as a gathered record may hold it: in place when it lies in the
    // current block with 15 readable bytes from its start, else kept in
    // m_store.
    const char* keepText(std::string_view text);
    // The node of a gathered record, made from its texts the first time.
    Property& gatheredNode(Gathered& gathered, size_t record);
    // Gives an earlier gathered record the type and value that are not
    // empty, copied apart from the blocks read ahead.
    void keepApart(Gathered::Record& record, std::string_view type, std::string_view value);
    // Finds the earlier child named as record number of gathered (parent's
    // own, or gathered), whose name has hash: merges the record into it, or
    // indexes the record when there is none.
    void lookUp(Gathered& gathered, Properties& parent, size_t number, uint32_t hash);
    // Looks up every gathered record at depth, parent being the node whose
    // block it is: many at once in the order of their hashes, so that the
    // index is filled from one end to the other instead of all over.
    void lookUpAllGathered(Gathered& gathered, Properties& parent);
    // The same at every depth, for the nodes open there.
    void lookUpAllGathered();
    TextStore m_store;
    // The records being looked up, as Gathered::pending holds them: room
    // for m_lookupsRoom keys, reused.
    std::unique_ptr<uint64_t[]> m_lookups;
    size_t m_lookupsRoom = 0;
    // Whether a record was gathered since texts were last spilled.
    bool m_unspilled = false;
    std::vector<Gathered> m_gathered;
    std::vector<Property*> m_open;
    // The named children of the tree being filled, which references name
    // too; filled at the first statement or reference.
    PropertiesNameIndex m_top;
    bool m_top_indexed = false;
    size_t m_copy_nodes_left = SIZE_MAX;
    size_t m_copy_bytes_left = SIZE_MAX;
    std::vector<std::string> m_warnings;
    bool m_stray_close = false;
};
