#include "foundation/PropertiesParser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "foundation/BasicIO.h"
#include "foundation/IODomain.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesGathering.h"
#include "foundation/PropertiesScan.h"
#include "foundation/PropertiesWordEnds.h"
#include "foundation/SBufIO.h"
#include "foundation/XLog2.h"

namespace {

// Token codes, as the tokenizer delivers them.
constexpr int32_t TOKEN_WORD = 257;
constexpr int32_t TOKEN_EQUALS = 258;
constexpr int32_t TOKEN_COLON = 259;
constexpr int32_t TOKEN_OPEN = 260;
constexpr int32_t TOKEN_REFERENCE = 261;
constexpr int32_t TOKEN_END_STATEMENT = 262;
constexpr int32_t TOKEN_END_INPUT = 263;
constexpr int32_t TOKEN_CLOSE = 264;

constexpr size_t READ_BLOCK = 16384;

// The bytes at the start of a line that readPlainLine looks at, one bit each
// in a word: a line, its indent included, is read from them alone or by the
// token loop.
constexpr unsigned PLAIN_LINE_WINDOW = 64;

// The read-ahead block for a stream that can give back what it did not use:
// READ_BLOCK, or less when the stream tells that less is left, so that a
// short text costs no large block. Only a hint: a stream that holds more is
// read in more blocks.
size_t readAheadFor(BasicIO& stream)
{
    const int64_t at = stream.tell();
    const int64_t size = stream.size();
    if (at >= 0 && size > at && size - at < static_cast<int64_t>(READ_BLOCK))
        return static_cast<size_t>(size - at);
    return READ_BLOCK;
}

// The token of each byte that is one by itself, else 0: the separators the
// tokenizer takes without a call.
struct Separators {
    int32_t token[256];
};

constexpr Separators makeSeparators()
{
    Separators table{};
    table.token[static_cast<unsigned char>('\n')] = TOKEN_END_STATEMENT;
    table.token[static_cast<unsigned char>('\r')] = TOKEN_END_STATEMENT;
    table.token[static_cast<unsigned char>(';')] = TOKEN_END_STATEMENT;
    table.token[static_cast<unsigned char>('=')] = TOKEN_EQUALS;
    table.token[static_cast<unsigned char>(':')] = TOKEN_COLON;
    table.token[static_cast<unsigned char>('{')] = TOKEN_OPEN;
    table.token[static_cast<unsigned char>('}')] = TOKEN_CLOSE;
    return table;
}

constexpr Separators kSeparators = makeSeparators();

struct SubtreeSize {
    size_t nodes = 0;
    size_t bytes = 0;
    int32_t height = 0;
};

// Nodes, text bytes and levels of a subtree, the node itself included.
void measure(const Property& node, int32_t level, SubtreeSize& size)
{
    ++size.nodes;
    size.bytes += node.name().size() + node.type().size() + node.value().size();
    if (level > size.height)
        size.height = level;
    for (const Property& c : node.children())
        measure(c, level + 1, size);
}

}  // namespace

// One input level: the file or stream being read, with its own line counter,
// pushed-back character and read-ahead block.
struct PropertiesParser::Source {
    // Told before the own block is refilled, so that no text still points
    // into it.
    PropertiesParser* parser = nullptr;
    std::string name;
    int32_t line = 1;
    int32_t pushedBack = -1;
    BasicIO* stream = nullptr;
    std::unique_ptr<BasicIO> owned;
    // The caller's stream: bytes read ahead are given back when parsing ends.
    bool callers = false;
    // The stream failed before its end (a damaged packed file); said once.
    bool failed = false;
    // The bytes read ahead: the start of ownBlock, or of the text of a
    // memory stream read in place.
    const char* block = nullptr;
    std::unique_ptr<char[]> ownBlock;
    // A memory stream, whose text is read in place while a whole block and
    // the window after it lie in it: no copy of each block.
    SBufIO* memory = nullptr;
    size_t capacity = 0;
    size_t pos = 0;
    size_t end = 0;
    // Bit i of word i / 64 tells of byte i of the block whether it may end a
    // word (see propertiesWordEndCandidates16) and whether it is no blank:
    // found for the whole block as it is read, so that readPlainLine takes a
    // line's bits from two words. Kept only for blocks that can hold a window.
    std::unique_ptr<uint64_t[]> wordEnds;
    std::unique_ptr<uint64_t[]> nonBlanks;

