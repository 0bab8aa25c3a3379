#include "script/FSContext.h"

#include <algorithm>

#include "foundation/IODomain.h"
#include "foundation/Paths.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/XLog2.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/ReferenceController.h"

namespace TollbeckScript {

namespace {

// Shared by every context; keys start at 1.
int32_t g_file_key_counter = 0;

std::string currentFullPath(const char* path)
{
    const char* full = currentIODomain()->fullPath(path ? path : "");
    return full ? full : "";
}

// A reference's owner learns that one of its targets arrived.
void announceResolved(Item& item)
{
    item.prototype().afterLoad(item);
    notifyItemChange(ITEM_EVENT_LOADED, &item, -1);
}

void exportBelow(Item& item, Properties& tree)
{
    for (int32_t i = 0; i < item.childCount(); ++i) {
        Item& e = *item.child(i);
        if (std::unique_ptr<Properties> texts = e.prototype().exportTexts(e, 0)) {
            std::string path;
            e.path(path);
            Property& node = tree.add(path.c_str());
            for (const Property& language : texts->children())
                node.setString(language.name().c_str(), language.value().c_str());
        }
        exportBelow(e, tree);
    }
}

} // namespace

// Finds the targets of one reference pass below its root. Consecutive paths
// mostly share all but their last level (a machine's transitions name the
// states of one machine): the item those levels lead to is kept for the
// next path while no child list or name in any tree has changed.
class TargetFinder {
public:
    explicit TargetFinder(Item* root) : m_root(root) {}
    Item* root() const { return m_root; }

