// Properties text output.

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/BasicIO.h"
#include "foundation/IODomain.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesWordEnds.h"
#include "foundation/StreamLoops.h"

namespace {

// Collects text and hands it to the stream in large writes. A stream with an
// indent gets it one character at a time through putChar, so its spaces
// still follow every line feed.
class TextOut {
public:
    explicit TextOut(BasicIO& stream) : m_stream(stream) {}
    ~TextOut() { flush(); }

    void put(char c)
    {
        if (m_length == sizeof m_buffer)
            flush();
        m_buffer[m_length++] = c;
    }
    void put(const char* text, size_t n)
    {
        if (n <= sizeof m_buffer - m_length) {
            std::memcpy(m_buffer + m_length, text, n);
            m_length += n;
            return;
        }
        while (n > 0) {
            if (m_length == sizeof m_buffer)
                flush();
            size_t take = std::min(n, sizeof m_buffer - m_length);
            std::memcpy(m_buffer + m_length, text, take);
            m_length += take;
            text += take;
            n -= take;
        }
    }
    void put(const std::string& text) { put(text.data(), text.size()); }
    void spaces(int32_t n)
    {
        while (n > 0) {
            if (m_length == sizeof m_buffer)
                flush();
            const size_t take = std::min(static_cast<size_t>(n), sizeof m_buffer - m_length);
            std::memset(m_buffer + m_length, ' ', take);
            m_length += take;
            n -= static_cast<int32_t>(take);
        }
    }

    void token(const std::string& text)
    {
        if (text.empty())
            return;
        if (!needsQuotes(text)) {
            put(text);
            return;
        }
        put('"');
        for (char c : text) {
            if (c == '"' || c == '\\')
                put('\\');
            put(c);
        }
        put('"');
    }

    // Writes the node's line up to its value when it needs no quotes, in one
    // piece; false, writing nothing, when a text needs quotes or the line
    // would not fit the buffer.
    bool plainHead(int32_t indent, const Property& node)
    {
        const std::string& name = node.name();
        const std::string& type = node.type();
        const std::string& value = node.value();
        // Room for the indent's last block of spaces too (see below).
        const size_t needed = static_cast<size_t>(indent) + kSpaceBlock + name.size() + type.size() + value.size() + 6;
        if (needed > sizeof m_buffer - m_length) {
            flush();
            if (needed > sizeof m_buffer)
                return false;
        }
        char* p = m_buffer + m_length;
        // Whole blocks of spaces, the text overwriting what passes the
        // indent: cheaper than a call to memset for a few bytes.
        for (int32_t i = 0; i < indent; i += kSpaceBlock)
            std::memcpy(p + i, kSpaces, kSpaceBlock);
        p += indent;
        if (!name.empty()) {
            if (!copyPlain(p, name))
                return false;
            std::memcpy(p, " = ", 3);
            p += 3;
        }
        if (!type.empty()) {
            if (!copyPlain(p, type))
                return false;
            std::memcpy(p, " : ", 3);
            p += 3;
        }
        if (!copyPlain(p, value))
            return false;
        m_length = static_cast<size_t>(p - m_buffer);
        return true;
    }

    // False once the stream has refused a byte; later text is dropped.
    bool flush()
    {
        size_t length = m_length;
        m_length = 0;
        if (m_failed || length == 0)
            return !m_failed;
        if (m_stream.m_indent > 0) {
            for (size_t i = 0; i < length && !m_failed; ++i)
                m_failed = m_stream.putChar(static_cast<unsigned char>(m_buffer[i])) < 0;
            return !m_failed;
        }
        const int32_t done = writeFully(m_stream, m_buffer, static_cast<int32_t>(length));
        m_failed = static_cast<size_t>(done) < length;
        if (done > 0)
            m_stream.m_last_char = static_cast<unsigned char>(m_buffer[done - 1]);
        return !m_failed;
    }

private:
    // A text that holds a byte ending an unquoted word reads back whole only
    // in quotes (NUL included, so a text holding one survives a round trip).
    static bool needsQuotes(const std::string& text)
    {
        for (unsigned char c : text)
            if (kPropertiesWordEnds.is[c])
                return true;
        return false;
    }

