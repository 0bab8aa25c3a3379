#pragma once

#include "foundation/IODomain.h"

// The local disk under one base folder shared by every instance. Relative
// paths are taken from the base folder, or from the current directory while
// it is empty; '\' in a path is read as '/'.
class DiskIODomain : public IODomain {
public:
    // Stores the full form of path as the base folder of every disk domain.
    static void setBaseFolder(const char* path);
    static const std::string& baseFolder();
    // The path on disk: absolute paths as they are, others under the base
    // folder; every '\' becomes '/'.
    static std::string nativePath(const char* path);

    std::unique_ptr<BasicIO> openRead(const char* path) override;
    std::unique_ptr<BasicIO> openWrite(const char* path) override;
    bool remove(const char* path) override;
    bool makeDirectory(const char* path) override;
    bool exists(const char* path, uint32_t mode) override;
    uint32_t fileSize(const char* path) override;
    // A directory gives 0, like a path that cannot be opened.
    uint32_t stat(const char* path, uint32_t* size) override;
    // Not supported: 0, names left alone.
    int32_t list(const char* path, const char* pattern, std::vector<std::string>& names,
                 bool recursive, bool filesOnly) override;
    // Not supported: false.
    bool mount(const char* source, const char* mountPath, uint32_t flags) override;
    // Not supported: false.
    bool preload(const char* path, bool enable) override;
    // Resolved against the current directory, not the base folder.
    const char* fullPath(const char* path) override;
    // Flushes source to storage, renames it over target and flushes the folder
    // (syncFolderEntries); false when a step fails, or when the folder went
    // right after the rename, taking the file with it.
    bool replaceFile(const char* source, const char* target) override;
};
