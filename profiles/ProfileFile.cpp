#include "profiles/ProfileFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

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

// Bounds the names tried for a quarantined file.
constexpr int kMaxQuarantineNames = 100;
// Hexadecimal digits of the integrity line's digest.
constexpr size_t kDigestDigits = 32;

bool pathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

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

// Reads one file into tree (left empty unless Whole).
FileRead readOneFile(const std::string& path, const ProfileKey* key, const char* requiredChild,
                     Properties& tree, std::string& reason)
{
    std::string bytes;
    const FileRead read = readFileBytes(path, bytes, reason);
    if (read != FileRead::Whole)
        return read;
    const char* damage = nullptr;
    if (!readProfileBytes(bytes, key, tree, &damage))
        reason = damage;
    else if (requiredChild && !tree.find(requiredChild))
        reason = "incomplete";
    else
        return FileRead::Whole;
    tree.clear();
    return FileRead::Damaged;
}

// Moves a damaged file aside and says so.
std::string setAside(const std::string& path, const std::string& reason)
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

// Writes bytes to a new file at path, for the owner alone.
bool writeNewFile(const std::string& path, const void* bytes, int32_t length)
{
    std::unique_ptr<FileDiskIO> out = FileDiskIO::createNew(path.c_str(), FileAccess::Private);
    return out->isOpen() && writeFully(*out, bytes, length) == length;
}

// What path holds becomes its previous copy: a second name of the same file
// when the file system allows, else a copy. Nothing when path is missing.
void keepPreviousCopy(const std::string& path)
{
    const std::string previous = path + kPreviousSuffix;
    const std::string staging = previous + ".tmp";
    ::unlink(staging.c_str());
    bool staged = ::link(path.c_str(), staging.c_str()) == 0;
    if (!staged && errno == ENOENT)
        return;
    if (!staged) {
        std::string bytes, reason;
        staged = readFileBytes(path, bytes, reason) == FileRead::Whole &&
                 writeNewFile(staging, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    if (staged && diskIODomain()->replaceFile(staging.c_str(), previous.c_str()))
        return;
    ::unlink(staging.c_str());
    globalLog().log(LogLevel::Warning, "[Profiles] the previous copy of '%s' could not be kept", path.c_str());
}

} // namespace

bool readProfileText(BasicIO& in, Properties& tree)
{
    PropertiesParser parser(in);
    parser.setThrowOnError(false);
    parser.setUntrusted();
    return parser.parse(tree) && parser.warnings().empty();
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
                      const char** reason)
{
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
    if (!readProfileText(in, tree)) {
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
    for (int n = 1; n <= kMaxQuarantineNames; ++n) {
        std::string target = n == 1 ? path + kCorruptSuffix
                                    : path + "." + std::to_string(n) + kCorruptSuffix;
        if (pathExists(target))
            continue;
        if (::rename(path.c_str(), target.c_str()) == 0)
            return target;
        return std::string();
    }
    return std::string();
}

ProfileFileResult readProfileFile(const std::string& path, const ProfileKey* key,
                                  const char* requiredChild)
{
    ProfileFileResult result;
    result.tree = std::make_unique<Properties>();
    switch (readOneFile(path, key, requiredChild, *result.tree, result.reason)) {
    case FileRead::Missing:
        return result;
    case FileRead::Whole:
        result.status = ProfileFileStatus::Read;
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
    result.quarantinedAs = setAside(path, result.reason);
    const std::string previous = path + kPreviousSuffix;
    std::string previousReason;
    switch (readOneFile(previous, key, requiredChild, *result.tree, previousReason)) {
    case FileRead::Whole:
        result.status = ProfileFileStatus::Restored;
        globalLog().log(LogLevel::Error, "[Profiles] '%s' read in place of the damaged '%s'", previous.c_str(),
                        path.c_str());
        break;
    case FileRead::Damaged:
        setAside(previous, previousReason);
        break;
    case FileRead::Missing:
    case FileRead::Unreadable:
        break;
    }
    return result;
}

bool writeProfileText(const Properties& tree, BasicIO& out, const ProfileKey* key)
{
    SBufIO text;
    if (!tree.write(text))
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

bool writeProfileFile(const Properties& tree, const std::string& path, const ProfileKey* key,
                      bool keepPrevious)
{
    const std::string temporary = path + ".tmp";
    // What an interrupted save left, or a link planted there: it goes, and
    // the file is made anew, so that nothing outside the folder is written.
    bool written = ::unlink(temporary.c_str()) == 0 || errno == ENOENT;
    if (written) {
        std::unique_ptr<FileDiskIO> out = FileDiskIO::createNew(temporary.c_str(), FileAccess::Private);
        written = out->isOpen() && writeProfileText(tree, *out, key);
    }
    if (written && keepPrevious)
        keepPreviousCopy(path);
    if (written && diskIODomain()->replaceFile(temporary.c_str(), path.c_str()))
        return true;
    ::unlink(temporary.c_str());
    globalLog().log(LogLevel::Error, "[Profiles] cannot save '%s'", path.c_str());
    return false;
}

} // namespace G2