    void attach(BasicIO* s, size_t blockSize)
    {
        stream = s;
        capacity = blockSize;
        if (blockSize < PLAIN_LINE_WINDOW) {
            ownBlock.reset(new char[blockSize]);
            block = ownBlock.get();
            return;
        }
        // Exactly an SBufIO: a derived stream may read, size or seek otherwise.
        memory = typeid(*s) == typeid(SBufIO) ? static_cast<SBufIO*>(s) : nullptr;
        // The bytes classified run on to a whole number of windows.
        const size_t words = blockSize / PLAIN_LINE_WINDOW + 2;
        ownBlock.reset(new char[words * PLAIN_LINE_WINDOW]());
        block = ownBlock.get();
        wordEnds.reset(new uint64_t[words]());
        nonBlanks.reset(new uint64_t[words]());
    }

    // Finds the bits of the block from what was just read.
    void classify()
    {
        const char* const bytes = block;
        for (size_t at = 0, word = 0; at < end; at += PLAIN_LINE_WINDOW, ++word) {
            uint64_t ends = 0;
            uint64_t texts = 0;
            for (unsigned i = 0; i < PLAIN_LINE_WINDOW; i += 16) {
                ends |= uint64_t{propertiesWordEndCandidates16(bytes + at + i)} << i;
                texts |= uint64_t{~propertiesBlankMask16(bytes + at + i) & 0xffffu} << i;
            }
            wordEnds[word] = ends;
            nonBlanks[word] = texts;
        }
    }

    // The bits of the window of bytes at `at`, from one of the arrays.
    static uint64_t window(const uint64_t* bits, size_t at)
    {
        const size_t word = at / PLAIN_LINE_WINDOW;
        const unsigned shift = at % PLAIN_LINE_WINDOW;
        // Two shifts, as one by 64 would be undefined.
        return bits[word] >> shift | bits[word + 1] << 1 << (PLAIN_LINE_WINDOW - 1 - shift);
    }

    // Reads the next block; false at the end of the stream.
    bool refill()
    {
        if (!stream)
            return false;
        // Texts that lie in a block read in place stay valid: the stream's
        // bytes outlive this level, and popInclude spills them before it
        // ends. Only the own block is about to be overwritten.
        if (parser && block == ownBlock.get())
            parser->spillTexts();
        if (memory && readInPlace())
            return true;
        block = ownBlock.get();
        int32_t n = stream->read(ownBlock.get(), static_cast<int32_t>(capacity));
        pos = 0;
        end = n > 0 ? static_cast<size_t>(n) : 0;
        if (wordEnds)
            classify();
        // What was read of a stream that failed is parsed, but it is not the
        // whole text, and maybe not the text at all.
        if (end == 0 && !failed && !stream->isOpen() && parser) {
            failed = true;
            parser->warn("el texto no se pudo leer entero");
        }
        return end > 0;
    }

    // Takes the next block in place from the memory stream when a whole one
    // and a window after it are left (classify reads whole windows); false,
    // with nothing read, when not.
    bool readInPlace()
    {
        const int64_t at = memory->tell();
        const int64_t left = memory->size() - at;
        if (at < 0 || left < static_cast<int64_t>(capacity + PLAIN_LINE_WINDOW) ||
            memory->seek(static_cast<int64_t>(capacity), 1) < 0)
            return false;
        block = reinterpret_cast<const char*>(memory->data()) + at;
        pos = 0;
        end = capacity;
        classify();
        return true;
    }

    // The next byte of this level, -1 at its end. Line feeds are counted by
    // the caller.
    int32_t next()
    {
        if (pos == end && !refill())
            return -1;
        return static_cast<unsigned char>(block[pos++]);
    }

    // Hands back the bytes read ahead of the parse, where the stream can seek.
    void giveBack()
    {
        if (!callers || !stream)
            return;
        if (end > pos && stream->seek(-static_cast<int64_t>(end - pos), 1) >= 0)
            pos = end;
        if (pushedBack >= 0 && pushedBack < 256)
            stream->m_pushed_back = pushedBack;
        pushedBack = -1;
        callers = false;
    }
};

void PropertiesParser::spillTexts()
{
    for (PropertiesText& text : m_texts)
        text.spill();
    m_target.spill();
    m_gathering->spill();
}

