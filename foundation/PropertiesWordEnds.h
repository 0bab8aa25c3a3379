#pragma once

// The bytes that end an unquoted word of properties text, NUL included: the
// reader stops a word at each of them and the writer quotes every text that
// holds one. Shared by both, so that they cannot disagree.
struct PropertiesWordEnds {
    bool is[256];
};

constexpr PropertiesWordEnds makePropertiesWordEnds()
{
    PropertiesWordEnds table{};
    const char ends[] = " #\t\n\r;{}=:$\"'\\<";
    for (unsigned i = 0; i + 1 < sizeof ends; ++i)
        table.is[static_cast<unsigned char>(ends[i])] = true;
    table.is[0] = true;
    return table;
}

inline constexpr PropertiesWordEnds kPropertiesWordEnds = makePropertiesWordEnds();
