#include "profiles/ProfileFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "foundation/ByteOrder.h"
#include "foundation/Contract.h"
#include "foundation/DesIO.h"
#include "foundation/FileDiskIO.h"
#include "foundation/FileSystem.h"
#include "foundation/Md5Digest.h"
#include "foundation/PrintableText.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "foundation/StreamLoops.h"
#include "foundation/TextScan.h"
#include "foundation/XLog2.h"

namespace G2 {

namespace {

// Hexadecimal digits of the integrity line's digest.
constexpr size_t kDigestDigits = 32;
// Names tried for one damaged copy: each one after the newest copy listed,
// until one is free (another program may take names meanwhile).
constexpr int kCopyNameTries = 16;

// Keeps what is written in a string, which grows geometrically, so that a
// large text costs linear time.
class StringOut : public BasicIO {
public:
    explicit StringOut(std::string& text) : m_text(text) {}

    int32_t write(const void* data, int32_t n) override
    {
        if (n <= 0)
            return 0;
        m_text.append(static_cast<const char*>(data), static_cast<size_t>(n));
        return n;
    }
    int64_t tell() override { return static_cast<int64_t>(m_text.size()); }
    int64_t size() override { return static_cast<int64_t>(m_text.size()); }
    bool isOpen() override { return true; }

private:
    std::string& m_text;
};

bool isLowerHex(std::string_view text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Whether text starts with an integrity line, told by either of two parts of
// it (its prefix, or the end of its digest and the line feed), so that no
// single damaged byte, nor one garbled 8-byte group of a container, makes a
// text written with the line pass for one written before it existed.
bool startsWithIntegrityLine(std::string_view text)
{
    if (text.substr(0, kIntegrityPrefix.size()) == kIntegrityPrefix)
        return true;
    constexpr size_t kLineEnd = kIntegrityPrefix.size() + kDigestDigits;
    constexpr size_t kFirstGroup = 8;
    return text.size() > kLineEnd && text[kLineEnd] == '\n' &&
           isLowerHex(text.substr(kFirstGroup, kLineEnd - kFirstGroup));
}

enum class FileRead { Missing, Whole, Damaged, Unreadable };

// The bytes of the file `name` of folder, never waiting on a FIFO. Damaged
// only for a size no profile file has.
FileRead readFileBytes(const ProfileFolder& folder, const std::string& name, std::string& bytes, std::string& reason)
{
    std::unique_ptr<FileDiskIO> in = FileDiskIO::openRegularAt(folder.descriptor(), name.c_str());
    if (!in->isOpen()) {
        if (errno == ENOENT)
            return FileRead::Missing;
        reason = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return FileRead::Unreadable;
    }
    const int64_t size = in->size();
    if (size > kMaxProfileFileBytes) {
        reason = "too large";
        return FileRead::Damaged;
    }
    if (size <= 0) {
        reason = "empty";
        return FileRead::Damaged;
    }
    bytes.resize(static_cast<size_t>(size));
    if (readFully(*in, bytes.data(), static_cast<int32_t>(size)) != size) {
        reason = "cannot be read";
        return FileRead::Unreadable;
    }
    return FileRead::Whole;
}

// What reading one file found.
struct OneFile {
    FileRead read = FileRead::Missing;
    // The file's bytes as they were read.
    std::string bytes;
    // Why it is damaged or unreadable.
    std::string reason;
    // The line of a '}' closing no block that ended a Whole file's text.
    int32_t cutAtLine = 0;
    // Where a Missing file that is a symbolic link to nothing points.
    std::string linkTarget;
};

// Where the entry `name` of folder points when it is a symbolic link; empty
// otherwise.
std::string linkTargetOf(const ProfileFolder& folder, const std::string& name)
{
    struct stat info;
    if (::fstatat(folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode))
        return std::string();
    return linkTargetAt(folder.descriptor(), name.c_str());
}

// Reads the file `name` of folder into tree (left empty unless Whole).
OneFile readOneFile(const ProfileFolder& folder, const std::string& name, const ProfileKey* key,
                    const char* requiredChild, Properties& tree)
{
    OneFile file;
    file.read = readFileBytes(folder, name, file.bytes, file.reason);
    if (file.read == FileRead::Missing)
        file.linkTarget = linkTargetOf(folder, name);
    if (file.read != FileRead::Whole)
        return file;
    const char* damage = nullptr;
    if (!readProfileBytes(file.bytes, key, tree, &damage, &file.cutAtLine))
        file.reason = damage;
    else if (requiredChild && !tree.find(requiredChild))
        file.reason = "incomplete";
    else
        return file;
    tree.clear();
    file.read = FileRead::Damaged;
    return file;
}

// Parses untrusted profile text into tree: true when it read whole, or, with
// cutAtLine, when the only oddity was a '}' closing no block, which ends the
// text: *cutAtLine is its line then, else 0.
bool parseProfileText(BasicIO& in, Properties& tree, int32_t* cutAtLine)
{
    if (cutAtLine)
        *cutAtLine = 0;
    PropertiesParser parser(in);
    parser.setThrowOnError(false);
    parser.setUntrusted();
    if (!parser.parse(tree))
        return false;
    const size_t oddities = parser.warnings().size();
    if (oddities == 0)
        return true;
    if (!cutAtLine || oddities != 1 || !parser.endedAtStrayClose())
        return false;
    *cutAtLine = parser.line();
    return true;
}

// Whether a test's fault lets step run; errno tells why not.
bool stepAllowed(const ProfileWrite& how, SaveStep step, const std::string& path)
{
    if (!how.fault || !*how.fault)
        return true;
    const int error = (*how.fault)(step, path);
    if (error == 0)
        return true;
    errno = error;
    return false;
}

// Why the name `name` of folder could not be cleared for a new file, from
// the removal's errno: something there that stays, or the folder refusing
// the name itself (a read-only file system refuses to remove even a name
// nothing holds).
std::string unclearedName(const ProfileFolder& folder, const std::string& name)
{
    const int error = errno;
    struct stat info;
    const bool held = ::fstatat(folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    return "'" + folder.pathOf(name) + (held ? "' is in the way: " : "' cannot be made: ") + std::strerror(error);
}

// Writes bytes to a new file `name` of folder, for the owner alone, after
// removing what an interrupted save left there (or a link planted there,
// never followed). Empty, or why not.
std::string writeNewFile(const ProfileFolder& folder, const std::string& name, std::string_view bytes,
                         const ProfileWrite& how, SaveStep step, const std::string& file)
{
    if (::unlinkat(folder.descriptor(), name.c_str(), 0) != 0 && errno != ENOENT)
        return unclearedName(folder, name);
    std::unique_ptr<FileDiskIO> out = FileDiskIO::createNewAt(folder.descriptor(), name.c_str(), FileAccess::Private);
    if (!out->isOpen())
        return "'" + folder.pathOf(name) + "' cannot be made: " + std::strerror(errno);
    const int32_t length = static_cast<int32_t>(bytes.size());
    errno = EIO;
    if (!stepAllowed(how, step, file) || writeFully(*out, bytes.data(), length) != length)
        return std::strerror(errno);
    return std::string();
}

// fsync of the file `name` of folder on a fresh descriptor; false, with
// errno, when its data could not be made durable.
bool syncFile(const ProfileFolder& folder, const std::string& name)
{
    return syncPathAt(folder.descriptor(), name.c_str(), O_RDONLY);
}

// fsync of the folder itself, without which a power cut could bring back a
// name a rename in it took away; a failure is said, and the save stands.
// Through its descriptor a removed folder still syncs: the store says its
// removal at its next save (Profiles::followRemovedFolder).
void syncFolder(const ProfileFolder& folder)
{
    syncFolderEntries(folder.descriptor(), ".", folder.path());
}

// Whether what is at `to` may be replaced by a rename.
enum class Over { Replace, Never };

// Renames the file `from` of folder to `to`, then syncs the folder. False,
// with errno, when the rename failed.
bool renameInFolder(const ProfileFolder& folder, const std::string& from, const std::string& to, Over over)
{
    const bool renamed =
        over == Over::Replace
            ? ::renameat(folder.descriptor(), from.c_str(), folder.descriptor(), to.c_str()) == 0
            : renameNoReplace(folder.descriptor(), from.c_str(), folder.descriptor(), to.c_str());
    if (renamed)
        syncFolder(folder);
    return renamed;
}

// Renames the file `from` of folder to `to`, durably: its data first, then
// the folder's entry. False, with errno, when the data or the rename failed.
bool replaceFile(const ProfileFolder& folder, const std::string& from, const std::string& to, Over over)
{
    return syncFile(folder, from) && renameInFolder(folder, from, to, over);
}

// Writes bytes to the file `target` of folder through a staging file
// renamed to it, so that target holds either what it held or all of bytes;
// with Over::Never a target that is there already stays as it is. Empty, or
// why not.
std::string writeFileAs(const ProfileFolder& folder, const std::string& target, std::string_view bytes,
                        const ProfileWrite& how, SaveStep step, const std::string& file, Over over)
{
    const std::string staging = target + ".tmp";
    std::string reason = writeNewFile(folder, staging, bytes, how, step, file);
    if (reason.empty() && !replaceFile(folder, staging, target, over))
        reason = std::strerror(errno);
    if (!reason.empty())
        ::unlinkat(folder.descriptor(), staging.c_str(), 0);
    return reason;
}

// What the file `name` of folder holds becomes its previous copy, a copy of
// its own (a second name of the same file would take any change made in
// place with it). Nothing when the file is missing. Empty, or why the
// previous copy was left as it was: it is odd, or the copy could not be
// made.
std::string keepPreviousCopy(const ProfileFolder& folder, const std::string& name, const ProfileWrite& how)
{
    const std::string previous = name + kPreviousSuffix;
    struct stat info;
    if (::fstatat(folder.descriptor(), previous.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(info.st_mode))
            return "not a regular file";
        if (::faccessat(folder.descriptor(), previous.c_str(), R_OK, 0) != 0)
            return std::strerror(errno);
    }
    std::string bytes, reason;
    const FileRead read = readFileBytes(folder, name, bytes, reason);
    if (read == FileRead::Missing)
        return std::string();
    if (read == FileRead::Whole)
        reason = writeFileAs(folder, previous, bytes, how, SaveStep::KeepPrevious, folder.pathOf(name),
                             Over::Replace);
    if (!reason.empty())
        globalLog().log(LogLevel::Warning, "[Profiles] the previous copy of '%s' could not be kept (%s)",
                        folder.pathOf(name).c_str(), reason.c_str());
    return reason;
}

// A name of a damaged copy of a file: its number in decimal without leading
// zeros (1 for the name without one), kept as text so that no number a name
// holds is beyond counting, and the name.
struct CorruptCopy {
    std::string number;
    std::string name;
};

// By number, then by name.
bool isOlder(const CorruptCopy& a, const CorruptCopy& b)
{
    if (a.number.size() != b.number.size())
        return a.number.size() < b.number.size();
    return a.number != b.number ? a.number < b.number : a.name < b.name;
}

// The decimal number one above number.
std::string nextNumber(std::string number)
{
    for (size_t i = number.size(); i-- > 0;) {
        if (number[i] != '9') {
            ++number[i];
            return number;
        }
        number[i] = '0';
    }
    return "1" + number;
}

// The name of the damaged copy `number` of the file `name`.
std::string copyName(const std::string& name, const std::string& number)
{
    return number == "1" ? name + kCorruptSuffix : name + "." + number + kCorruptSuffix;
}

// A damaged copy of a file: one file with every name it has, the newest
// first. A move without the no-replace rename that was cut short between its
// link and its unlink leaves one file under two names, which are one copy.
struct CopyFile {
    std::vector<std::string> names;
    // Which file it is; not identified when it could not be looked at (its
    // name is a copy of its own then).
    bool identified = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// The damaged copies of a file.
struct CorruptCopies {
    // The number of the newest name; empty when there is none.
    std::string newestNumber;
    // Newest first.
    std::vector<CopyFile> files;
};

// The damaged copies of the file `name` of folder.
CorruptCopies corruptCopies(const ProfileFolder& folder, const std::string& name)
{
    std::vector<CorruptCopy> names;
    // The listing closes a descriptor of its own.
    const int listed = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return CorruptCopies();
    }
    const std::string suffix = kCorruptSuffix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string other = entry->d_name;
        if (other.size() < name.size() + suffix.size() || other.compare(0, name.size(), name) != 0 ||
            other.compare(other.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string middle = other.substr(name.size(), other.size() - name.size() - suffix.size());
        std::string number;
        if (middle.empty())
            number = "1";
        else if (middle.size() > 1 && middle[0] == '.' &&
                 middle.find_first_not_of("0123456789", 1) == std::string::npos)
            number = middle.substr(std::min(middle.find_first_not_of('0', 1), middle.size()));
        if (!number.empty())
            names.push_back({number, other});
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), isOlder);
    CorruptCopies copies;
    if (!names.empty())
        copies.newestNumber = names.back().number;
    // Where each file identified so far is in copies.files.
    std::map<std::pair<dev_t, ino_t>, size_t> known;
    for (auto copy = names.rbegin(); copy != names.rend(); ++copy) {
        struct stat info;
        if (::fstatat(folder.descriptor(), copy->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            copies.files.push_back({{copy->name}});
            continue;
        }
        const auto [place, added] = known.emplace(std::make_pair(info.st_dev, info.st_ino), copies.files.size());
        if (added)
            copies.files.push_back({{copy->name}, true, info.st_dev, info.st_ino});
        else
            copies.files[place->second].names.push_back(copy->name);
    }
    return copies;
}

// The copy among copies that the file `name` of folder is another name of
// (a move cut short left it under both); null when it is none.
const CopyFile* copyNamedAlsoAs(const ProfileFolder& folder, const std::string& name, const CorruptCopies& copies)
{
    struct stat info;
    if (::fstatat(folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    for (const CopyFile& file : copies.files)
        if (file.identified && file.device == info.st_dev && file.inode == info.st_ino)
            return &file;
    return nullptr;
}

// Puts a damaged copy of the file `name` of folder, whose copies are those
// listed, in place by place(target name), which never replaces what has
// that name, under the first free name after its newest damaged copy; then
// removes the oldest copies beyond the kept ones, every name of each. The
// new copy's path; empty, with place's errno, when place failed.
template <class Place>
std::string setAside(const ProfileFolder& folder, const std::string& name, const CorruptCopies& copies, Place place)
{
    static_assert(kKeptCorruptCopies >= 1, "the new copy is kept");
    std::string number = copies.newestNumber.empty() ? "1" : nextNumber(copies.newestNumber);
    for (int tried = 0; tried < kCopyNameTries; ++tried, number = nextNumber(number)) {
        const std::string target = copyName(name, number);
        if (place(target)) {
            for (size_t i = kKeptCorruptCopies - 1; i < copies.files.size(); ++i)
                for (const std::string& old : copies.files[i].names)
                    ::unlinkat(folder.descriptor(), old.c_str(), 0);
            return folder.pathOf(target);
        }
        // Taken since the listing, or missed by it: the next name is tried.
        const int error = errno;
        struct stat info;
        const bool taken = ::fstatat(folder.descriptor(), target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        errno = error;
        if (!taken)
            break;
    }
    return std::string();
}

// Moves the damaged file `name` of folder aside and says so. Where it went;
// empty, with the system's reason in failure, when it could not be moved.
std::string moveAside(const ProfileFolder& folder, const std::string& name, const std::string& reason,
                      std::string& failure)
{
    const std::string path = folder.pathOf(name);
    std::string moved = quarantineFile(folder, name);
    if (moved.empty()) {
        failure = std::strerror(errno);
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) could not be moved aside: %s",
                        path.c_str(), reason.c_str(), failure.c_str());
    }
    else
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) moved to '%s'", path.c_str(),
                        reason.c_str(), printableText(moved).c_str());
    return moved;
}

// The path of the kept damaged copy among copies (of a file of folder) that
// holds bytes; empty when none does.
std::string keptCopyHolding(const ProfileFolder& folder, const CorruptCopies& copies, std::string_view bytes)
{
    const size_t kept = std::min(copies.files.size(), size_t(kKeptCorruptCopies));
    for (size_t i = 0; i < kept; ++i) {
        const std::string& copy = copies.files[i].names.front();
        std::string held, reason;
        if (readFileBytes(folder, copy, held, reason) == FileRead::Whole && held == bytes)
            return folder.pathOf(copy);
    }
    return std::string();
}

// Copies what the file `name` of folder held, read only up to the brace at
// line, aside as a damaged file is moved, and says so; bytes a kept copy
// holds already are not copied again, which would push an older, different
// copy out. The copy's path; empty, with why in failure, when none could be
// made.
std::string copyAside(const ProfileFolder& folder, const std::string& name, std::string_view bytes, int32_t line,
                      std::string& failure)
{
    const std::string path = folder.pathOf(name);
    const CorruptCopies copies = corruptCopies(folder, name);
    if (std::string kept = keptCopyHolding(folder, copies, bytes); !kept.empty()) {
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' read only up to the '}' closing no block at line %d; "
                        "kept as it was in '%s'", path.c_str(), int(line), printableText(kept).c_str());
        return kept;
    }
    std::string reason;
    std::string copy = setAside(folder, name, copies, [&](const std::string& target) {
        reason = writeFileAs(folder, target, bytes, ProfileWrite(), SaveStep::Write, path, Over::Never);
        return reason.empty();
    });
    if (copy.empty()) {
        failure = reason;
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' read only up to the '}' closing no block at line %d "
                        "could not be copied aside (%s)", path.c_str(), int(line), reason.c_str());
    } else
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' read only up to the '}' closing no block at line %d; "
                        "copied to '%s'", path.c_str(), int(line), printableText(copy).c_str());
    return copy;
}

} // namespace

