/*
 * Holds the process-wide current domain in a single static slot, falling back to a disk domain
 * that is created on first use and never freed; a null domain restores that fallback.
 */
#include "foundation/IODomain.h"

#include "foundation/BasicIO.h"
#include "foundation/DiskIODomain.h"

namespace {

IODomain*& currentSlot()
{
    static IODomain* current = nullptr;
    return current;
}

}  // namespace

IODomain::~IODomain() = default;

bool IODomain::replaceFile(const char*, const char*)
{
    return false;
}

DiskIODomain* diskIODomain()
{
    // Never destroyed: streams and loaders may still reach it during exit.
    static DiskIODomain* disk = new DiskIODomain();
    return disk;
}

void setDiskBaseFolder(const char* path)
{
    // Creates the disk domain before its base folder is set.
    diskIODomain();
    DiskIODomain::setBaseFolder(path);
}

IODomain* currentIODomain()
{
    IODomain*& current = currentSlot();
    if (!current)
        current = diskIODomain();
    return current;
}

void setCurrentIODomain(IODomain* domain)
{
    currentSlot() = domain ? domain : diskIODomain();
}
