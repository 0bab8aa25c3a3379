// Attribute values and item paths as data files give them: the first byte
// picks a value type (or a path operation), the rest is the text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/ValueType.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "tests/script/BlockController.h"

using namespace TollbeckScript;

namespace {

// The types a selector picks from: the scalar words and vectors of several element types and
// counts, up to 33 ints (132 bytes).
const TypeWord WORDS[] = {
    VALUE_VOID, VALUE_CHAR, VALUE_SHORT, VALUE_INT, VALUE_INT64, VALUE_FLOAT, VALUE_DOUBLE, VALUE_REF,
    VALUE_BYTE, VALUE_USHORT, VALUE_UINT, VALUE_UINT64, VALUE_BOOL,
    vectorTypeWord(VALUE_INT, 3), vectorTypeWord(VALUE_UINT, 32), vectorTypeWord(VALUE_FLOAT, 2),
    vectorTypeWord(VALUE_DOUBLE, 7), vectorTypeWord(VALUE_SHORT, 2), vectorTypeWord(VALUE_INT, 33),
};
constexpr size_t WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

// The selector's high bit picks the enum controller, and its low seven bits index WORDS modulo its
// 19 entries; 0x93 gives 19 % 19 = 0, so VALUE_VOID as an enum. The text is set, printed and set
// again, so printed text must read back.
void convert(uint8_t selector, const char* text)
{
    alignas(8) static unsigned char block[64 * 8];
    // Cleared on each call so that no earlier input's value is left in the block.
    std::memset(block, 0, sizeof block);
    bool asEnum = selector & 0x80;
    BlockController controller(WORDS[(selector & 0x7F) % WORD_COUNT], asEnum ? "Enum" : "Number",
                               asEnum ? "center=0; start=1; end=0x10" : nullptr);
    controller.setFromText(nullptr, block, text);
    std::string printed;
    controller.toText(nullptr, block, printed);
    controller.setFromText(nullptr, block, printed.c_str());
}

void walk(const char* path)
{
    // "A:B" is resolved first so that the root has children for the fuzzed path to find.
    Item* root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
    root->resolvePath("A:B");
    root->findPath(path);
    root->resolvePath(path, false);
    root->resolvePath(path, true);
    Item* found = nullptr;
    int32_t index = 0;
    root->findAttributePath(path, &found, &index);
    root->resolveAttribute(path, nullptr);
    std::string out;
    if (found)
        found->path(out);
    root->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // With no byte there is no selector.
    if (size == 0)
        return 0;
    // The copy gives the text a terminating NUL.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] == 0xFF)
        walk(text.c_str());
    else
        convert(data[0], text.c_str());
    return 0;
}
