#pragma once
// Loads whole item trees from properties files and owns them, keeps a record
// per "@" file read, resolves references once the tree exists and saves
// items back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ResourceCache.h"

class Properties;
class Property;

namespace TollbeckScript {

class AttributeController;
class FSContext;
class Item;
class ReferenceController;
class TargetFinder;

// Lets a caller take over the writing of chosen children.
class SaveFilter {
public:
    virtual ~SaveFilter();
    // True when the filter has dealt with `child`, so the writer writes
    // nothing for it under `parentNode`.
    virtual bool handle(Item& child, Properties& parentNode, FSContext* context) = 0;
};

// Its base folder is the folder of the file last loaded. File keys come from
// one counter shared by every context and never reset. Main thread only.
class FSContext : public FileFinder {
public:
    FSContext();
    // Releases the root.
    ~FSContext() override;

    FSContext(const FSContext&) = delete;
    FSContext& operator=(const FSContext&) = delete;

    // Reads `path` (or takes `tree`, which stays the caller's) into a new
    // root item named `rootName`, resolves its references and owns it. The
    // previous tree and file records are dropped only once the new text was
    // read: on an empty path, a missing file or a syntax error (logged) the
    // answer is null and the old tree stays.
    Item* load(const char* path, const char* rootName, const Properties* tree = nullptr);
    // Reads `path` into `item` (files registered before stay registered);
    // the item, or null for an empty path or a file that cannot be read or
    // parsed (logged).
    Item* loadInto(Item* item, const char* path);
    // The item's load, then the reference pass against the item's root;
    // the load's result. An exception from a loader ends the pass: what was
    // read so far stays, the queued references are dropped.
    bool loadItem(Item* item, const Properties& tree);

    // Called by the item loader: the path is resolved by the next reference
    // pass. The item is retained until then. Controllers that are not of a
    // reference family are not queued.
    void queueReference(Item* item, AttributeController* controller, void* context, const char* path);
    // Called by prototypes' loadExtra: afterResolve runs after the reference
    // pass. The item is retained and the node kept alive until then.
    void deferLoad(Item* item, const Properties& node);
    size_t deferredCount() const { return m_deferred.size(); }
    // Keeps a tree that deferred steps point into until the lists are emptied.
    void keepTree(std::unique_ptr<Properties> tree);
    // Resolves the pending references against `root` (those found and
    // compatible are assigned, each followed by the owner's afterLoad and
    // event 3), then runs the deferred steps.
    void resolveReferences(Item* root);

    // 0 when the name is registered already; else a new key.
    int32_t registerFile(const char* path);
    bool unregisterFile(int32_t key);
    // The key of the record of that name, 0 when none.
    int32_t findFile(const char* path) const;
    // "" when there is no such record.
    std::string fileName(int32_t key) const;
    // True as well when there is no such record.
    bool isUnchanged(int32_t key) const;
    // Whether an item holds the content read from the file: true from
    // registration on, false once its reading failed, so that a later load
    // naming it reads it again rather than leaving it to an item that holds
    // nothing. False when there is no such record.
    bool isFileHeld(int32_t key) const;
    void setFileHeld(int32_t key, bool held);
    void markChanged(int32_t key);
    void markAllChanged();

    // Called by the item loader: the value text of `attribute` of `item`
    // could not be read whole (a NUL byte in it, a text of languages read in
    // part, or not at all); what was read of it stays.
    void noteDamagedValue(const Item& item, const char* attribute);
    // The values noted since the last reset, as "<item path>@<attribute>",
    // in the order met.
    const std::vector<std::string>& damagedValues() const { return m_damaged_values; }

    // Drops the file records and the values noted, and releases the root.
    void reset();
    // reset, then takes over the caller's reference to `item`.
    void setRoot(Item* item);
    Item* root() const { return m_root; }

    // Saves `item` into a fresh node and writes it to `path` (through the
    // current domain); true when both succeed.
    bool saveItem(Item* item, const char* path, SaveFilter* filter);
    // Called by the item writer when an own file could not be written.
    void noteWriteFailure(const char* path);
    int32_t writeFailures() const { return m_write_failures; }

    // One child per translatable item below the root, named by its path,
    // holding one child per language; the tree's child count.
    int32_t exportTexts(Properties& tree);
    // Applies such a tree to the items its children name.
    void importTexts(const Properties& tree);

private:
    struct PendingReference {
        Item* item;
        ReferenceController* controller;
        void* context;
        std::string path;
    };
    struct DeferredStep {
        Item* item;
        const Properties* node;
    };
    struct FileRecord {
        int32_t key;
        std::string name;
        bool unchanged;
        bool held;
    };

    // Reads a file's tree; null (logged) when it cannot be opened or parsed.
    std::unique_ptr<Properties> readTree(const char* path);
    void setBaseFolderFrom(const std::string& fullPath);
    void clearLists();
    // True when the single reference was assigned, which ends its queue
    // entry; list entries are added as they resolve and stay queued.
    bool resolveOne(TargetFinder& finder, const PendingReference& ref);
    const FileRecord* record(int32_t key) const;

    std::vector<PendingReference> m_pending;
    std::vector<DeferredStep> m_deferred;
    std::vector<std::unique_ptr<Properties>> m_kept_trees;
    Item* m_root = nullptr;
    std::vector<FileRecord> m_files;
    int32_t m_write_failures = 0;
    std::vector<std::string> m_damaged_values;
};

} // namespace TollbeckScript