bool readProfileText(BasicIO& in, Properties& tree)
{
    return parseProfileText(in, tree, nullptr);
}

bool isWholeProfileText(std::string_view text, const char** reason)
{
    if (holdsControlBytes(text)) {
        *reason = "control byte";
        return false;
    }
    // A text written before the integrity line was added reads as it did.
    if (!startsWithIntegrityLine(text))
        return true;
    const std::string_view line = text.substr(kIntegrityPrefix.size());
    if (text.substr(0, kIntegrityPrefix.size()) != kIntegrityPrefix || line.size() <= kDigestDigits ||
        line[kDigestDigits] != '\n' || !isLowerHex(line.substr(0, kDigestDigits))) {
        *reason = "broken integrity line";
        return false;
    }
    const std::string_view rest = line.substr(kDigestDigits + 1);
    Md5Digest digest;
    // A length of 0 would mean a NUL-terminated text to the digest.
    if (!rest.empty())
        digest.update(rest.data(), static_cast<int32_t>(rest.size()));
    if (line.substr(0, kDigestDigits) != digest.hexDigest()) {
        *reason = "integrity line does not match";
        return false;
    }
    return true;
}

bool readProfileBytes(std::string& bytes, const ProfileKey* key, Properties& tree,
                      const char** reason, int32_t* cutAtLine)
{
    int32_t ignored = 0;
    int32_t* cut = cutAtLine ? cutAtLine : &ignored;
    *cut = 0;
    if (bytes.size() > static_cast<size_t>(kMaxProfileFileBytes)) {
        *reason = "too large";
        return false;
    }
    std::string deciphered;
    std::string_view text = bytes;
    if (key) {
        if (!isWholeDesContainer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int64_t>(bytes.size()))) {
            *reason = "broken container";
            return false;
        }
        SBufIO raw(bytes.data(), static_cast<int32_t>(bytes.size()));
        I_DES_IO plain(&raw, key->data());
        // The text is never longer than its container.
        deciphered.resize(bytes.size());
        deciphered.resize(static_cast<size_t>(
            readFully(plain, deciphered.data(), static_cast<int32_t>(deciphered.size()))));
        text = deciphered;
    }
    if (!isWholeProfileText(text, reason))
        return false;
    SBufIO in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
    if (!parseProfileText(in, tree, cut)) {
        *reason = "not a properties text";
        return false;
    }
    return true;
}