PropertiesParser::Error::Error(int32_t code, int32_t line) : m_code(code), m_line(line)
{
    char text[160];
    std::snprintf(text, sizeof text, "Error %d en línea %d: %s", code, line, errorText(code));
    m_message = text;
}

const char* PropertiesParser::errorText(int32_t code)
{
    static const char* const texts[] = {
        "No se esperaba =",
        "No se esperaba :",
        "No se esperaba $",
        "Se espera un texto",
        "Propiedad desconocida",
        "Se esperaba }",
        "Sintaxis",
        "No se pudo abrir include",
        "Demasiadas referencias",
        "Demasiados niveles",
    };
    if (code < 1 || code > static_cast<int32_t>(sizeof texts / sizeof texts[0]))
        return "?";
    return texts[code - 1];
}

PropertiesParser::PropertiesParser(const char* path, IODomain* domain)
    : m_domain(domain ? domain : currentIODomain()), m_current(new Source),
      m_gathering(std::make_unique<PropertiesGathering>())
{
    m_current->parser = this;
    // The file is the first include level above an empty one; when it cannot
    // be opened there is nothing to read.
    if (path)
        pushInclude(path);
}

PropertiesParser::PropertiesParser(BasicIO& stream, IODomain* domain)
    : m_domain(domain ? domain : currentIODomain()), m_current(new Source),
      m_gathering(std::make_unique<PropertiesGathering>())
{
    m_current->parser = this;
    // Read ahead in blocks only when the bytes not parsed can be given back.
    m_current->attach(&stream, stream.tell() >= 0 ? readAheadFor(stream) : 1);
    m_current->callers = true;
    if (stream.m_pushed_back >= 0) {
        m_current->pushedBack = stream.m_pushed_back;
        stream.m_pushed_back = -1;
    }
}

PropertiesParser::~PropertiesParser()
{
    finish();
}

void PropertiesParser::setCopyLimits(size_t nodes, size_t bytes)
{
    m_copy_nodes_left = nodes;
    m_copy_bytes_left = bytes;
}

void PropertiesParser::setUntrusted()
{
    setIncludesAllowed(false);
    setCopyLimits(UNTRUSTED_COPY_NODES, UNTRUSTED_COPY_BYTES);
}

int32_t PropertiesParser::line() const
{
    return m_current->line;
}

void PropertiesParser::pushBack(int32_t c)
{
    m_current->pushedBack = c;
}

void PropertiesParser::finish()
{
    if (m_current)
        m_current->giveBack();
    for (auto& level : m_stack)
        level->giveBack();
}

bool PropertiesParser::parse(Properties& tree)
{
    if (!m_current->stream || !m_current->stream->isOpen())
        return false;
    struct Finisher {
        PropertiesParser& parser;
        ~Finisher() { parser.finish(); }
    } finisher{*this};
    // The tree is also the scope of every reference.
    m_gathering->begin(tree);
    if (!parseStatements(tree, 0))
        return false;
    if (m_current->pushedBack == TOKEN_CLOSE) {
        m_stray_close = true;
        warn("'}' sin bloque abierto: se ignora el resto del texto");
    }
    return true;
}

std::unique_ptr<Properties> PropertiesParser::parse()
{
    auto tree = std::make_unique<Properties>();
    if (!parse(*tree))
        return nullptr;
    return tree;
}

inline int32_t PropertiesParser::readChar()
{
    Source& source = *m_current;
    if (source.pushedBack == -1 && source.pos < source.end) {
        const int32_t c = static_cast<unsigned char>(source.block[source.pos++]);
        if (c == '\n')
            ++source.line;
        return c;
    }
    if (source.pushedBack != -1) {
        int32_t c = source.pushedBack;
        source.pushedBack = -1;
        return c;
    }
    int32_t c = source.next();
    if (c >= 0) {
        if (c == '\n')
            ++source.line;
        return c;
    }
    if (m_stack.empty())
        return -1;
    popInclude();
    // Ends a statement that the included file left open.
    if (m_current->stream && m_current->stream->isOpen())
        return '\n';
    return -1;
}

// The high bit of each byte of x that is zero, exactly (no carry between
// bytes).
static inline uint64_t zeroBytes(uint64_t x)
{
    const uint64_t low7 = 0x7f7f7f7f7f7f7f7fu;
    return ~(((x & low7) + low7) | x | low7);
}

