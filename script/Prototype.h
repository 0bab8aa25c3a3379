#pragma once
// The class descriptor of items: declares a class's attributes once, creates
// and destroys each item's object, and takes part in loading and saving.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TypeTag.h"
#include "script/AttributesManager.h"

class Properties;
class Property;

namespace TollbeckScript {

class FSContext;
class Item;
class Scriptable;

// Class flag bits.
enum PrototypeClassFlags : uint32_t {
    PROTO_HIDDEN = 0x1,           // never offered by listDerived
    PROTO_ONE_PER_SUBTREE = 0x4,  // not offered under an item already holding one
    PROTO_FOLDER_OFFERS_SELF = 0x8, // a folder offers its own kind as children
    PROTO_NAMES_ITEMS = 0x10,     // unnamed items are named after the prototype
    PROTO_ACTION_STATE = 0x8000,  // marks the prototypes of action states; nothing reads it
};

// Prototypes are static objects (or built once at type registration) that live
// until exit; items keep plain pointers to them. Register every prototype with
// registerPrototype before loading data that names it. Main thread only.
class Prototype : public AttributesManager {
public:
    Prototype(const char* name, Prototype* parent, uint32_t classFlags);
    ~Prototype() override;

    DECLARE_TYPE_TAG();

    const char* name() const { return m_name.c_str(); }
    Prototype* parent() const { return m_parent; }
    uint32_t classFlags() const { return m_class_flags; }
    // The game's registration marks prototypes (PROTO_ACTION_STATE) after
    // building them.
    void addClassFlags(uint32_t bits) { m_class_flags |= bits; }
    // Copied into every new item's flags; class-defined bits for editors.
    uint32_t itemFlags() const { return m_item_flags; }
    void setItemFlags(uint32_t flags) { m_item_flags = flags; }
    void addItemFlags(uint32_t bits) { m_item_flags |= bits; }

    // Registry by name. The first prototype under a name stays; a later one
    // is left unregistered and undeclared, with a warning. A registered
    // prototype's declareAttributes runs once, here.
    static void registerPrototype(Prototype& prototype);
    // Null when nothing is registered under `name`.
    static Prototype* find(std::string_view name);
    // True when this prototype or an ancestor is named `name`.
    bool isA(std::string_view name) const;
    // Appends the registered prototypes, in name order, that are not hidden
    // and derive from `name` (every one for null); with `item`, one-per-subtree
    // prototypes already present below it are left out. The output's size.
    static int32_t listDerived(const char* name, std::vector<Prototype*>& out, const Item* item);
    // Appends every registered prototype, hidden ones too, in name order.
    static void listRegistered(std::vector<Prototype*>& out);

    // Makes an item of this class under `parent` (may be null), attaches
    // `object` (may be null) and creates its object; null when create refuses
    // (the half-made item is released). Item subclasses override this and
    // finish through adoptNewItem.
    virtual Item* newItem(Item* parent, const char* name, Scriptable* object);

    // Kind queries of the machine item classes; false here.
    virtual bool isStatePrototype() const;
    virtual bool isAutomatonPrototype() const;
    virtual bool isTransitionPrototype() const;
    // A file-dialog hint for `key`; "" here.
    virtual const char* fileHint(const char* key) const;
    // File-backed classes load the item's object from `path`.
    virtual bool loadFile(Item& item, const char* path);
    // A walk over the item's class content; folders pass it on to their
    // children in order. Nothing here.
    virtual void visitItem(Item& item);
    // File-backed classes append the paths their object uses.
    virtual void collectFiles(Item& item, std::vector<std::string>& out);
    // The prototypes that may be created under `item`.
    virtual void childPrototypes(const Item& item, std::vector<Prototype*>& out);
    virtual bool hasChildPrototypes(const Item& item);
    virtual bool allowsChildPrototype(const Item& item, const Prototype* prototype);
    // References the object holds to `target` beyond its attributes.
    virtual int32_t countReferencesTo(Item& item, Item* target);
    // True when `text` is exactly the prototype's name.
    virtual bool hasName(const char* text) const;
    // The item's object when hasName(text), else null.
    virtual Scriptable* objectIfNamed(Item& item, const char* text);
    // The parent's icon; null without a parent.
    virtual const char* editorIcon(const Item* item) const;
    // Translatable texts as a new tree (one child per language), or null.
    virtual std::unique_ptr<Properties> exportTexts(Item& item, int32_t flag);
    virtual void importTexts(Item& item, int32_t flag, const Property& node);
    // Adds the class's attributes in declaration order; runs once, at
    // registration.
    virtual void declareAttributes();
    // Creates the item's object and attaches it; false refuses the item.
    virtual bool create(Item& item);
    // Runs once on every item newItem answers, after its creation.
    virtual void afterNewItem(Item& item);
    // Runs after the item's text was read, and again each time one of its
    // references is resolved.
    virtual void afterLoad(Item& item);
    // Classes with objects detach them (Item::detachObjects) and delete the
    // returned one.
    virtual void destroy(Item& item);
    // False refuses the move.
    virtual bool moveItem(Item& item, Item* newParent, int32_t index);
    // An editor action on the item's object; nothing here.
    virtual void trigger(Item& item);
    // Class data read before the attributes; false stops the load.
    virtual bool loadExtra(Item& item, const Properties& node, FSContext* context);
    // Class data written after the children.
    virtual bool saveExtra(Item& item, Properties& node, FSContext* context);
    // False stops the save.
    virtual bool beforeSave(Item& item, Properties& node, FSContext* context);
    // Deferred step once references are resolved.
    virtual void afterResolve(Item& item, const Properties& node, FSContext* context, Item* root);
    // An editor opens and closes the item's object; nothing here.
    virtual void edit(Item& item);
    virtual void endEdit(Item& item);

protected:
    // Derived classes clear the hidden bit of a base that sets it.
    void clearClassFlags(uint32_t bits) { m_class_flags &= ~bits; }
    // Finishes a freshly built item: init, then release on refusal (null);
    // otherwise `equip` (may be null) adds what the item class needs before
    // afterNewItem runs.
    Item* adoptNewItem(Item* fresh, Item* parent, Scriptable* object, void (*equip)(Item&) = nullptr);

private:
    std::string m_name;
    Prototype* m_parent;
    uint32_t m_class_flags;
    uint32_t m_item_flags = 0;
};

// Registers the built-in item prototypes, once; later calls do nothing.
void registerBuiltinPrototypes();

} // namespace TollbeckScript
