// Bodies of the online service's replies, as the synchronisation takes them:
// parsed as untrusted properties text, checked against the reply limits and
// merged into a player slot that already holds levels (for a body of odd
// length, also values up to just below the slot's bound of pairs). No crash,
// leak or undefined behaviour; a merged reply never brings more level
// records than the limits allow nor takes the slot beyond its bounds, a
// refused one leaves the slot as it was, the length the slot keeps of its
// text is that of the text it writes, merged or refused, and the slot still
// writes a text that reads back into a slot writing the very same text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "profiles/ProfileFile.h"
#include "profiles/Profiles.h"
#include "profiles/SyncTask.h"
#include "profiles/net/HttpConnection.h"

namespace {

using G2::Profiles;

// Room left below the slot's bound of pairs in a nearly full slot.
constexpr int64_t kRoom = 256;

// Values for a slot that leave it kRoom pairs below its bound, made once.
const Properties& nearlyFull()
{
    static const Properties values = [] {
        Properties tree;
        Property& key = tree.add("bprops").add("9");
        // The slot's three level records and their keys count too.
        for (int64_t i = 0; i < Profiles::kMaxSlotPairs - kRoom - 8; ++i)
            key.append(std::to_string(i), "1");
        return tree;
    }();
    return values;
}

std::string textOf(G2::Profiles::Slot& slot)
{
    SBufIO out;
    if (!G2::writeProfileText(*slot.toProperties(), out, nullptr))
        std::abort();
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(HttpConnection::MAX_BODY_BYTES))
        return 0;
    std::string body(reinterpret_cast<const char*>(data), size);
    Properties reply;
    SBufIO in(body.data(), static_cast<int32_t>(body.size()));
    if (!G2::readProfileText(in, reply) || !G2::isWithinReplyLimits(reply))
        return 0;

    static G2::Profiles store("fuzz", 2);
    G2::Profiles::Slot& slot = *store.slot(0);
    slot.create("Ana");
    for (uint32_t i = 1; i <= 3; ++i)
        slot.level(i, 0).set(3 | G2::BProps::kPersistentBit, 6, 100);
    const bool full = size % 2 == 1;
    if (full)
        slot.read(nearlyFull());
    const size_t before = slot.levels().size();
    const int64_t pairsBefore = slot.pairCount();
    const std::string textBefore = textOf(slot);
    if (slot.mergeReply(reply)) {
        if (slot.levels().size() > before + size_t(G2::kMaxReplyLevels))
            std::abort();
    } else if (slot.pairCount() != pairsBefore || textOf(slot) != textBefore) {
        std::abort();
    }
    if (slot.textBytes() != static_cast<int64_t>(G2::propertiesText(*slot.toProperties()).size()))
        std::abort();
    if (slot.levels().size() > size_t(Profiles::kMaxSlotLevels) || slot.pairCount() > Profiles::kMaxSlotPairs ||
        slot.textBytes() > Profiles::kMaxSlotBytes)
        std::abort();
    if (full)
        return 0;

    const std::string written = textOf(slot);
    std::string again = written;
    Properties reread;
    const char* reason = nullptr;
    if (!G2::readProfileBytes(again, nullptr, reread, &reason))
        std::abort();
    G2::Profiles::Slot& copy = *store.slot(1);
    copy.clear();
    copy.load(reread, 1);
    if (textOf(copy) != written)
        std::abort();
    return 0;
}