// Skips spaces and tabs of the block from pos, eight bytes at a time: spaces
// and tabs are found in one step, so the first other byte needs no second
// look.
static size_t skipBlanks(const char* block, size_t pos, size_t end)
{
    while (pos + 8 <= end) {
        uint64_t eight;
        std::memcpy(&eight, block + pos, 8);
        const uint64_t blank = zeroBytes(eight ^ 0x2020202020202020u) | zeroBytes(eight ^ 0x0909090909090909u);
        const uint64_t other = ~blank & 0x8080808080808080u;
        if (other != 0)
            return pos + static_cast<size_t>(__builtin_ctzll(other) / 8);
        pos += 8;
    }
    while (pos < end && (block[pos] == ' ' || block[pos] == '\t'))
        ++pos;
    return pos;
}

// Offset of the first byte among the eight at p that ends a word, 8 when
// none: the look-ups are combined without a branch per byte, so that the end
// of a short word costs no mispredicted jump.
static inline unsigned firstWordEndOf8(const char* p)
{
    const bool* ends = kPropertiesWordEnds.is;
    unsigned mask = 0x100;
    for (unsigned i = 0; i < 8; ++i)
        mask |= static_cast<unsigned>(ends[static_cast<unsigned char>(p[i])]) << i;
    return static_cast<unsigned>(__builtin_ctz(mask));
}

// The end of the word of the block that goes on at pos: the first byte from
// pos that ends a word, or end.
static inline size_t wordEnd(const char* block, size_t pos, size_t end)
{
    while (pos + 8 <= end) {
        const unsigned n = firstWordEndOf8(block + pos);
        pos += n;
        if (n < 8)
            return pos;
    }
    while (pos < end && !kPropertiesWordEnds.is[static_cast<unsigned char>(block[pos])])
        ++pos;
    return pos;
}

inline int32_t PropertiesParser::readPlainLine(PropertiesText& name, PropertiesText& type, PropertiesText& value)
{
    Source& source = *m_current;
    if (source.pushedBack != -1 || source.end - source.pos < PLAIN_LINE_WINDOW)
        return 0;
    const char* const line = source.block + source.pos;
    // Where words may end and where blanks stop, for the whole window at
    // once: each token is then found by a bit scan, not by a load that waits
    // for the token before it. The window's last bit stands for its end.
    constexpr unsigned windowLast = PLAIN_LINE_WINDOW - 1;
    const uint64_t windowEnd = uint64_t{1} << windowLast;
    const uint64_t ends = Source::window(source.wordEnds.get(), source.pos) | windowEnd;
    const uint64_t texts = Source::window(source.nonBlanks.get(), source.pos) | windowEnd;
    // The first set bit of mask from at (at most windowLast).
    const auto first = [](uint64_t mask, unsigned at) {
        return at + static_cast<unsigned>(__builtin_ctzll(mask >> at));
    };
    unsigned at = first(texts, 0);
    if (at < windowLast && (line[at] == '\n' || line[at] == '\r' || line[at] == '}')) {
        // A blank line, or the end of a block.
        source.pos += at + 1;
        if (line[at] == '}')
            return TOKEN_CLOSE;
        // A carriage return ends the statement; its line feed counts next.
        source.line += line[at] == '\n';
        return TOKEN_END_STATEMENT;
    }
    // Where each text lies in the line, as offsets: scalars that stay in
    // registers, where views copied through memory stalled the reads.
    struct Span {
        unsigned start = 0;
        unsigned stop = 0;
    };
    Span nameSpan;
    Span typeSpan;
    Span last;
    // Takes the word at `at` and the blanks after it; false where `at` holds
    // no word or the window ends first.
    const auto word = [&at, &last, ends, texts, &first] {
        if (ends >> at & 1)
            return false;
        last.start = at;
        last.stop = first(ends, at);
        at = first(texts, last.stop);
        return at < windowLast;
    };
    // A separator makes the word before it the name or the type, as in the
    // token loop: '=' and then ':', each at most once.
    const auto taken = [&at, &last, line, texts, &first, &word](char separator, Span& span) {
        if (line[at] != separator)
            return true;
        span = last;
        at = first(texts, at + 1);
        return word();
    };
    if (!word() || !taken('=', nameSpan) || !taken(':', typeSpan))
        return 0;
    // So every word ended at a blank, '=', ':', a line end or '{': a byte
    // that only may end a word is none of these, and its line goes to the
    // token loop.
    const char ending = line[at];
    if (ending != '\n' && ending != '\r' && ending != '{')
        return 0;
    // The texts were cleared with the statement; an empty one stays so.
    if (nameSpan.stop > nameSpan.start)
        name.setView(line + nameSpan.start, nameSpan.stop - nameSpan.start);
    if (typeSpan.stop > typeSpan.start)
        type.setView(line + typeSpan.start, typeSpan.stop - typeSpan.start);
    value.setView(line + last.start, last.stop - last.start);
    source.pos += at + 1;
    if (ending == '{')
        return TOKEN_OPEN;
    source.line += ending == '\n';
    return TOKEN_END_STATEMENT;
}

