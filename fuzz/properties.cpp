// The properties reader on outside text (includes off, references bounded):
// no crash, leak or undefined behaviour; the same outcome whether it reads
// the text ahead in blocks or a byte at a time; and what it reads the writer
// writes back into text that reads as the same tree.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/BasicIO.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"

namespace {

bool isEmptyLeaf(const Property& node)
{
    return node.name().empty() && node.type().empty() && node.value().empty() && node.count() == 0;
}

// Nodes without any text or child are written as blank lines, which read as
// nothing.
void dropEmptyLeaves(Properties& tree)
{
    for (int32_t i = tree.count() - 1; i >= 0; --i) {
        if (isEmptyLeaf(*tree.child(i)))
            tree.removeAt(i);
        else
            dropEmptyLeaves(*tree.child(i));
    }
}

std::string text(const Properties& tree)
{
    SBufIO out;
    if (!tree.write(out))
        std::abort();
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

// A stream that cannot tell its position: the reader takes it a byte at a
// time, token by token, never a whole line from a block.
class ByteStream : public BasicIO {
public:
    ByteStream(const char* data, size_t size) : m_data(data), m_left(size) {}
    int32_t read(void* buffer, int32_t n) override
    {
        const size_t take = std::min(static_cast<size_t>(n), m_left);
        std::memcpy(buffer, m_data, take);
        m_data += take;
        m_left -= take;
        return static_cast<int32_t>(take);
    }
    int32_t write(const void*, int32_t) override { return 0; }

private:
    const char* m_data;
    size_t m_left;
};

// Same names, types, values and children all the way down: cheaper than
// comparing written texts, which grow with every level's indent.
bool sameTree(const Properties& a, const Properties& b)
{
    const std::vector<Property>& as = a.children();
    const std::vector<Property>& bs = b.children();
    if (as.size() != bs.size())
        return false;
    for (size_t i = 0; i < as.size(); ++i) {
        if (as[i].name() != bs[i].name() || as[i].type() != bs[i].type() || as[i].value() != bs[i].value() ||
            !sameTree(as[i], bs[i]))
            return false;
    }
    return true;
}

struct Outcome {
    bool ok;
    int32_t code;
    int32_t line;
};

Outcome parseUntrusted(BasicIO& in, Properties& tree)
{
    PropertiesParser parser(in);
    parser.setThrowOnError(false);
    parser.setUntrusted();
    const bool ok = parser.parse(tree);
    return {ok, parser.errorCode(), parser.line()};
}

bool parseUntrusted(const char* data, size_t size, Properties& tree)
{
    SBufIO in(const_cast<char*>(data), static_cast<int32_t>(size));
    return parseUntrusted(in, tree).ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const char* chars = reinterpret_cast<const char*>(data);
    Properties tree;
    SBufIO blocks(const_cast<char*>(chars), static_cast<int32_t>(size));
    const Outcome outcome = parseUntrusted(blocks, tree);
    Properties byteWise;
    ByteStream bytes(chars, size);
    const Outcome byteOutcome = parseUntrusted(bytes, byteWise);
    if (outcome.ok != byteOutcome.ok || outcome.code != byteOutcome.code || outcome.line != byteOutcome.line ||
        !sameTree(tree, byteWise)) {
        std::fprintf(stderr, "read ahead in blocks: ok %d, error %d, line %d:\n%s\n---\na byte at a time: ok %d, "
                     "error %d, line %d:\n%s\n",
                     outcome.ok, outcome.code, outcome.line, text(tree).c_str(), byteOutcome.ok, byteOutcome.code,
                     byteOutcome.line, text(byteWise).c_str());
        std::abort();
    }
    if (!outcome.ok)
        return 0;
    std::string written = text(tree);
    Properties back;
    if (!parseUntrusted(written.data(), written.size(), back)) {
        std::fprintf(stderr, "written text does not parse:\n%s\n", written.c_str());
        std::abort();
    }
    dropEmptyLeaves(tree);
    if (text(tree) != text(back)) {
        std::fprintf(stderr, "round trip differs:\n%s\n---\n%s\n", text(tree).c_str(),
                     text(back).c_str());
        std::abort();
    }
    return 0;
}
