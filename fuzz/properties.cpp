// The properties reader on outside text (includes off, references bounded):
// no crash, leak or undefined behaviour, and what it reads the writer writes
// back into text that reads as the same tree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

bool parseUntrusted(const char* data, size_t size, Properties& tree)
{
    SBufIO in(const_cast<char*>(data), static_cast<int32_t>(size));
    PropertiesParser parser(in);
    parser.setThrowOnError(false);
    parser.setUntrusted();
    return parser.parse(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Properties tree;
    if (!parseUntrusted(reinterpret_cast<const char*>(data), size, tree))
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
