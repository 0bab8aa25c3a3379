#include "profiles/ProfileFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/ByteOrder.h"
#include "foundation/DesIO.h"
#include "foundation/DiskIODomain.h"
#include "foundation/FileDiskIO.h"
#include "foundation/Md5Digest.h"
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

// The file's bytes, never waiting on a FIFO. Damaged only for a size no
// profile file has.
FileRead readFileBytes(const std::string& path, std::string& bytes, std::string& reason)
{
    std::unique_ptr<FileDiskIO> in = FileDiskIO::openRegular(path.c_str());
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
};

// Reads one file into tree (left empty unless Whole).
OneFile readOneFile(const std::string& path, const ProfileKey* key, const char* requiredChild, Properties& tree)
{
    OneFile file;
    file.read = readFileBytes(path, file.bytes, file.reason);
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

// Writes bytes to a new file at path, for the owner alone, after removing
// what an interrupted save left there (or a link planted there, never
// followed). Empty, or why not.
std::string writeNewFile(const std::string& path, std::string_view bytes, const ProfileWrite& how,
                         SaveStep step, const std::string& file)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return "'" + path + "' is in the way: " + std::strerror(errno);
    std::unique_ptr<FileDiskIO> out = FileDiskIO::createNew(path.c_str(), FileAccess::Private);
    if (!out->isOpen())
        return "'" + path + "' cannot be made: " + std::strerror(errno);
    const int32_t length = static_cast<int32_t>(bytes.size());
    errno = EIO;
    if (!stepAllowed(how, step, file) || writeFully(*out, bytes.data(), length) != length)
        return std::strerror(errno);
    return std::string();
}

// Writes bytes to target through a staging file renamed over it, so that
// target holds either what it held or all of bytes. Empty, or why not.
std::string writeFileAs(const std::string& target, std::string_view bytes, const ProfileWrite& how, SaveStep step,
                        const std::string& file)
{
    const std::string staging = target + ".tmp";
    std::string reason = writeNewFile(staging, bytes, how, step, file);
    if (reason.empty() && !diskIODomain()->replaceFile(staging.c_str(), target.c_str()))
        reason = std::strerror(errno);
    if (!reason.empty())
        ::unlink(staging.c_str());
    return reason;
}

// What path holds becomes its previous copy, a copy of its own (a second
// name of the same file would take any change made in place with it).
// Nothing when path is missing. Empty, or why the previous copy was left as
// it was: it is odd, or the copy could not be made.
std::string keepPreviousCopy(const std::string& path, const ProfileWrite& how)
{
    const std::string previous = path + kPreviousSuffix;
    struct stat info;
    if (::lstat(previous.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return "not a regular file";
        if (::access(previous.c_str(), R_OK) != 0)
            return std::strerror(errno);
    }
    std::string bytes, reason;
    const FileRead read = readFileBytes(path, bytes, reason);
    if (read == FileRead::Missing)
        return std::string();
    if (read == FileRead::Whole)
        reason = writeFileAs(previous, bytes, how, SaveStep::KeepPrevious, path);
    if (!reason.empty())
        globalLog().log(LogLevel::Warning, "[Profiles] the previous copy of '%s' could not be kept (%s)",
                        path.c_str(), reason.c_str());
    return reason;
}

// The damaged copies of the file `name` in folder, oldest first, by their
// number (1 for the name without one).
std::vector<std::pair<long long, std::string>> corruptCopies(const std::string& folder, const std::string& name)
{
    std::vector<std::pair<long long, std::string>> copies;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return copies;
    const std::string suffix = kCorruptSuffix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string other = entry->d_name;
        if (other.size() < name.size() + suffix.size() || other.compare(0, name.size(), name) != 0 ||
            other.compare(other.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string middle = other.substr(name.size(), other.size() - name.size() - suffix.size());
        long long number = 0;
        if (middle.empty())
            number = 1;
        else if (middle.size() > 1 && middle.size() <= 19 && middle[0] == '.' &&
                 middle.find_first_not_of("0123456789", 1) == std::string::npos)
            number = std::atoll(middle.c_str() + 1);
        if (number > 0)
            copies.emplace_back(number, folder + "/" + other);
    }
    ::closedir(dir);
    std::sort(copies.begin(), copies.end());
    return copies;
}

// The damaged copies of the file at path, oldest first (corruptCopies).
std::vector<std::pair<long long, std::string>> corruptCopiesOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return corruptCopies(folder, name);
}

// Puts a damaged copy of path in place by place(target), under the next
// name of path's damaged copies, then removes the oldest copies beyond the
// kept ones. The new name; empty when place failed.
template <class Place> std::string setAside(const std::string& path, Place place)
{
    auto copies = corruptCopiesOf(path);
    const long long number = copies.empty() ? 1 : copies.back().first + 1;
    const std::string target =
        number == 1 ? path + kCorruptSuffix : path + "." + std::to_string(number) + kCorruptSuffix;
    if (!place(target))
        return std::string();
    for (size_t i = 0; i + kKeptCorruptCopies <= copies.size(); ++i)
        ::unlink(copies[i].second.c_str());
    return target;
}

// Moves a damaged file aside and says so.
std::string moveAside(const std::string& path, const std::string& reason)
{
    std::string moved = quarantineFile(path);
    if (moved.empty())
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) could not be moved aside",
                        path.c_str(), reason.c_str());
    else
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) moved to '%s'", path.c_str(),
                        reason.c_str(), moved.c_str());
    return moved;
}

