// Texts from data through the type-word, number, name and UTF-8 readers and the
// command-line splitter; the UTF-16 produced must survive the trip back to UTF-8.
#include "foundation/CommandLine.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextScan.h"
#include "foundation/ValueType.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const EnumEntry kNames[] = {{"", 0}, {"Position", 1}, {"Angle", 2}, {"Ang", 3}, {nullptr, 0}};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);  // stops at an inner NUL
    const char* t = text.c_str();

    TypeWord w = parseTypeWord(t);
    check(typeWordCount(w) <= TYPE_WORD_MAX_COUNT);
    check(typeWordSize(w) >= 0 && typeWordSize(w) <= 256);
    if (w != 0 && typeWordName(w)[0] != '?')
        check(parseTypeWord(typeWordName(w)) == w);

    const char* p = t;
    int32_t n;
    for (int k = 0; k < 64 && *p; ++k) {
        const char* before = p;
        parseNumber(&p, &n);
        check(p >= before && p <= t + std::strlen(t));
    }
    p = t;
    double d;
    while (parseDouble(&p, &d)) {
    }
    int32_t values[8];
    check(parseIntList(t, values, 8) <= 8);
    check(parseNamedValues(t, values, 8, kNames) <= 8);
    parseHex64(t);

    std::vector<uint16_t> units(std::strlen(t) + 1);
    int32_t count = utf8ToUtf16(t, units.data(), static_cast<int32_t>(units.size()) - 1);
    check(count >= 0 && static_cast<size_t>(count) < units.size());
    units[static_cast<size_t>(count)] = 0;
    std::string utf8;
    appendUtf16AsUtf8(units.data(), utf8);
    std::vector<uint16_t> again(utf8.size() + 1);
    int32_t count2 = utf8ToUtf16(utf8.c_str(), again.data(), static_cast<int32_t>(utf8.size()));
    // A unit 0 cannot come back (it ends the text); every other unit does.
    for (int32_t k = 0; k < count2; ++k)
        check(again[static_cast<size_t>(k)] == units[static_cast<size_t>(k)]);

    std::string line = text.c_str();
    char* argv[10];
    int32_t args = splitCommandLine(&line[0], argv, 9);
    for (int32_t k = 0; k < args && k < 9; ++k)
        check(argv[k] >= &line[0] && argv[k] <= &line[0] + line.size());
    return 0;
}
