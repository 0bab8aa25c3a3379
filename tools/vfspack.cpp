// Packs a folder into a package file, lists a package, or extracts one
// entry of it.
//
//   vfspack pack [--store] <folder> <package>
//   vfspack list <package>
//   vfspack extract <package> <entry path> <output file>

#include "foundation/FileDiskIO.h"
#include "foundation/PackageWriter.h"
#include "foundation/VFS.h"
#include "foundation/VFSPackage.h"
#include "foundation/ZipCodecs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Prints the usage text and returns 2, which every caller passes straight back as the exit code
// for a malformed command line.
int usage() {
    std::fprintf(stderr,
                 "usage: vfspack pack [--store] <folder> <package>\n"
                 "       vfspack list <package>\n"
                 "       vfspack extract <package> <entry path> <output file>\n");
    return 2;
}

// Mounts the package through the "pzz:" prefix at the domain root, read-only, so entry paths given
// to the domain resolve inside the package. On failure it reports the error and returns false.
bool mountPackage(VFS::Domain& domain, const char* package) {
    if (domain.mount((std::string("pzz:") + package).c_str(), "/", VFS::MountReadOnly))
        return true;
    std::fprintf(stderr, "vfspack: '%s' is not a readable package\n", package);
    return false;
}

// "--store" may appear anywhere after the command. It makes addFolder use codec 0 in place of 'z'.
int pack(int argc, char** argv) {
    bool store = false;
    std::vector<const char*> args;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store") == 0)
            store = true;
        else
            args.push_back(argv[i]);
    }
    // Any number of non-flag arguments other than the folder and the package falls back to usage.
    if (args.size() != 2)
        return usage();
    VFS::PackageWriter writer;
    // The short circuit means writeFile runs only after addFolder succeeds. A failure in either
    // step is reported through writer.error().
    if (!writer.addFolder(args[0], "", store ? 0 : 'z') || !writer.writeFile(args[1])) {
        std::fprintf(stderr, "vfspack: %s\n", writer.error().c_str());
        return 1;
    }
    std::printf("%zu files packed into %s\n", writer.fileCount(), args[1]);
    return 0;
}

int list(const char* package) {
    // Straight from the index: names beginning with '.' are entries too.
    VFS::FilePakVolume volume(nullptr, VFS::MountReadOnly);
    VFS::NodeRef root(volume.open(package));
    if (!root) {
        std::fprintf(stderr, "vfspack: '%s' is not a readable package\n", package);
        return 1;
    }
    std::printf("%7s %6s %10s %10s  %s\n", "entry", "codec", "stored", "size", "path");
    for (const VFS::PackageEntryInfo& entry : VFS::listPackageEntries(root.get())) {
        // The codec id packs up to four characters, lowest byte first. A zero first byte prints as
        // '-', and a later zero byte ends the name, so codec 0 shows "-" and 'z' shows "z".
        char codec[5] = {};
        for (int i = 0; i < 4; ++i) {
            const char id = static_cast<char>((entry.codec >> (8 * i)) & 0xFF);
            codec[i] = id ? id : (i == 0 ? '-' : 0);
        }
        std::printf("%7u %6s %10u %10u  /%s\n", entry.index, codec, entry.stored, entry.size, entry.path.c_str());
    }
    return 0;
}

int extract(const char* package, const char* entry, const char* output) {
    VFS::Domain domain;
    if (!mountPackage(domain, package))
        return 1;
    std::unique_ptr<BasicIO> in = domain.openRead(entry);
    if (!in) {
        std::fprintf(stderr, "vfspack: no entry '%s' in '%s'\n", entry, package);
        return 1;
    }
    FileDiskIO out(output, true);
    const int64_t expected = in->size();
    // If the output did not open, copied is -1, and the out.isOpen() test below fails anyway.
    const int64_t copied = out.isOpen() ? out.copyFrom(*in, 0) : -1;
    if (copied != expected || !in->isOpen() || !out.isOpen()) {
        std::fprintf(stderr, "vfspack: extracting '%s' into '%s' failed\n", entry, output);
        // Removes any partly written output so that a failed extract leaves no truncated file
        // behind.
        std::remove(output);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Drivers and codecs are registered before dispatch, so every command can mount and pack with
    // them.
    VFS::registerStandardDrivers();
    registerZipCodecs();
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    // pack checks its own argument count. list and extract require exact counts, and anything else
    // gets usage.
    if (command == "pack")
        return pack(argc, argv);
    if (command == "list" && argc == 3)
        return list(argv[2]);
    if (command == "extract" && argc == 5)
        return extract(argv[2], argv[3], argv[4]);
    return usage();
}
