#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/PropertiesText.h"

class BasicIO;
class IODomain;
class PropertiesGathering;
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

    int32_t readChar();
    // The next token; a word's text replaces what `word` held.
    int32_t nextToken(PropertiesText& word);
    int32_t nextTokenSlowly(PropertiesText& word);
    // The texts and the ending token (line end, '{' or a lone '}') of an
    // ordinary statement line, or of a blank one, read whole from the block
    // ahead; 0, with nothing read, for anything else (quotes, references,
    // comments, includes, ';', a pushed-back character, a line too long or
    // too near the block's end).
    int32_t readPlainLine(PropertiesText& name, PropertiesText& type, PropertiesText& value);
    void readQuoted(int32_t quote, std::string& word);
    void readWord(int32_t first, std::string& word);
    void readIncludeName();
    // Copies the statement's texts out of the blocks read ahead.
    void spillTexts();
    bool pushInclude(const std::string& path);
    void popInclude();
    // One statement at depth, its node going to the gathering; scope is
    // the tree, which references name.
    bool parseStatement(Properties& scope, int32_t depth);
    bool parseStatements(Properties& scope, int32_t depth);
    // Keeps the block of a statement's node open while its statements are
    // read: what it gathered is built in the node when it ends, an error or
    // exception included.
    struct OpenBlock;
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
    PropertiesText m_texts[3];
    PropertiesText m_target;
    // Where the statements' nodes go, and how earlier ones are found.
    std::unique_ptr<PropertiesGathering> m_gathering;
    size_t m_copy_nodes_left = SIZE_MAX;
    size_t m_copy_bytes_left = SIZE_MAX;
    std::vector<std::string> m_warnings;
    bool m_stray_close = false;
};
