// Profile files from outside, plain or enciphered under the seed tool's key
// (an input that starts like a container header is taken as enciphered):
// read as the store reads them into a slot and its own keys, without a crash,
// leak or undefined behaviour; and what the store then writes must read back
// into a slot that writes the very same text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/ByteOrder.h"
#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "tools/profile_file_key.h"
#include "profiles/ProfileFile.h"
#include "profiles/Profiles.h"

namespace {

bool looksEnciphered(const uint8_t* data, size_t size)
{
    if (size < 8)
        return false;
    const uint32_t length = loadLittle32(data);
    return length >= 8 && length <= 65536 && loadLittle32(data + 4) == 0;
}

std::string fileBytes(const Properties& tree, const G2::ProfileKey* key)
{
    SBufIO out;
    if (!G2::writeProfileText(tree, out, key))
        std::abort();
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const G2::ProfileKey* key = looksEnciphered(data, size) ? &kProfileFuzzKey : nullptr;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Properties tree;
    const char* reason = nullptr;
    // A damaged file still leaves what was read before the damage; the store
    // would move the file aside, but its reading must cope either way.
    G2::readProfileBytes(bytes, key, tree, &reason);

    G2::Profiles store("fuzz", 2);
    store.read(tree);
    G2::Profiles::Slot& slot = *store.slot(0);
    slot.load(tree, 0);
    const std::string written = fileBytes(*slot.toProperties(), key);

    std::string again = written;
    Properties reread;
    if (!G2::readProfileBytes(again, key, reread, &reason))
        std::abort();
    G2::Profiles::Slot& copy = *store.slot(1);
    copy.load(reread, 1);
    if (fileBytes(*copy.toProperties(), key) != written)
        std::abort();
    return 0;
}
