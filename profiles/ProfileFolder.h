#pragma once
// A folder of profile files held open, so that its files are read, written,
// renamed and listed in the folder that was opened, wherever it is moved,
// and never in another folder that takes its name meanwhile.

#include <string>
#include <string_view>

namespace G2 {

// True when path names the file or folder that descriptor holds open (the
// same device and inode); false once it was moved away, removed or
// replaced, or when either cannot be asked.
bool namesHeldFile(const std::string& path, int descriptor);
// True when the file or folder that descriptor holds open has no name left:
// removed (a folder removed with its files too), not moved. False while it
// has one, or when it cannot be asked.
bool heldFileIsRemoved(int descriptor);

// Owns a descriptor of the folder for the object's life; its path names the
// folder and its files in messages only. Neither copied nor moved.
class ProfileFolder {
public:
    // Opens the folder at path (a link to one is followed).
    explicit ProfileFolder(std::string path);
    // Opens anew the folder that `held` (a descriptor, not retained) holds
    // open: a descriptor of this object's own, so that an advisory lock on
    // `held` is neither taken nor kept with it. path names the folder.
    ProfileFolder(int held, std::string path);
    ~ProfileFolder();

    ProfileFolder(const ProfileFolder&) = delete;
    ProfileFolder& operator=(const ProfileFolder&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // The folder's descriptor, for openat and the like; -1 when not open.
    int descriptor() const { return m_descriptor; }
    // The errno of an open that failed; 0 when open.
    int openError() const { return m_open_error; }
    const std::string& path() const { return m_path; }
    // The path of the file `name` of the folder, for messages.
    std::string pathOf(std::string_view name) const;
    // namesHeldFile(path(), descriptor()).
    bool isAtItsPath() const;
    // heldFileIsRemoved(descriptor()); false when not open.
    bool isRemoved() const;
    // Where the folder is now, as the system names it; empty when it cannot
    // tell.
    std::string currentPath() const;

private:
    int m_descriptor = -1;
    int m_open_error = 0;
    std::string m_path;
};

} // namespace G2
