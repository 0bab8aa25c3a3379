#pragma once

#include "foundation/CodecIO.h"

#include <map>
#include <memory>
#include <string>

class BasicIO;

namespace VFS {

// Builds a package file that the "pzz" driver mounts. Entry indices follow
// the depth-first, case-insensitive name order of the tree, so every
// directory of the package can be preloaded. Names compare
// case-insensitively: two names of one directory that differ only in case
// are refused, as the reader would refuse them.
class PackageWriter {
public:
    PackageWriter();
    ~PackageWriter();

    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    // Adds a file at path ('/'-separated, folders made as needed) whose
    // bytes are read from diskPath when the package is written, stored
    // through codec (0: as they are); an entry that codec does not make
    // smaller is stored as it is, with codec word 0. False, with error(), on
    // a refused path, a name already taken or a codec id that is not
    // registered.
    bool addFile(const std::string& path, const std::string& diskPath, CodecWord codec);
    // The same with bytes held by the writer.
    bool addBytes(const std::string& path, const std::string& bytes, CodecWord codec);
    // Adds a folder, empty unless files are added below it.
    bool addDirectory(const std::string& path);
    // Adds every file and folder below the disk folder under path ("" for
    // the root), each file stored through codec.
    bool addFolder(const std::string& folder, const std::string& path, CodecWord codec);

    // Writes the package into out, which must tell its position and seek
    // back; false, with error(), when the package cannot be written whole.
    bool write(BasicIO& out);
    // Writes the package to a file that replaces path only when complete.
    bool writeFile(const std::string& path);

    size_t fileCount() const;
    // Why the last call that failed did, for a person: the names in it
    // printed escaped (printableText).
    const std::string& error() const { return m_error; }

    struct Item;

private:
    Item* place(const std::string& path, bool directory);
    bool addEntry(const std::string& path, const std::string& source, bool fromDisk, CodecWord codec);
    bool fail(const std::string& message);

    std::unique_ptr<Item> m_root;
    std::string m_error;
};

} // namespace VFS