bool isWholeDesContainer(const uint8_t* bytes, int64_t length)
{
    if (!bytes || length <= 0)
        return false;
    int64_t position = 0;
    while (position < length) {
        if (length - position < DES_HEADER_SIZE)
            return false;
        const uint32_t blockLength = loadLittle32(bytes + position);
        if (blockLength < uint32_t(DES_HEADER_SIZE) || blockLength > uint32_t(DES_BLOCK_SIZE))
            return false;
        const int64_t stored = (int64_t(blockLength) + 7) & ~int64_t(7);
        if (length - position < stored)
            return false;
        position += stored;
        // Only full blocks may have a block after them.
        if (blockLength < uint32_t(DES_BLOCK_SIZE))
            return position == length;
    }
    return true;
}

std::string quarantineFile(const ProfileFolder& folder, const std::string& name)
{
    const CorruptCopies copies = corruptCopies(folder, name);
    // A move cut short: the file is aside already, and a name of its own
    // would push an older, different copy out.
    if (const CopyFile* aside = copyNamedAlsoAs(folder, name, copies)) {
        if (::unlinkat(folder.descriptor(), name.c_str(), 0) != 0)
            return std::string();
        syncFolder(folder);
        return folder.pathOf(aside->names.front());
    }
    return setAside(folder, name, copies,
                    [&](const std::string& target) { return renameInFolder(folder, name, target, Over::Never); });
}