// The kept damaged copy of path that holds bytes; empty when none does.
std::string keptCopyHolding(const std::string& path, std::string_view bytes)
{
    const auto copies = corruptCopiesOf(path);
    const size_t kept = std::min(copies.size(), size_t(kKeptCorruptCopies));
    for (size_t i = copies.size(); i-- > copies.size() - kept;) {
        std::string held, reason;
        if (readFileBytes(copies[i].second, held, reason) == FileRead::Whole && held == bytes)
            return copies[i].second;
    }
    return std::string();
}

// Copies what a file held, read only up to the brace at line, aside as a
// damaged file is moved, and says so; bytes a kept copy holds already are
// not copied again, which would push an older, different copy out. The
// copy's name; empty when none could be made.
std::string copyAside(const std::string& path, std::string_view bytes, int32_t line)
{
    if (std::string kept = keptCopyHolding(path, bytes); !kept.empty()) {
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' read only up to the '}' closing no block at line %d; "
                        "kept as it was in '%s'", path.c_str(), int(line), kept.c_str());
        return kept;
    }
    std::string reason;
    std::string copy = setAside(path, [&](const std::string& target) {
        reason = writeFileAs(target, bytes, ProfileWrite(), SaveStep::Write, path);
        return reason.empty();
    });
    if (copy.empty())
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' read only up to the '}' closing no block at line %d "
                        "could not be copied aside (%s)", path.c_str(), int(line), reason.c_str());
    else
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' read only up to the '}' closing no block at line %d; "
                        "copied to '%s'", path.c_str(), int(line), copy.c_str());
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

std::string quarantineFile(const std::string& path)
{
    return setAside(path, [&path](const std::string& target) { return ::rename(path.c_str(), target.c_str()) == 0; });
}

ProfileFileResult readProfileFile(const std::string& path, const ProfileKey* key,
                                  const char* requiredChild)
{
    ProfileFileResult result;
    result.tree = std::make_unique<Properties>();
    const OneFile file = readOneFile(path, key, requiredChild, *result.tree);
    result.reason = file.reason;
    switch (file.read) {
    case FileRead::Missing:
        return result;
    case FileRead::Whole:
        result.status = file.cutAtLine > 0 ? ProfileFileStatus::Cut : ProfileFileStatus::Read;
        result.cutAtLine = file.cutAtLine;
        if (file.cutAtLine > 0)
            result.quarantinedAs = copyAside(path, file.bytes, file.cutAtLine);
        return result;
    case FileRead::Unreadable:
        result.status = ProfileFileStatus::Unreadable;
        globalLog().log(LogLevel::Error, "[Profiles] file '%s' cannot be read (%s); it is left as it is",
                        path.c_str(), result.reason.c_str());
        return result;
    case FileRead::Damaged:
        break;
    }
    result.status = ProfileFileStatus::Damaged;
    const std::string previous = path + kPreviousSuffix;
    const OneFile previousFile = readOneFile(previous, key, requiredChild, *result.tree);
    result.previousReason = previousFile.reason;
    result.previousCutAtLine = previousFile.read == FileRead::Whole ? previousFile.cutAtLine : 0;
    // A previous copy read in part is saved over at the second save: what
    // follows its brace is kept elsewhere first.
    if (result.previousCutAtLine > 0)
        result.previousQuarantinedAs = copyAside(previous, previousFile.bytes, result.previousCutAtLine);
    if (result.previousCutAtLine > 0 && result.previousQuarantinedAs.empty()) {
        // Neither may be saved over, start after start: the damaged file
        // stays, so that every start falls back to the copy again.
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) is left in place with its previous copy",
                        path.c_str(), result.reason.c_str());
    } else {
        result.quarantinedAs = moveAside(path, result.reason);
    }
    switch (previousFile.read) {
    case FileRead::Whole:
        result.status = ProfileFileStatus::Restored;
        result.previous = result.previousCutAtLine > 0 ? ProfileFileStatus::Cut : ProfileFileStatus::Read;
        globalLog().log(LogLevel::Error, "[Profiles] '%s' read in place of the damaged '%s'", previous.c_str(),
                        path.c_str());
        break;
    case FileRead::Damaged:
        result.previous = ProfileFileStatus::Damaged;
        result.previousQuarantinedAs = moveAside(previous, result.previousReason);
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

ProfileWriteResult writeProfileFile(const Properties& tree, const std::string& path, const ProfileWrite& how)
{
    ProfileWriteResult result;
    std::string bytes;
    StringOut out(bytes);
    if (!writeProfileText(tree, out, how.key))
        result.cause = "its text could not be made";
    else if (bytes.size() > size_t(kMaxProfileFileBytes))
        result.cause = "larger than the " + std::to_string(kMaxProfileFileBytes >> 20) + " MiB the game reads";
    const std::string temporary = path + ".tmp";
    if (result.cause.empty())
        result.cause = writeNewFile(temporary, bytes, how, SaveStep::Write, path);
    if (result.cause.empty() && how.keepPrevious)
        result.previousLeft = keepPreviousCopy(path, how);
    if (result.cause.empty() && !(stepAllowed(how, SaveStep::Replace, path) &&
                                  diskIODomain()->replaceFile(temporary.c_str(), path.c_str())))
        result.cause = std::strerror(errno);
    result.written = result.cause.empty();
    if (!result.written) {
        ::unlink(temporary.c_str());
        globalLog().log(LogLevel::Error, "[Profiles] cannot save '%s' (%s)", path.c_str(), result.cause.c_str());
    }
    return result;
}

} // namespace G2
