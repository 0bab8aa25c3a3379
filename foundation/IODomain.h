#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BasicIO;
class DiskIODomain;

// Where files come from: turns paths into byte streams and answers questions
// about paths. Paths are '/'-separated, NUL-terminated byte strings.
// Domains are used by one thread at a time.
class IODomain {
public:
    virtual ~IODomain();

    // A stream for reading the file; null when it cannot be read.
    virtual std::unique_ptr<BasicIO> openRead(const char* path) = 0;
    // A stream writing the file, created or truncated; null on failure. A
    // file it creates is shared under the process's umask.
    virtual std::unique_ptr<BasicIO> openWrite(const char* path) = 0;
    // Deletes a file; true when it was deleted.
    virtual bool remove(const char* path) = 0;
    // Creates one directory (not its parents); true when it was created.
    virtual bool makeDirectory(const char* path) = 0;
    // Mode bit 0 set asks for a directory, clear for anything else; read-only
    // entries always count, writable ones only with mode bit 1 set.
    virtual bool exists(const char* path, uint32_t mode) = 0;
    // Size in bytes; 0 when the file cannot be read.
    virtual uint32_t fileSize(const char* path) = 0;
    // Bit 0 directory, bit 1 read-only; 0 when the path cannot be opened.
    // size, when not null, receives the size (0 on failure).
    virtual uint32_t stat(const char* path, uint32_t* size) = 0;
    // Appends entry names under path matching pattern to names; the number
    // of names in the vector afterwards.
    virtual int32_t list(const char* path, const char* pattern, std::vector<std::string>& names,
                         bool recursive, bool filesOnly) = 0;
    // Attaches the volume that source describes ("driver:target") at
    // mountPath; true on success.
    virtual bool mount(const char* source, const char* mountPath, uint32_t flags) = 0;
    virtual bool preload(const char* path, bool enable) = 0;
    // The full form of path; valid until the next call.
    virtual const char* fullPath(const char* path) = 0;

    // Makes a finished file durable and moves it over target in one step, so
    // that target holds either its old or its new content, never a part.
    // Domains that cannot write answer false.
    virtual bool replaceFile(const char* source, const char* target);
};

// The disk domain, created on first use and never destroyed.
DiskIODomain* diskIODomain();
// Sets the base folder of every disk domain (see DiskIODomain::setBaseFolder).
void setDiskBaseFolder(const char* path);
// The domain files are read through; the disk domain until one is set.
IODomain* currentIODomain();
// Makes domain current (not owned; the previous one is not released); null
// makes the disk domain current. Set during start-up, before threads read.
void setCurrentIODomain(IODomain* domain);
