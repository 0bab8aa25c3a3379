#pragma once
// A node of the one data tree: named, reference counted, with a prototype that
// creates its object, ordered children, and attributes addressed by path.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "foundation/ValueType.h"
#include "script/AttributesManager.h"

class Properties;
class Property;

namespace TollbeckScript {

class FSContext;
class ItemChildNames;
class Prototype;
class SaveFilter;
class Scriptable;

// Item state bits, above the class-defined low bits copied from the prototype.
enum ItemFlags : uint32_t {
    ITEM_LOADING = 0x08000000,
    ITEM_CREATE_FAILED = 0x10000000,
    ITEM_OBJECT_REFS_RELEASED = 0x20000000,
    ITEM_ITEM_REFS_RELEASED = 0x40000000,
    ITEM_OBJECTS_DETACHED = 0x80000000,
};

// Events given to the change hook, with the index they carry.
enum ItemEvent : int32_t {
    ITEM_EVENT_DESTROYING = 1, // also: about to leave its parent in moveTo (-1)
    ITEM_EVENT_CREATED = 2,    // index in the parent; the target index after moveTo
    ITEM_EVENT_LOADED = 3,     // finished loading or a reference resolved (-1)
    ITEM_EVENT_RENAMED = 4,
    ITEM_EVENT_ATTRIBUTE_REMOVING = 6, // combined attribute index
    ITEM_EVENT_ATTRIBUTE_ADDED = 7,
    ITEM_EVENT_ATTRIBUTE_CHANGED = 8,
};

// One global hook for an editor; the system installs none.
using ItemChangeHook = void (*)(int32_t event, Item* item, int32_t index);
void setItemChangeHook(ItemChangeHook hook);
void notifyItemChange(int32_t event, Item* item, int32_t index);

// Registers the tags "AttributesManager", "Prototype" and "Item", in that
// order; each is also registered on first use.
void registerItemTypeTags();

// Callback for the searches: true accepts the item.
using ItemPredicate = bool (*)(Item* item, void* userData);

// Items are made by Prototype::newItem (or path resolution) and owned by their
// parent; a root by whoever made it. The reference count holds the references
// beyond the owner's: retain adds one, release drops one, and release at 0
// destroys the item (so the owner's release is the last). Destroying an item
// destroys its subtree except children retained elsewhere, which survive
// without a parent. The attribute index space puts the prototype's entries
// first, then the item's own. Main thread only.
class Item : public AttributesManager {
public:
    // Builds a detached item named `name` or, for null, after the prototype's
    // class flags and the item's serial key. `init` finishes the construction.
    Item(Prototype& prototype, const char* name);

    // Second construction step, called once: joins `parent` (may be null),
    // attaches `object` (may be null; the item's prototype then owns it) and
    // runs the prototype's create. Raises
    // ITEM_EVENT_CREATED on success; a refusal sets ITEM_CREATE_FAILED and the
    // caller releases the item.
    void init(Item* parent, Scriptable* object);

    DECLARE_TYPE_TAG();

    // The default prototype "Item" of plain path levels: hidden, no parent.
    static Prototype& defaultPrototype();

    // Adds a reference; returns this item.
    Item* retain();
    // Drops a reference, or at 0 destroys the item (true): change event,
    // object references, the prototype's destroy, leaving the parent, item
    // references, then the children.
    bool release();
    int32_t referenceCount() const { return m_reference_count; }

    // Fields.
    const char* name() const { return m_name.c_str(); }
    // Refuses (silently) a name holding ':', '#' or '@'; raises ITEM_EVENT_RENAMED.
    bool setName(const char* name);
    int32_t key() const { return m_key; }
    void setKey(int32_t key) { m_key = key; }
    int32_t fileKey() const { return m_file_key; }
    void setFileKey(int32_t key) { m_file_key = key; }
    Prototype& prototype() const { return *m_prototype; }
    Scriptable* object() const { return m_object; }
    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t bits) { m_flags |= bits; }
    void clearFlags(uint32_t bits) { m_flags &= ~bits; }
    void setFlagsInTree(uint32_t bits);
    void clearFlagsInTree(uint32_t bits);

    // Object links. attachObject links both ways and returns the object.
    Scriptable* attachObject(Scriptable* object);
    // Unlinks the objects of the subtree (releasing object references first)
    // and returns this item's former object, which the caller deletes;
    // descendants' objects belong to their parent objects.
    Scriptable* detachObjects();
    // For a prototype whose object owns none of the children's objects (a
    // frame, a folder): the children go first, each deleting its own object,
    // then this item's object is detached and returned for the caller to
    // delete. Data may give any item typed children.
    Scriptable* releaseChildrenAndDetachObject();
    // Controllers' releases over the subtree, each at most once per item.
    void releaseItemReferences();
    void releaseObjectReferences();