inline int32_t PropertiesParser::nextToken(PropertiesText& word)
{
    // Blanks, the separators and a word that ends inside the block read ahead
    // are taken here without a call per byte; everything else takes
    // nextTokenSlowly.
    Source& source = *m_current;
    if (source.pushedBack == '\n') {
        // The line feed that ended a word, already counted.
        source.pushedBack = -1;
        return TOKEN_END_STATEMENT;
    }
    if (source.pushedBack == TOKEN_CLOSE) {
        // The '}' that ended the statements of a block, read by its statement.
        source.pushedBack = -1;
        return TOKEN_CLOSE;
    }
    if (source.pushedBack != -1)
        return nextTokenSlowly(word);
    const char* block = source.block;
    const size_t end = source.end;
    size_t pos = skipBlanks(block, source.pos, end);
    source.pos = pos;
    if (pos == end)
        return nextTokenSlowly(word);
    const unsigned char c = static_cast<unsigned char>(block[pos]);
    if (!kPropertiesWordEnds.is[c]) {
        const size_t stop = wordEnd(block, pos + 1, end);
        if (stop == end)
            return nextTokenSlowly(word);
        word.setView(block + pos, stop - pos);
        // As readWord does with the line feed that ends a word; without a
        // branch, as values end at a line feed or a blank about as often.
        const bool lineFeed = block[stop] == '\n';
        source.pos = stop + lineFeed;
        source.line += lineFeed;
        source.pushedBack = lineFeed ? '\n' : -1;
        return TOKEN_WORD;
    }
    const int32_t token = kSeparators.token[c];
    if (token == 0)
        return nextTokenSlowly(word);
    if (c == '\n')
        ++source.line;
    source.pos = pos + 1;
    return token;
}

int32_t PropertiesParser::nextTokenSlowly(PropertiesText& word)
{
    int32_t c;
    do {
        c = readChar();
    } while (c == ' ' || c == '\t');
    switch (c) {
    case -1:
        return TOKEN_END_INPUT;
    case TOKEN_CLOSE:
    case '}':
        return TOKEN_CLOSE;
    case '\n':
    case '\r':
    case ';':
        return TOKEN_END_STATEMENT;
    case '=':
        return TOKEN_EQUALS;
    case ':':
        return TOKEN_COLON;
    case '{':
        return TOKEN_OPEN;
    case '$':
        return TOKEN_REFERENCE;
    case '#':
        do {
            c = readChar();
        } while (c != -1 && c != '\n' && c != '\r');
        return TOKEN_END_STATEMENT;
    case '<':
        readIncludeName();
        if (!m_includes_allowed || !pushInclude(m_include)) {
            setError(ERROR_INCLUDE);
            return TOKEN_END_INPUT;
        }
        return TOKEN_END_STATEMENT;
    case '"':
    case '\'':
        readQuoted(c, word.beginCopy());
        word.done();
        return TOKEN_WORD;
    case 0:
        // Never written outside quotes: a damaged text (a crash leaves
        // blocks of zeros behind). Read on as a word.
        warn("byte nulo fuera de comillas");
        [[fallthrough]];
    default:
        readWord(c, word.beginCopy());
        word.done();
        return TOKEN_WORD;
    }
}

void PropertiesParser::readIncludeName()
{
    m_include.clear();
    for (;;) {
        int32_t c = readChar();
        if (c == -1 || c == '>' || c == '\n' || c == '\r')
            return;
        m_include += static_cast<char>(c);
    }
}

