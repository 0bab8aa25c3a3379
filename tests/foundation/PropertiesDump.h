#pragma once

#include <string>

#include "foundation/Properties.h"

// Compact one-line form of a tree for comparisons: each child as
// name=type:value (the "type:" only when there is one) with its children in
// braces, siblings separated by ';'.
inline std::string dumpTree(const Properties& tree)
{
    std::string out;
    for (const Property& c : tree.children()) {
        if (!out.empty())
            out += ';';
        out += c.name() + "=";
        if (!c.type().empty())
            out += c.type() + ":";
        out += c.value();
        if (c.count() > 0)
            out += "{" + dumpTree(c) + "}";
    }
    return out;
}