ProfileFileResult readProfileFile(const ProfileFolder& folder, const std::string& name, const ProfileKey* key,
                                  const char* requiredChild)
{
    VORLA_CONTRACT(folder.isOpen());
    const std::string path = folder.pathOf(name);
    ProfileFileResult result;
    result.tree = std::make_unique<Properties>();
    const OneFile file = readOneFile(folder, name, key, requiredChild, *result.tree);
    result.reason = file.reason;
    result.linkTarget = file.linkTarget;
    if (!result.linkTarget.empty())
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' is a link to nothing ('%s'); it counts as missing",
                        path.c_str(), printableText(result.linkTarget).c_str());
    switch (file.read) {
    case FileRead::Missing:
        result.status = ProfileFileStatus::PreviousOnly;
        break;
    case FileRead::Whole:
        result.status = file.cutAtLine > 0 ? ProfileFileStatus::Cut : ProfileFileStatus::Read;
        result.cutAtLine = file.cutAtLine;
        if (file.cutAtLine > 0)
            result.quarantinedAs = copyAside(folder, name, file.bytes, file.cutAtLine, result.asideFailure);
        return result;
    case FileRead::Unreadable:
        result.status = ProfileFileStatus::Unreadable;
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' cannot be read (%s); it is left as it is",
                        path.c_str(), result.reason.c_str());
        return result;
    case FileRead::Damaged:
        result.status = ProfileFileStatus::Damaged;
        break;
    }
    // The file is missing or damaged: its previous copy stands in for it.
    const bool missing = file.read == FileRead::Missing;
    const std::string previousName = name + kPreviousSuffix;
    const std::string previous = folder.pathOf(previousName);
    const OneFile previousFile = readOneFile(folder, previousName, key, requiredChild, *result.tree);
    if (missing && previousFile.read == FileRead::Missing) {
        result.status = ProfileFileStatus::Missing;
        return result;
    }
    result.previousReason = previousFile.reason;
    result.previousCutAtLine = previousFile.read == FileRead::Whole ? previousFile.cutAtLine : 0;
    // A previous copy read in part is saved over at the second save: what
    // follows its brace is kept elsewhere first.
    if (result.previousCutAtLine > 0)
        result.previousQuarantinedAs = copyAside(folder, previousName, previousFile.bytes, result.previousCutAtLine,
                                                 result.previousAsideFailure);
    // A missing file has nothing to set aside.
    if (!missing && result.previousCutAtLine > 0 && result.previousQuarantinedAs.empty()) {
        // Neither may be saved over, start after start: the damaged file
        // stays, so that every start falls back to the copy again.
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) is left in place with its previous copy",
                        path.c_str(), result.reason.c_str());
    } else if (!missing) {
        result.quarantinedAs = moveAside(folder, name, result.reason, result.asideFailure);
    }
    switch (previousFile.read) {
    case FileRead::Whole:
        if (!missing)
            result.status = ProfileFileStatus::Restored;
        result.previous = result.previousCutAtLine > 0 ? ProfileFileStatus::Cut : ProfileFileStatus::Read;
        globalLog().log(LogLevel::Error, "[Profiles] '%s' read in place of the %s '%s'", previous.c_str(),
                        missing ? "missing" : "damaged", path.c_str());
        break;
    case FileRead::Damaged:
        result.previous = ProfileFileStatus::Damaged;
        result.previousQuarantinedAs =
            moveAside(folder, previousName, result.previousReason, result.previousAsideFailure);
        break;
    case FileRead::Unreadable:
        result.previous = ProfileFileStatus::Unreadable;
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' cannot be read (%s); it is left as it is",
                        previous.c_str(), result.previousReason.c_str());
        break;
    case FileRead::Missing:
        break;
    }
    return result;
}

