#include "profiles/ProfileFile.h"

#include <cerrno>
#include <unistd.h>

#include "foundation/ByteOrder.h"
#include "foundation/DesIO.h"
#include "foundation/DiskIODomain.h"
#include "foundation/FileDiskIO.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "foundation/StreamLoops.h"
#include "foundation/XLog2.h"

namespace G2 {

namespace {

// Bounds the names tried for a quarantined file.
constexpr int kMaxQuarantineNames = 100;

bool pathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The whole file in bytes; false with a reason when it cannot be had.
bool readWholeFile(const std::string& path, std::string& bytes, const char** reason)
{
    FileDiskIO in(path.c_str(), false);
    if (!in.isOpen()) {
        *reason = "cannot be opened";
        return false;
    }
    const int64_t size = in.size();
    if (size > kMaxProfileFileBytes) {
        *reason = "too large";
        return false;
    }
    if (size <= 0) {
        *reason = "empty";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    if (readFully(in, bytes.data(), static_cast<int32_t>(size)) != size) {
        *reason = "cannot be read";
        return false;
    }
    return true;
}

} // namespace

bool readProfileText(BasicIO& in, Properties& tree)
{
    PropertiesParser parser(in);
    parser.setThrowOnError(false);
    parser.setUntrusted();
    return parser.parse(tree) && parser.warnings().empty();
}

bool readProfileBytes(std::string& bytes, const ProfileKey* key, Properties& tree,
                      const char** reason)
{
    if (bytes.size() > static_cast<size_t>(kMaxProfileFileBytes)) {
        *reason = "too large";
        return false;
    }
    SBufIO raw(bytes.data(), static_cast<int32_t>(bytes.size()));
    bool clean;
    if (key) {
        if (!isWholeDesContainer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int64_t>(bytes.size()))) {
            *reason = "broken container";
            return false;
        }
        I_DES_IO plain(&raw, key->data());
        clean = readProfileText(plain, tree);
    } else {
        clean = readProfileText(raw, tree);
    }
    if (!clean)
        *reason = "not a properties text";
    return clean;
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
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        return result;

    std::string bytes;
    const char* reason = nullptr;
    if (readWholeFile(path, bytes, &reason) && readProfileBytes(bytes, key, *result.tree, &reason)) {
        if (!requiredChild || result.tree->find(requiredChild)) {
            result.status = ProfileFileStatus::Read;
            return result;
        }
        reason = "incomplete";
    }

    result.status = ProfileFileStatus::Damaged;
    result.tree = std::make_unique<Properties>();
    result.quarantinedAs = quarantineFile(path);
    if (result.quarantinedAs.empty())
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) could not be moved aside",
                        path.c_str(), reason);
    else
        globalLog().log(LogLevel::Error, "[Profiles] damaged file '%s' (%s) moved to '%s'",
                        path.c_str(), reason, result.quarantinedAs.c_str());
    return result;
}

bool writeProfileText(const Properties& tree, BasicIO& out, const ProfileKey* key)
{
    if (!key)
        return tree.write(out);
    O_DES_IO cipher(&out, key->data());
    // Even an empty text makes a container of one block.
    cipher.write("", 0);
    const bool written = tree.write(cipher);
    cipher.finish();
    return written && cipher.isOpen();
}

bool writeProfileFile(const Properties& tree, const std::string& path, const ProfileKey* key)
{
    const std::string temporary = path + ".tmp";
    bool written;
    {
        FileDiskIO out(temporary.c_str(), true, FileAccess::Private);
        written = out.isOpen() && writeProfileText(tree, out, key);
    }
    if (written && diskIODomain()->replaceFile(temporary.c_str(), path.c_str()))
        return true;
    ::unlink(temporary.c_str());
    globalLog().log(LogLevel::Error, "[Profiles] cannot save '%s'", path.c_str());
    return false;
}

} // namespace G2
