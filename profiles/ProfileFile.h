#pragma once
// The files of the profile store: properties text, enciphered as one DES
// block container when a profile key is configured, saved atomically with
// the previous good copy kept beside, and moved aside rather than overwritten
// when they are found damaged.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "profiles/ProfileFolder.h"

class BasicIO;
class Properties;

namespace G2 {

// The 8-byte DES key of the profile files and synchronisation bodies. It is a
// setting: the program has none built in.
using ProfileKey = std::array<uint8_t, 8>;

// Largest profile file read; a bigger one counts as damaged. Real files hold
// a few kilobytes.
constexpr int64_t kMaxProfileFileBytes = 16 << 20;

// Appended to the name of a damaged file when it is moved aside, or to a
// copy of one read only in part.
constexpr const char* kCorruptSuffix = ".corrupt";
// Damaged copies kept per file: the newest; older ones are removed when
// another is set aside, so they neither pile up nor run out of names.
constexpr int kKeptCorruptCopies = 3;
// Appended to a file's name for the copy of what it held before its last
// save, which a damaged file falls back to.
constexpr const char* kPreviousSuffix = ".prev";

// The first line of every profile text written: this prefix, the MD5 digest
// of the rest of the text as 32 lower-case hexadecimal digits, and a line
// feed. A comment, so readers that do not know it skip it.
constexpr std::string_view kIntegrityPrefix = "# md5 ";

// What reading a profile file found.
enum class ProfileFileStatus {
    Missing,    // neither the file (or only a symbolic link to nothing at
                // its name) nor its previous copy: a first start
    Read,       // read whole
    Cut,        // read up to a '}' closing no block, which ended its text,
                // and copied aside as it was (or, failing that, left as it
                // is): what follows the brace is not in the tree
    Restored,   // damaged and moved aside; its previous copy was read whole
    PreviousOnly, // no file (or only a symbolic link to nothing at its
                  // name), but its previous copy is there (a start that
                  // set the file aside may have ended before saving it
                  // anew): previous says what became of the copy
    Damaged,    // damaged and moved aside (or, failing that, left in place),
                // with no previous copy to read
    Unreadable, // there, but it could not be read (no permission, not a
                // regular file): left as it is
};

struct ProfileFileResult {
    ProfileFileStatus status = ProfileFileStatus::Missing;
    // The tree read (of the previous copy when Restored, or PreviousOnly
    // with a copy Read or Cut); empty otherwise.
    std::unique_ptr<Properties> tree;
    // Where a damaged file was moved, or a Cut one copied; empty when it was
    // not.
    std::string quarantinedAs;
    // Why a damaged file could not be moved aside, or a Cut one copied (the
    // system's reason); empty when it was, or was not to be.
    std::string asideFailure;
    // For a Cut file, the line of the brace that ended it (the integrity
    // line counts); 0 otherwise.
    int32_t cutAtLine = 0;
    // Why the file was damaged or unreadable; empty otherwise.
    std::string reason;
    // Where the file points when it is a symbolic link to nothing (Missing
    // or PreviousOnly); empty otherwise. A save puts a file in its place.
    std::string linkTarget;
    // For a damaged or PreviousOnly file, what its previous copy was found
    // to be: Missing (never for PreviousOnly), Read or Cut (then the tree is
    // the copy's, and a damaged file's status is Restored), Damaged (moved
    // aside as well) or Unreadable (left as it is).
    ProfileFileStatus previous = ProfileFileStatus::Missing;
    // Where a Damaged previous copy was moved, or a Cut one copied; empty
    // when it was not.
    std::string previousQuarantinedAs;
    // As asideFailure, for the previous copy.
    std::string previousAsideFailure;
    // For a Cut previous copy, the line of the brace that ended it; 0
    // otherwise.
    int32_t previousCutAtLine = 0;
    std::string previousReason;
};

// The steps of a save that can fail, in order.
enum class SaveStep {
    Write,        // the new text into the temporary file
    KeepPrevious, // the old file copied to its previous copy
    Replace,      // the temporary file renamed over the file
};

// Called before each step of a save with the step and the file's path: 0
// lets the step run, an errno makes it fail as the system would with it. For
// tests that stand in for a full disk, or for a kill between two steps.
using SaveFault = std::function<int(SaveStep step, const std::string& path)>;

// How writeProfileFile saves a file.
struct ProfileWrite {
    // Enciphers under this key when not null; not retained.
    const ProfileKey* key = nullptr;
    // What the file holds is whole (the caller read or wrote it) and becomes
    // its previous copy first, unless a previous copy is there that is not a
    // regular file or cannot be read: that one is left as it is.
    bool keepPrevious = false;
    // Not retained; none makes no step fail.
    const SaveFault* fault = nullptr;
};

// What a save did.
struct ProfileWriteResult {
    bool written = false;
    // Why it was not written; empty when it was. The same cause gives the
    // same text every time.
    std::string cause;
    // Why the previous copy was left as it was (one that is not a readable
    // regular file, or a copy that could not be made); empty otherwise.
    std::string previousLeft;
};

// Parses a profile text from in (plain properties text) into tree: includes
// are never followed and reference copies are bounded, since the text may
// come from a damaged file or from the online service. True when the whole
// text read without error or warning; tree keeps what was read either way.
bool readProfileText(BasicIO& in, Properties& tree);

// Checks a plain profile text before it is parsed: no control byte but tab,
// line feed and carriage return (a NUL would make names of its own), and,
// when it starts with the integrity line, a digest that matches the rest.
// False with a short reason otherwise.
bool isWholeProfileText(std::string_view text, const char** reason);

// Parses the bytes of a profile file (deciphered with key when not null) into
// tree. True when they make a whole profile text: with a key, a whole
// container (isWholeDesContainer); a text that isWholeProfileText accepts
// and that reads as readProfileText wants, except that a '}' closing no
// block ends the text, as it always did (a player may have edited it); else
// false with a short reason. tree keeps what was read. cutAtLine (may be
// null) gets the line of such a brace, 0 when none ended the text.
bool readProfileBytes(std::string& bytes, const ProfileKey* key, Properties& tree,
                      const char** reason, int32_t* cutAtLine = nullptr);

// Reads the profile file `name` of folder (open), deciphered with key when
// not null; every file it moves, copies or reads is in that folder, and
// messages and results name them by its path. A file
// that was read but is not whole (larger than kMaxProfileFileBytes, empty, a
// broken container, a text readProfileBytes refuses, or without the child
// requiredChild that every such file has) is damaged: it is moved aside
// (quarantineFile), so that no later save overwrites it, and an ERROR line
// names it; then its previous copy (name + kPreviousSuffix) is read the same
// way instead. A file that is there but cannot be read is left in place,
// with an ERROR line. A file whose text a '}' closing no block ended is read
// up to there and is Cut: what it held is copied aside under the name a
// damaged file would take (or named by the kept damaged copy that holds the
// same bytes already), so that saving over it loses nothing, and an ERROR
// line names it; without a copy the caller must leave it as it is. A Cut
// previous copy read in place of a damaged file is copied aside the same
// way; without a copy the damaged file is left in place, so that the next
// read falls back to the previous copy again, and the caller must save over
// neither. A missing file whose previous copy is there is PreviousOnly: the
// copy is read, copied or moved aside, or left, as in place of a damaged
// file, with nothing of the file to move; when a Cut copy could not be
// copied aside the caller must save neither the file nor the copy, so that
// the next read falls back to the copy again. A symbolic link to nothing is
// missing, named with its target by an ERROR line. Opening never waits: a
// FIFO is not read.
ProfileFileResult readProfileFile(const ProfileFolder& folder, const std::string& name, const ProfileKey* key,
                                  const char* requiredChild);

// tree as properties text, as files hold it after their integrity line.
std::string propertiesText(const Properties& tree);

// Writes tree as properties text to out, after its integrity line, enciphered
// as one DES block container (finished after the text) when key is not null.
// False when out refused part of it.
bool writeProfileText(const Properties& tree, BasicIO& out, const ProfileKey* key);

// Saves tree as the file `name` of folder (open) atomically: written to
// "<name>.tmp", created anew (a link or file of that name is removed first,
// never followed) for the owner alone, made durable and renamed over name,
// so the file holds either its old or its new content. With
// how.keepPrevious, what it held is first copied to name + kPreviousSuffix,
// a file of its own at every moment. Every step is taken in that folder,
// wherever it is now. A text larger than kMaxProfileFileBytes, which the
// reader would refuse, is not written. On a failure the file is untouched
// and an ERROR line names it by the folder's path.
ProfileWriteResult writeProfileFile(const Properties& tree, const ProfileFolder& folder, const std::string& name,
                                    const ProfileWrite& how = ProfileWrite());

// Renames the file `name` of folder to name + kCorruptSuffix when no
// damaged copy of it exists, else to "<name>.<n>.corrupt", n one above the
// newest (however many digits its number has), never over anything of that
// name: a name taken meanwhile gives the next one. Then syncs the folder and
// removes the oldest copies beyond kKeptCorruptCopies; a copy is a file, and
// two names of one file are one copy. A file that is another name of a copy
// already (a move cut short between its link and its unlink) only loses its
// own name. The copy's path (by the folder's path); empty, with errno, when
// the file could not move.
std::string quarantineFile(const ProfileFolder& folder, const std::string& name);

// True when bytes form a complete DES block container as the encoder writes
// it: blocks of 64 KiB but the last, each header length within 8..65536, and
// nothing after the last block.
bool isWholeDesContainer(const uint8_t* bytes, int64_t length);

} // namespace G2
