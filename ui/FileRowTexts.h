#pragma once
// What file lists show for the names they list.

#include <string>

namespace G2 {

// The game's reading of its own files (which entries are its files, a
// recording's date and level) for the rows of file lists. Given to the
// lists, which keep it: it must outlive them. Main thread only.
class FileRowTexts {
public:
    virtual ~FileRowTexts();
    // The text a row shows for the entry `name` that `pattern` listed (the
    // list's pattern as data reads it, each '\' a '/'); "" shows the name
    // itself.
    virtual std::string fileRowText(const std::string& pattern, const std::string& name) = 0;
    // Whether the entry `name` that `pattern` listed is a row at all, asked
    // each time the folder is read; every entry is, unless the game says
    // otherwise.
    virtual bool listsFileRow(const std::string& pattern, const std::string& name);
};

} // namespace G2