std::string propertiesText(const Properties& tree)
{
    std::string text;
    StringOut out(text);
    tree.write(out);
    return text;
}

bool writeProfileText(const Properties& tree, BasicIO& out, const ProfileKey* key)
{
    const std::string text = propertiesText(tree);
    if (text.size() > size_t(INT32_MAX))
        return false;
    const int32_t length = static_cast<int32_t>(text.size());
    Md5Digest digest;
    if (length > 0)
        digest.update(text.data(), length);
    const std::string line = std::string(kIntegrityPrefix) + digest.hexDigest() + "\n";
    const int32_t lineLength = static_cast<int32_t>(line.size());
    if (!key)
        return writeFully(out, line.data(), lineLength) == lineLength &&
               writeFully(out, text.data(), length) == length;
    O_DES_IO cipher(&out, key->data());
    const bool written = writeFully(cipher, line.data(), lineLength) == lineLength &&
                         writeFully(cipher, text.data(), length) == length;
    cipher.finish();
    return written && cipher.isOpen();
}

ProfileWriteResult writeProfileFile(const Properties& tree, const ProfileFolder& folder, const std::string& name,
                                    const ProfileWrite& how)
{
    VORLA_CONTRACT(folder.isOpen());
    const std::string path = folder.pathOf(name);
    ProfileWriteResult result;
    std::string bytes;
    StringOut out(bytes);
    if (!writeProfileText(tree, out, how.key))
        result.cause = "its text could not be made";
    else if (bytes.size() > size_t(kMaxProfileFileBytes))
        result.cause = "larger than the " + std::to_string(kMaxProfileFileBytes >> 20) + " MiB the game reads";
    const std::string temporary = name + ".tmp";
    if (result.cause.empty())
        result.cause = writeNewFile(folder, temporary, bytes, how, SaveStep::Write, path);
    if (result.cause.empty() && how.keepPrevious)
        result.previousLeft = keepPreviousCopy(folder, name, how);
    if (result.cause.empty() &&
        !(stepAllowed(how, SaveStep::Replace, path) && replaceFile(folder, temporary, name, Over::Replace)))
        result.cause = std::strerror(errno);
    result.written = result.cause.empty();
    if (!result.written) {
        ::unlinkat(folder.descriptor(), temporary.c_str(), 0);
        globalLog().log(LogLevel::Error, "[Profiles] cannot save '%s' (%s)", path.c_str(), result.cause.c_str());
    }
    return result;
}

} // namespace G2