    // An empty path (or one that is only an attribute part) names nothing,
    // even where a child has an empty name: it is what a reference without a
    // target writes, and what '||' leaves between two paths of a list.
    Item* find(std::string_view path)
    {
        path = path.substr(0, path.find('@'));
        if (path.empty())
            return nullptr;
        size_t last = path.rfind(':');
        if (last == std::string_view::npos)
            return m_root->childNamed(path);
        std::string_view parentPath = path.substr(0, last);
        if (m_parent_edits != Item::treeEdits() || parentPath != m_parent_path) {
            m_parent = m_root->findPath(parentPath);
            m_parent_path.assign(parentPath.data(), parentPath.size());
            m_parent_edits = Item::treeEdits();
        }
        return m_parent ? m_parent->childNamed(path.substr(last + 1)) : nullptr;
    }

private:
    Item* m_root;
    std::string m_parent_path;
    // Valid while treeEdits still reads m_parent_edits (may be null: the
    // levels lead nowhere).
    Item* m_parent = nullptr;
    uint64_t m_parent_edits = ~uint64_t(0);
};

SaveFilter::~SaveFilter() = default;

FSContext::FSContext() = default;

FSContext::~FSContext()
{
    reset();
    clearLists();
}

std::unique_ptr<Properties> FSContext::readTree(const char* path)
{
    try {
        std::unique_ptr<Properties> tree = Properties::fromFile(path);
        if (!tree)
            globalLog().log(LogLevel::Error, "FSContext: no se pudo abrir '%s'", path);
        return tree;
    } catch (const PropertiesParser::Error& e) {
        globalLog().log(LogLevel::Error, "FSContext: '%s': %s", path, e.what());
        return nullptr;
    }
}

void FSContext::setBaseFolderFrom(const std::string& fullPath)
{
    std::string folder = fullPath.substr(0, static_cast<size_t>(fileNamePart(fullPath.c_str()) - fullPath.c_str()));
    setBaseFolder(folder.empty() ? nullptr : folder.c_str(), nullptr);
}

Item* FSContext::load(const char* path, const char* rootName, const Properties* tree)
{
    std::string full = path && *path ? currentFullPath(path) : std::string();
    if (full.empty())
        return nullptr;
    std::unique_ptr<Properties> read;
    if (!tree) {
        read = readTree(path);
        if (!read)
            return nullptr;
        tree = read.get();
    }
    // Only a text that was read replaces the tree held so far.
    reset();
    setBaseFolderFrom(full);
    Item* root = Item::defaultPrototype().newItem(nullptr, rootName, nullptr);
    if (!root)
        return nullptr;
    m_root = root;
    loadItem(root, *tree);
    return root;
}

Item* FSContext::loadInto(Item* item, const char* path)
{
    std::string full = currentFullPath(path);
    if (!item || !path || !*path || full.empty())
        return nullptr;
    setBaseFolderFrom(full);
    std::unique_ptr<Properties> tree = readTree(path);
    if (!tree)
        return nullptr;
    loadItem(item, *tree);
    return item;
}

bool FSContext::loadItem(Item* item, const Properties& tree)
{
    if (!item)
        return false;
    clearLists();
    // Kept alive through the pass even if the tree lets go of it, and given
    // back however the pass ends: a loader may throw (a missing resource).
    struct Pass {
        FSContext& context;
        Item& item;
        ~Pass()
        {
            context.clearLists();
            item.release();
        }
    } pass{*this, *item->retain()};
    bool result = item->load(tree, this);
    resolveReferences(item->root());
    return result;
}

void FSContext::queueReference(Item* item, AttributeController* controller, void* context, const char* path)
{
    // Only the reference families can take a resolved target.
    auto* reference = dynamic_cast<ReferenceController*>(controller);
    if (!item || !reference)
        return;
    item->retain();
    m_pending.push_back(PendingReference{item, reference, context, path ? path : ""});
}

void FSContext::deferLoad(Item* item, const Properties& node)
{
    if (!item)
        return;
    item->retain();
    m_deferred.push_back(DeferredStep{item, &node});
}

void FSContext::keepTree(std::unique_ptr<Properties> tree)
{
    if (tree)
        m_kept_trees.push_back(std::move(tree));
}

void FSContext::clearLists()
{
    std::vector<PendingReference> pending;
    std::vector<DeferredStep> deferred;
    pending.swap(m_pending);
    deferred.swap(m_deferred);
    for (const PendingReference& ref : pending)
        ref.item->release();
    for (const DeferredStep& step : deferred)
        step.item->release();
    m_kept_trees.clear();
}

bool FSContext::resolveOne(TargetFinder& finder, const PendingReference& ref)
{
    ReferenceController& k = *ref.controller;
    Item& owner = *ref.item;
    if (!finder.root())
        return false;
    if (k.isList()) {
        auto* entries = dynamic_cast<RefListController*>(&k);
        if (!entries)
            return false;
        RefListController& list = *entries;
        std::string_view text(ref.path);
        while (!text.empty()) {
            size_t bar = text.find('|');
            std::string_view segment = text.substr(0, bar);
            Item* target = finder.find(segment);
            if (target && k.isCompatible(target->prototype())) {
                list.insertAt(&owner, ref.context, list.count(&owner, ref.context), target);
                announceResolved(owner);
            }
            if (bar == std::string_view::npos)
                break;
            text.remove_prefix(bar + 1);
        }
        // The owner stays queued until the lists are emptied.
        return false;
    }
    Item* target = finder.find(ref.path);
    if (!target || !k.isCompatible(target->prototype()))
        return false;
    k.assign(&owner, ref.context, target);
    announceResolved(owner);
    return true;
}

void FSContext::resolveReferences(Item* root)
{
    // The owners stay retained until the lists are emptied, whatever the
    // hooks below do to the tree.
    std::vector<PendingReference> kept;
    TargetFinder finder(root);
    // Paths and owners lie scattered in the heap, long out of the cache by
    // now: each is asked for a few references ahead.
    constexpr size_t AHEAD = 8;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (i + AHEAD < m_pending.size()) {
            __builtin_prefetch(m_pending[i + AHEAD].path.data());
            __builtin_prefetch(m_pending[i + AHEAD].item);
        }
        // Taken out, not copied (the path would be allocated again), nor
        // used in place: a hook may queue more and move the list.
        PendingReference ref = std::move(m_pending[i]);
        if (resolveOne(finder, ref))
            ref.item->release();
        else
            kept.push_back(std::move(ref));
    }
    m_pending.swap(kept);
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        DeferredStep step = m_deferred[i];
        step.item->prototype().afterResolve(*step.item, *step.node, this, root);
    }
    std::vector<DeferredStep> done;
    done.swap(m_deferred);
    for (const DeferredStep& step : done)
        step.item->release();
}