void PropertiesParser::readQuoted(int32_t quote, std::string& word)
{
    // From the current file only: a quoted text never runs on into the
    // includer.
    Source& source = *m_current;
    for (;;) {
        if (source.pos == source.end && !source.refill())
            break;
        const char* begin = source.block + source.pos;
        const char* stop = source.block + source.end;
        const char* p = begin;
        while (p < stop && *p != quote && *p != '\\' && *p != '\n')
            ++p;
        word.append(begin, p);
        source.pos += static_cast<size_t>(p - begin);
        if (p == stop)
            continue;
        char c = *p;
        ++source.pos;
        if (c == quote)
            return;
        if (c == '\\') {
            int32_t escaped = source.next();
            if (escaped < 0)
                break;
            c = static_cast<char>(escaped);
        }
        if (c == '\n')
            ++source.line;
        word += c;
    }
    warn("fin del archivo dentro de un texto entre comillas");
}

void PropertiesParser::readWord(int32_t first, std::string& word)
{
    word += static_cast<char>(first);
    // From the current file only; the separator that ends the word is left
    // unread, to start the next token, except a line feed: that one is read
    // and pushed back, so that it counts on the line before anything that
    // follows the word can report an error.
    Source& source = *m_current;
    const PropertiesWordEnds& ends = kPropertiesWordEnds;
    for (;;) {
        if (source.pos == source.end && !source.refill())
            return;
        const char* begin = source.block + source.pos;
        const char* stop = source.block + source.end;
        const char* p = begin;
        while (p < stop && !ends.is[static_cast<unsigned char>(*p)])
            ++p;
        word.append(begin, p);
        source.pos += static_cast<size_t>(p - begin);
        if (p < stop) {
            if (*p == '\n') {
                ++source.pos;
                ++source.line;
                source.pushedBack = '\n';
            }
            return;
        }
    }
}

bool PropertiesParser::pushInclude(const std::string& path)
{
    if (static_cast<int32_t>(m_stack.size()) >= MAX_INCLUDE_DEPTH)
        return false;
    std::unique_ptr<BasicIO> stream = m_domain->openRead(path.c_str());
    if (!stream || !stream->isOpen())
        return false;
    auto level = std::make_unique<Source>();
    level->parser = this;
    level->name = path;
    level->owned = std::move(stream);
    level->attach(level->owned.get(), readAheadFor(*level->owned));
    m_stack.push_back(std::move(m_current));
    m_current = std::move(level);
    return true;
}

void PropertiesParser::popInclude()
{
    spillTexts();
    std::unique_ptr<Source> ended = std::move(m_current);
    m_current = std::move(m_stack.back());
    m_stack.pop_back();
    // Past the end of the outermost file, errors still name its last line.
    if (!m_current->stream)
        m_current->line = ended->line;
}

bool PropertiesParser::setError(int32_t code)
{
    m_error = code;
    if (m_throw)
        throw Error(code, line());
    return false;
}

void PropertiesParser::warn(const char* what)
{
    const Source& source = *m_current;
    char text[256];
    std::snprintf(text, sizeof text, "Propiedades: %s (%s, línea %d)", what,
                  source.name.empty() ? "texto" : source.name.c_str(), source.line);
    globalLog().logText(LogLevel::Warning, text);
    if (m_warnings.size() < 16)
        m_warnings.emplace_back(text);
}

bool PropertiesParser::chargeCopy(const Property& source, int32_t depth)
{
    SubtreeSize size;
    measure(source, 1, size);
    // A copy placed deep in the tree must not make it deeper than a block
    // may nest: trees are walked recursively.
    if (depth + size.height > MAX_BLOCK_DEPTH + 1)
        return setError(ERROR_TOO_DEEP);
    if (size.nodes > m_copy_nodes_left || size.bytes > m_copy_bytes_left)
        return setError(ERROR_COPY_LIMIT);
    if (m_copy_nodes_left != SIZE_MAX)
        m_copy_nodes_left -= size.nodes;
    if (m_copy_bytes_left != SIZE_MAX)
        m_copy_bytes_left -= size.bytes;
    return true;
}

struct PropertiesParser::OpenBlock {
    PropertiesGathering& gathering;
    int32_t depth;

    OpenBlock(PropertiesGathering& g, Property& node, int32_t d) : gathering(g), depth(d) { gathering.open(node, d); }
    ~OpenBlock() { gathering.close(depth); }
    OpenBlock(const OpenBlock&) = delete;
    OpenBlock& operator=(const OpenBlock&) = delete;
};