    // Copies text to p and advances p when no byte needs quotes; else false,
    // p left as it was.
    static bool copyPlain(char*& p, const std::string& text)
    {
        // Locals, so that the compiler need not reload them after each byte
        // stored through a char pointer, which may alias anything.
        char* out = p;
        const char* in = text.data();
        const size_t size = text.size();
        // One test after the loop instead of a branch per byte: a word end
        // is rare.
        bool ends = false;
        for (size_t i = 0; i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(in[i]);
            out[i] = static_cast<char>(c);
            ends |= kPropertiesWordEnds.is[c];
        }
        if (ends)
            return false;
        p = out + size;
        return true;
    }

    static constexpr int32_t kSpaceBlock = 16;
    static constexpr char kSpaces[kSpaceBlock + 1] = "                ";

    BasicIO& m_stream;
    char m_buffer[16384];
    size_t m_length = 0;
    bool m_failed = false;
};

// The walk is bound by memory latency: siblings lie in one array, but each
// child list lies anywhere in the heap. So loading starts kSiblingsAhead
// siblings ahead, and one sibling ahead for the first nodes of that
// sibling's child list (read from the sibling asked for earlier).
constexpr size_t kSiblingsAhead = 6;
constexpr size_t kListHead = 2;

// Starts loading every cache line of nodes[from, to), as far as they exist.
void prefetchNodes(const std::vector<Property>& nodes, size_t from, size_t to)
{
    const char* bytes = reinterpret_cast<const char*>(nodes.data());
    for (size_t i = from; i < to && i < nodes.size(); ++i) {
        const char* node = bytes + i * sizeof(Property);
        for (size_t offset = 0; offset < sizeof(Property); offset += 64)
            __builtin_prefetch(node + offset);
        __builtin_prefetch(node + sizeof(Property) - 1);
    }
}

void prefetchListHead(const std::vector<Property>& nodes, size_t i)
{
    if (i < nodes.size())
        prefetchNodes(nodes[i].children(), 0, kListHead);
}

void writeChildren(const Properties& tree, TextOut& out, int32_t depth)
{
    const int32_t indent = 2 * (depth - 1);
    const std::vector<Property>& children = tree.children();
    // The parent's walk has already asked for the first kListHead nodes.
    prefetchNodes(children, kListHead, kSiblingsAhead);
    for (size_t i = 0; i < children.size(); ++i) {
        prefetchNodes(children, i + kSiblingsAhead, i + kSiblingsAhead + 1);
        prefetchListHead(children, i + 1);
        const Property& c = children[i];
        if (!out.plainHead(indent, c)) {
            out.spaces(indent);
            if (!c.name().empty()) {
                out.token(c.name());
                out.put(" = ", 3);
            }
            if (!c.type().empty()) {
                out.token(c.type());
                out.put(" : ", 3);
            }
            out.token(c.value());
        }
        if (!c.children().empty()) {
            if (c.name().empty() && c.value().empty())
                out.put(' ');
            out.put(" {\n", 3);
            writeChildren(c, out, depth + 1);
            // The closing brace stands at the children's indentation.
            out.spaces(2 * depth);
            out.put('}');
        }
        out.put('\n');
    }
}

}  // namespace

void writePropertyToken(const std::string& text, BasicIO& stream)
{
    TextOut out(stream);
    out.token(text);
}

bool Properties::write(BasicIO& stream) const
{
    return writeText(stream, 1) == 0;
}

int32_t Properties::writeText(BasicIO& stream, int32_t depth) const
{
    TextOut out(stream);
    writeChildren(*this, out, depth);
    return out.flush() ? 0 : -1;
}

bool Properties::writeFile(const char* path, IODomain* domain) const
{
    if (!path || !*path)
        return false;
    IODomain* target = domain ? domain : currentIODomain();
    // Written beside the file and moved over it only when complete, so that
    // a full disk or a crash during the save never leaves half a file.
    std::string temporary = std::string(path) + ".tmp";
    std::unique_ptr<BasicIO> stream = target->openWrite(temporary.c_str());
    if (!stream || !stream->isOpen())
        return false;
    bool written = write(*stream);
    stream.reset();
    if (written && target->replaceFile(temporary.c_str(), path))
        return true;
    target->remove(temporary.c_str());
    return false;
}