const FSContext::FileRecord* FSContext::record(int32_t key) const
{
    for (const FileRecord& r : m_files)
        if (r.key == key)
            return &r;
    return nullptr;
}

int32_t FSContext::registerFile(const char* path)
{
    std::string name(path ? path : "");
    if (findFile(name.c_str()))
        return 0;
    int32_t key = ++g_file_key_counter;
    m_files.push_back(FileRecord{key, std::move(name), true, true});
    return key;
}

bool FSContext::unregisterFile(int32_t key)
{
    auto it = std::find_if(m_files.begin(), m_files.end(), [key](const FileRecord& r) { return r.key == key; });
    if (it == m_files.end())
        return false;
    m_files.erase(it);
    return true;
}

int32_t FSContext::findFile(const char* path) const
{
    std::string_view name(path ? path : "");
    for (const FileRecord& r : m_files)
        if (r.name == name)
            return r.key;
    return 0;
}

std::string FSContext::fileName(int32_t key) const
{
    const FileRecord* r = record(key);
    return r ? r->name : std::string();
}

bool FSContext::isUnchanged(int32_t key) const
{
    const FileRecord* r = record(key);
    return r ? r->unchanged : true;
}

bool FSContext::isFileHeld(int32_t key) const
{
    const FileRecord* r = record(key);
    return r && r->held;
}

void FSContext::setFileHeld(int32_t key, bool held)
{
    for (FileRecord& r : m_files)
        if (r.key == key)
            r.held = held;
}

void FSContext::markChanged(int32_t key)
{
    for (FileRecord& r : m_files)
        if (r.key == key)
            r.unchanged = false;
}

void FSContext::markAllChanged()
{
    for (FileRecord& r : m_files)
        r.unchanged = false;
}

void FSContext::reset()
{
    m_files.clear();
    m_damaged_values.clear();
    if (Item* root = m_root) {
        m_root = nullptr;
        root->release();
    }
}

void FSContext::setRoot(Item* item)
{
    reset();
    m_root = item;
}

bool FSContext::saveItem(Item* item, const char* path, SaveFilter* filter)
{
    if (!item)
        return false;
    Property node(item->name(), "", "");
    int32_t failuresBefore = m_write_failures;
    bool saved = item->save(node, this, filter);
    bool ownFilesWritten = m_write_failures == failuresBefore;
    // A refusal writes nothing; an own file that failed still lets the rest
    // be written, and the answer reports it.
    if (!saved && ownFilesWritten)
        return false;
    if (!node.writeFile(path)) {
        noteWriteFailure(path);
        return false;
    }
    return saved && ownFilesWritten;
}

void FSContext::noteWriteFailure(const char* path)
{
    ++m_write_failures;
    globalLog().log(LogLevel::Error, "FSContext: no se pudo escribir '%s'", path ? path : "");
}

void FSContext::noteDamagedValue(const Item& item, const char* attribute)
{
    std::string path;
    item.path(path);
    path += '@';
    path += attribute;
    m_damaged_values.push_back(std::move(path));
}

int32_t FSContext::exportTexts(Properties& tree)
{
    if (m_root)
        exportBelow(*m_root, tree);
    return tree.count();
}

void FSContext::importTexts(const Properties& tree)
{
    if (!m_root)
        return;
    for (const Property& child : tree.children())
        if (Item* item = m_root->findPath(child.name()))
            item->prototype().importTexts(*item, 0, child);
}

} // namespace TollbeckScript