    // Tree.
    Item* parent() const { return m_parent; }
    Item* root() override;
    int32_t depth() const;
    // True when `item` is a proper ancestor.
    bool hasAncestor(const Item* item) const;
    int32_t childCount() const { return static_cast<int32_t>(m_children.size()); }
    // `index` must be valid.
    Item* child(int32_t index) const
    {
        VORLA_CONTRACT(index >= 0 && index < childCount());
        return m_children[static_cast<size_t>(index)];
    }
    int32_t indexOfChild(const Item* item) const;
    int32_t indexInParent() const;
    // The parent takes over the caller's reference to `child`, which must be
    // neither this item nor one of its ancestors.
    virtual void addChild(Item* child);
    // Removes the first occurrence and clears the child's parent either way;
    // the caller takes over the parent's reference.
    virtual void removeChild(Item* child);
    // Inserts at index, or appends when index is out of 0..count-1; `child`
    // as for addChild.
    virtual void insertChild(Item* child, int32_t index);
    // Removes and releases every child, first child first.
    void releaseChildren();
    // Moves the item under `newParent` (null: out of the tree, the caller keeps
    // the reference) at `index`. Refuses a move into the item itself or its
    // subtree, or one that the prototype's moveItem refuses.
    bool moveTo(Item* newParent, int32_t index);

    // Searches, depth first in pre-order; the item itself is not tested.
    Item* childNamed(std::string_view name) const;
    Item* findNamed(std::string_view name) const;
    Item* findByKey(int32_t key) const;
    Item* findByObject(const Scriptable* object) const;
    Item* findByPrototypeObject(const Prototype* prototype) const;
    Item* findDescendant(ItemPredicate accept, void* userData) const;
    // Direct children only, or with `recursive` each child's subtree right
    // after the child.
    Item* findChild(ItemPredicate accept, void* userData, bool recursive) const;
    // Append children (all descendants when recursive) whose prototype is or
    // derives from `prototypeName` / whose flags share a bit with `mask`;
    // return the output's size.
    int32_t findByPrototype(const char* prototypeName, std::vector<Item*>& out, bool recursive) const;
    int32_t findByFlags(uint32_t mask, std::vector<Item*>& out, bool recursive) const;
    // This item or the first descendant whose name contains `text`.
    Item* findNameContaining(std::string_view text);
    // An editor's find-next from this item: itself (when asked), its subtree,
    // later siblings, then the siblings after its parent.
    Item* findNextNameContaining(std::string_view text, bool includeSelf);

    // Paths: "A:B:C" below the start item; a level may read "name#Proto";
    // "path@attr" addresses an attribute.
    // Writes the ':'-joined names below the root (a root's own name); the length.
    int32_t path(std::string& out) const;
    // The item at `path`. A level "name#Proto" asks for a child deriving from
    // the registered Proto, a plain level for one deriving from "Item"; a child
    // of another class blocks the path. With `create`, missing levels are made
    // with `object` passed to each; without, they give null.
    Item* resolvePath(std::string_view path, bool create = true, Scriptable* object = nullptr);
    // Follows whole child names; the part after '@' is ignored; never creates.
    Item* findPath(std::string_view path) const;
    // Moves on every change of any item's child list or name, so that a
    // path found before still leads to the same item while it has not moved.
    static uint64_t treeEdits();
    // "path@attr" (missing levels created) or "attr": true when the attribute
    // exists. "attr#Type" also declares attr, with `context`, through the
    // named controller registered under Type when the item has no attribute
    // of that name; true once it exists with that type.
    bool resolveAttribute(std::string_view text, void* context);
    // "path@attr" without creating; stores the item and the index when asked.
    bool findAttributePath(std::string_view text, Item** outItem, int32_t* outIndex) const;
    // Through the attribute's controller; false when there is no such attribute.
    bool getAttribute(const char* name, AttributeValue& value);
    bool setAttribute(const char* name, const AttributeValue& value);
    // Sets through `controller` with the context of attribute `index`, then
    // reports the change.
    void setAttributeAndNotify(AttributeController& controller, int32_t index, const AttributeValue& value);

