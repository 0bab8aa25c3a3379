/*
 * Builds the folder and enumeration prototypes. Each constructor records the names whose derived
 * prototypes a folder offers as children. For a given item, childPrototypes expands those names
 * through listDerived, first adding the class's own name when it carries the offers-self flag.
 * Visiting a folder item passes each child to its own prototype.
 */
#include "script/FolderProto.h"

#include "script/Folder.h"
#include "script/Item.h"

namespace TollbeckScript {

namespace {

const char* const SYMBOL_CHILD[] = {"Symbol", nullptr};

// Item flag bits every folder class carries for editors.
constexpr uint32_t FOLDER_ITEM_FLAGS = 0x9F;
constexpr uint32_t ENUM_ITEM_FLAGS = 0xA;

} // namespace

FolderProto::FolderProto(const char* const* childNames, const char* name, uint32_t itemFlags)
    : ObjectPrototypeOf(name, &Item::defaultPrototype(), 0)
{
    for (const char* const* n = childNames; n && *n; ++n)
        m_child_names.emplace_back(*n);
    addItemFlags(itemFlags);
}

FolderProto::FolderProto(const char* childName, const char* name, uint32_t itemFlags)
    : ObjectPrototypeOf(name, &Item::defaultPrototype(), childName && *childName ? uint32_t(PROTO_FOLDER_OFFERS_SELF) : 0u)
{
    // The offers-self flag and the two names come only with a non-empty name, so a folder built
    // without one offers no child types, not even itself.
    if (childName && *childName) {
        m_child_names.emplace_back(childName);
        m_child_names.emplace_back("Script");
    }
    addItemFlags(itemFlags);
}

const char* FolderProto::editorIcon(const Item*) const
{
    return ":folder";
}

void FolderProto::declareAttributes()
{
    addItemFlags(FOLDER_ITEM_FLAGS);
}

void FolderProto::visitItem(Item& item)
{
    for (int32_t i = 0; i < item.childCount(); ++i)
        item.child(i)->prototype().visitItem(*item.child(i));
}

void FolderProto::childPrototypes(const Item& item, std::vector<Prototype*>& out)
{
    if (classFlags() & PROTO_FOLDER_OFFERS_SELF)
        listDerived(name(), out, &item);
    for (const std::string& child : m_child_names)
        listDerived(child.c_str(), out, &item);
}

EnumProto::EnumProto(const char* name) : FolderProto(SYMBOL_CHILD, name, 0)
{
    // This runs after the base constructor has added its flags, so these enum flags are applied
    // last.
    setItemFlags(ENUM_ITEM_FLAGS);
}

const char* EnumProto::editorIcon(const Item*) const
{
    return ":MetaScrp";
}

} // namespace TollbeckScript