size_t PropertiesParser::namesLookedAt() const
{
    return m_gathering->namesLookedAt();
}

bool PropertiesParser::parseStatements(Properties& scope, int32_t depth)
{
    while (parseStatement(scope, depth)) {
    }
    return m_error == 0;
}

bool PropertiesParser::parseStatement(Properties& scope, int32_t depth)
{
    enum Stage { START, NAMED, TYPED };
    Stage stage = START;
    // The texts live in members: they are used up before a child block is
    // parsed, so nested statements may reuse them. Each word is read into the
    // value; '=' and ':' hand that text over to the name or the type by
    // exchanging which text is which.
    PropertiesText* name = &m_texts[0];
    PropertiesText* type = &m_texts[1];
    PropertiesText* value = &m_texts[2];
    name->clear();
    type->clear();
    value->clear();
    int32_t reference = -1;
    int32_t words = 0;
    // Most lines are read whole from the block ahead; the token loop takes
    // the rest.
    int32_t token = readPlainLine(*name, *type, *value);
    if (token != 0) {
        words = value->empty() ? 0 : 1;
    } else {
        for (;;) {
            token = nextToken(*value);
            if (m_error)
                return false;
            if (token == TOKEN_WORD) {
                ++words;
            } else if (token == TOKEN_EQUALS) {
                if (stage != START)
                    return setError(ERROR_UNEXPECTED_EQUALS);
                std::swap(name, value);
                value->clear();
                stage = NAMED;
            } else if (token == TOKEN_COLON) {
                if (stage == TYPED)
                    return setError(ERROR_UNEXPECTED_COLON);
                std::swap(type, value);
                value->clear();
                stage = TYPED;
            } else if (token == TOKEN_REFERENCE) {
                if (stage == TYPED || !value->empty())
                    return setError(ERROR_UNEXPECTED_REFERENCE);
                int32_t target = nextToken(m_target);
                if (m_error)
                    return false;
                if (target != TOKEN_WORD)
                    return setError(ERROR_EXPECTED_TEXT);
                reference = m_gathering->findTopLevel(m_target.view());
                if (reference < 0)
                    return setError(ERROR_UNKNOWN_PROPERTY);
                ++words;
                stage = TYPED;
            } else if (token == TOKEN_CLOSE || token == TOKEN_END_STATEMENT || token == TOKEN_END_INPUT ||
                       token == TOKEN_OPEN) {
                break;
            } else {
                return setError(ERROR_SYNTAX);
            }
        }
    }
    if (token == TOKEN_CLOSE) {
        // Kept for the block that encloses this statement.
        m_current->pushedBack = TOKEN_CLOSE;
    }
    bool atEnd = token == TOKEN_END_INPUT || token == TOKEN_CLOSE;
    bool block = token == TOKEN_OPEN;
    if (words == 0 && !block)
        return !atEnd;

    const PropertiesGathering::ReadAhead readAhead{m_current->block, m_current->capacity};
    Property* added;
    if (reference >= 0) {
        Property& node = *m_gathering->add(depth, name->view(), std::string_view(), std::string_view(), true, readAhead);
        const Property* source = &scope.m_children[static_cast<size_t>(reference)];
        // A reference to the top-level node whose block is being read copies
        // it as it stands, with what its open blocks gathered so far.
        Property standing;
        if (m_gathering->isOpenAtTop(*source)) {
            standing = m_gathering->standing();
            source = &standing;
        }
        if (!chargeCopy(*source, depth))
            return false;
        node.copyFrom(*source);
        if (!value->empty())
            node.setValue(std::string(value->view()));
        added = &node;
    } else {
        added = m_gathering->add(depth, name->view(), type->view(), value->view(), block, readAhead);
    }

    if (!block)
        return !atEnd;
    if (depth + 1 > MAX_BLOCK_DEPTH)
        return setError(ERROR_TOO_DEEP);
    {
        OpenBlock open(*m_gathering, *added, depth + 1);
        if (!parseStatements(scope, depth + 1))
            return false;
    }
    int32_t close = nextToken(m_target);
    if (m_error)
        return false;
    if (close != TOKEN_CLOSE)
        return setError(ERROR_EXPECTED_CLOSE);
    return true;
}