    // Reference queries over the subtree; controllers are asked with each
    // item's attribute contexts.
    int32_t countReferencesInTree(Item* target);
    struct ReferenceCount {
        Item* item;
        int32_t count;
    };
    // Items (the target excluded) that refer to `target`, with their counts
    // (attributes plus the prototype's own); returns the total.
    int32_t collectReferencesTo(Item* target, std::vector<ReferenceCount>& out);
    // The prototypes' collectFiles over this item and its descendants.
    void collectFiles(std::vector<std::string>& out);
    // True when an item of the subtree that lies in an unchanged file of
    // `context` has an attribute referring to `target`.
    bool isReferencedFrom(Item* target, const FSContext* context);
    // For the nearest of this item and its ancestors with a file key, whether
    // `context` holds that file unchanged; false when none has a key.
    bool isFileLoaded(const FSContext* context) const;

    // Item text form. Reads the node's children into this item: per-instance
    // declarations, attribute values (references queued with `context`, may
    // be null) and child items, created or reused by name. False only when
    // the prototype's loadExtra refuses; other faults are logged and skipped.
    virtual bool load(const Properties& node, FSContext* context);
    // Writes the item's content into `node`. False when the prototype's
    // beforeSave or saveExtra refuses, or an own file below could not be
    // written (reported to `context`).
    virtual bool save(Properties& node, FSContext* context, SaveFilter* filter);
    // Loads `child` from `node`: inline, or from the file named by an "@path"
    // value, registered with `context`. False when nothing was read.
    bool loadChild(Item& child, const Property& node, FSContext* context);
    // False for a class attribute while the item has no object: such an
    // attribute is never read, written or released.
    bool attributeHasStorage(int32_t i) const;

    // Combined attribute index space.
    int32_t attributeCount() const override;
    void* attributeContext(int32_t i) const override;
    const char* attributeName(int32_t i) const override;
    AttributeController* attributeController(int32_t i) const override;
    uint32_t attributeFlags(int32_t i) const override;
    void setAttributeFlags(int32_t i, uint32_t bits) override;
    void clearAttributeFlags(int32_t i, uint32_t bits) override;
    int32_t addAttribute(const char* name, AttributeController* controller, uint32_t flags,
                         void* context) override;
    bool removeAttribute(int32_t i) override;
    int32_t findAttribute(const char* text) const override;
    int32_t countAttributesWithFlags(uint32_t mask) const override;
    void attributeChanged(int32_t i) override;

protected:
    // Items die through release(); the destroy steps run there while the item
    // is still whole.
    ~Item() override;
    // Room made in the child list, for classes keeping lists beside it.
    size_t childCapacity() const { return m_children.capacity(); }

private:
    int32_t prototypeAttributeCount() const;
    bool inRange(int32_t i) const { return i >= 0 && i < attributeCount(); }
    void appendPath(std::string& out) const;
    Item* resolveLevel(std::string_view level, bool create, Scriptable* object);
    void destroy();
    // One release pass over the subtree, guarded by `doneFlag`.
    void releaseReferences(uint32_t doneFlag, void (Item::*childPass)(),
                           void (AttributeController::*controllerPass)(Item*, void*));
    // References to `target` held by this item's attributes.
    int32_t attributeReferencesTo(Item* target);
    void loadDeclarations(const Properties& block);
    void loadValue(const Property& node, FSContext* context);
    // What findAttribute, attributeController, attributeHasStorage and
    // attributeContext together answer for `name`, in one look-up: false
    // when the value has nowhere to go.
    bool findStoredAttribute(const char* name, AttributeController*& controller, void*& context) const;
    // `prototype` is the one registered under the node's type, or null.
    void loadChildItem(const Property& node, Prototype* prototype, FSContext* context);
    void saveChild(Item& child, Properties& node, FSContext* context, SaveFilter* filter);

    // The 32-bit fields together: no padding, so an item takes a smaller
    // heap block (a loaded tree holds tens of thousands).
    int32_t m_key;
    int32_t m_file_key = 0;
    int32_t m_reference_count = 0;
    uint32_t m_flags;
    Scriptable* m_object = nullptr;
    Prototype* m_prototype;
    Item* m_parent = nullptr;
    std::string m_name;
    std::vector<Item*> m_children;
    // Names of the children of a wide item, made by childNamed; null until
    // then, and dropped where keeping it in step would cost a walk.
    mutable std::unique_ptr<ItemChildNames> m_child_names;

    friend class ItemChildNames;
};

} // namespace TollbeckScript
