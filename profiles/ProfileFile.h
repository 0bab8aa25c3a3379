#pragma once
// The files of the profile store: properties text, enciphered as one DES
// block container when a profile key is configured, saved atomically, and
// moved aside rather than overwritten when they cannot be read.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BasicIO;
class Properties;

namespace G2 {

// The 8-byte DES key of the profile files and synchronisation bodies. It is a
// setting: the program has none built in.
using ProfileKey = std::array<uint8_t, 8>;

// Largest profile file read; a bigger one counts as damaged. Real files hold
// a few kilobytes.
constexpr int64_t kMaxProfileFileBytes = 16 << 20;

// Appended to the name of a damaged file when it is moved aside.
constexpr const char* kCorruptSuffix = ".corrupt";

// What reading a profile file found.
enum class ProfileFileStatus {
    Missing,  // no file: a first start
    Read,     // read whole
    Damaged,  // moved aside (or, failing that, left in place), logged at ERROR
};

struct ProfileFileResult {
    ProfileFileStatus status = ProfileFileStatus::Missing;
    // The file's tree; empty unless status is Read.
    std::unique_ptr<Properties> tree;
    // Where a damaged file was moved; empty when it was not.
    std::string quarantinedAs;
};

// Parses a profile text from in (plain properties text) into tree: includes
// are never followed and reference copies are bounded, since the text may
// come from a damaged file or from the online service. True when the whole
// text read without error or warning; tree keeps what was read either way.
bool readProfileText(BasicIO& in, Properties& tree);

// Parses the bytes of a profile file (deciphered with key when not null) into
// tree. True when they make a whole profile text: with a key, a whole
// container (isWholeDesContainer), and a text that reads as readProfileText
// wants; else false with a short reason. tree keeps what was read.
bool readProfileBytes(std::string& bytes, const ProfileKey* key, Properties& tree,
                      const char** reason);

// Reads the profile file at path, deciphered with key when not null. A file
// that exists but cannot be read whole (it cannot be opened, is larger than
// kMaxProfileFileBytes, is empty, holds a broken container, fails to parse,
// or lacks the child requiredChild that every such file has) is Damaged: it
// is moved aside with kCorruptSuffix, so that no later save overwrites it,
// and an ERROR line names it.
ProfileFileResult readProfileFile(const std::string& path, const ProfileKey* key,
                                  const char* requiredChild);

// Writes tree as properties text to out, enciphered as one DES block
// container (finished after the text) when key is not null. False when out
// refused part of it.
bool writeProfileText(const Properties& tree, BasicIO& out, const ProfileKey* key);

// Saves tree to path atomically: written to "<path>.tmp" (owner read and
// write only), made durable and renamed over path, so path holds either its
// old or its new content. False, with path untouched and an ERROR line, when
// any step fails.
bool writeProfileFile(const Properties& tree, const std::string& path, const ProfileKey* key);

// Renames path to path + kCorruptSuffix, or to "<path>.<n>.corrupt" for the
// first n from 2 that is free. The new name; empty when it could not move.
std::string quarantineFile(const std::string& path);

// True when bytes form a complete DES block container as the encoder writes
// it: blocks of 64 KiB but the last, each header length within 8..65536, and
// nothing after the last block.
bool isWholeDesContainer(const uint8_t* bytes, int64_t length);

} // namespace G2
