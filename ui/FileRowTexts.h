#pragma once
// What file lists show for the names they list.

#include <string>

namespace G2 {

// The game's reading of its own files (a recording's date and level) for
// the rows of file lists. Given to the lists, which keep it: it must outlive
// them. Main thread only.
class FileRowTexts {
public:
    virtual ~FileRowTexts();
    // The text a row shows for the entry `name` that `pattern` listed; ""
    // shows the name itself.
    virtual std::string fileRowText(const std::string& pattern, const std::string& name) = 0;
};

} // namespace G2
