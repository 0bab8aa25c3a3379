#pragma once
// Prototypes of folder items (each with a Folder object) and of enumeration
// folders, whose children are symbols.

#include <string>
#include <vector>

#include "script/Folder.h"
#include "script/ObjectPrototype.h"

namespace TollbeckScript {

// A folder class: its items hold a Folder object, and it offers as children
// the prototypes derived from its child names (and from itself with
// PROTO_FOLDER_OFFERS_SELF). Derives from the default prototype.
class FolderProto : public ObjectPrototypeOf<Folder> {
public:
    // `childNames` is a null-terminated list (may be null), copied.
    FolderProto(const char* const* childNames, const char* name, uint32_t itemFlags);
    // A non-empty `childName` offers it and "Script", and the folder itself.
    FolderProto(const char* childName, const char* name, uint32_t itemFlags);

    const std::vector<std::string>& childNames() const { return m_child_names; }

    const char* editorIcon(const Item* item) const override;
    void declareAttributes() override;
    // Visits the children through their own prototypes, in order.
    void visitItem(Item& item) override;
    // May list a prototype more than once.
    void childPrototypes(const Item& item, std::vector<Prototype*>& out) override;

private:
    std::vector<std::string> m_child_names;
};

// An enumeration folder ("Enum"): its only child type is "Symbol".
class EnumProto : public FolderProto {
public:
    explicit EnumProto(const char* name);

    const char* editorIcon(const Item* item) const override;
};

} // namespace TollbeckScript
