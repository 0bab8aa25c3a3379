// The item text form: how an item and its subtree are read from and written
// to a properties tree.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "foundation/LangText.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/XLog2.h"
#include "script/AttributeController.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/StoredController.h"

namespace TollbeckScript {

namespace {

// NUL-terminated, like every literal; compared as a view, so the lengths
// decide before any byte (every item loaded looks for it).
constexpr std::string_view DECLARATIONS = "__customize__";
const char* const DECLARATION_TYPE = "Attribute";
// Per-instance, owned by the entry, and the editor hint 0x20.
constexpr uint32_t DECLARED_FLAGS = 0xE0;

// Same type, and for references the same class: a repeated declaration that
// may keep the controller (and value) declared before.
bool sameDeclaration(const AttributeController& a, const AttributeController& b)
{
    return a.typeWord() == b.typeWord() &&
           std::string_view(a.referenceClassName()) == std::string_view(b.referenceClassName());
}

// The record an item's file key points at: a negative key marks an item that
// names a file it does not hold (another item holds its content, or it could
// not be read); such an item writes its "@" line and never the file.
int32_t recordKey(int32_t fileKey)
{
    return fileKey < 0 ? -fileKey : fileKey;
}

} // namespace

bool Item::isFileLoaded(const FSContext* context) const
{
    for (const Item* at = this; at; at = at->m_parent)
        if (at->m_file_key != 0)
            return context && context->isUnchanged(recordKey(at->m_file_key));
    return false;
}

bool Item::isReferencedFrom(Item* target, const FSContext* context)
{
    if (isFileLoaded(context))
        for (int32_t i = 0; i < attributeCount(); ++i)
            if (AttributeController* c = attributeController(i); c && attributeHasStorage(i))
                if (c->refersTo(this, attributeContext(i), target))
                    return true;
    for (Item* c : m_children)
        if (c->isReferencedFrom(target, context))
            return true;
    return false;
}

void Item::loadDeclarations(const Properties& block)
{
    for (const Property& declaration : block.children()) {
        if (declaration.type() != DECLARATION_TYPE)
            continue;
        std::unique_ptr<AttributeController> controller = newStoredController(declaration);
        if (!controller)
            continue;
        const char* name = declaration.name().c_str();
        // A repeated load must not add the declaration again.
        int32_t own = AttributesManager::findAttribute(name);
        if (own != -1 && (AttributesManager::attributeFlags(own) & ATTR_PER_INSTANCE)) {
            AttributeController* old = AttributesManager::attributeController(own);
            if (sameDeclaration(*old, *controller))
                continue;
            int32_t index = prototypeAttributeCount() + own;
            old->releaseObjectReferences(this, attributeContext(index));
            old->releaseItemReferences(this, attributeContext(index));
            removeAttribute(index);
        }
        addAttribute(name, controller.release(), DECLARED_FLAGS, nullptr);
    }
}

bool Item::findStoredAttribute(const char* name, AttributeController*& controller, void*& context) const
{
    // Every value loaded asks this: the tables are read directly rather than
    // through the virtual index calls, which no item class overrides.
    const AttributeEntry* entry = nullptr;
    int32_t own = AttributesManager::findAttribute(name);
    if (own != -1)
        entry = attributeEntry(own);
    else if (int32_t inherited = m_prototype->AttributesManager::findAttribute(name); inherited != -1)
        entry = m_prototype->attributeEntry(inherited);
    if (!entry || !entry->controller)
        return false;
    controller = entry->controller;
    context = entry->context ? entry->context : m_object;
    // A class attribute has no storage while the item has no object.
    return own != -1 || context;
}

void Item::loadValue(const Property& node, FSContext* context)
{
    AttributeController* k = nullptr;
    void* x = nullptr;
    if (!findStoredAttribute(node.name().c_str(), k, x))
        return;
    const std::string& text = node.value();
    try {
        // The objects take C strings: a NUL byte cuts the text short.
        LangText::DamageWatch watch;
        k->setFromText(this, x, text.c_str());
        if (context && (watch.damaged() != 0 || std::memchr(text.data(), 0, text.size())))
            context->noteDamagedValue(*this, node.name().c_str());
    } catch (const PropertiesParser::Error& e) {
        // A bad value text costs that value, not the rest of the load.
        std::string path;
        this->path(path);
        globalLog().log(LogLevel::Error, "'%s@%s': %s", path.c_str(), node.name().c_str(), e.what());
        if (context)
            context->noteDamagedValue(*this, node.name().c_str());
        return;
    }
    if (k->isReference() && context)
        context->queueReference(this, k, x, text.c_str());
}

void Item::loadChildItem(const Property& node, Prototype* prototype, FSContext* context)
{
    const std::string& type = node.type();
    if (Item* existing = childNamed(node.name())) {
        if (prototype == existing->m_prototype)
            loadChild(*existing, node, context);
        else
            globalLog().log(LogLevel::Error, "'%s#%s', debe ser '#'", node.name().c_str(), type.c_str());
        return;
    }
    if (!prototype) {
        globalLog().log(LogLevel::Error, "Prototype '%s' no encontrado", type.c_str());
        return;
    }
    Item* child = prototype->newItem(this, node.name().c_str(), nullptr);
    if (!child) {
        globalLog().log(LogLevel::Error, "Prototype::newItem '%s'", node.name().c_str());
        return;
    }
    loadChild(*child, node, context);
}

bool Item::load(const Properties& node, FSContext* context)
{
    if (!m_prototype->loadExtra(*this, node, context))
        return false;
    m_flags |= ITEM_LOADING;
    // One pass finds the declarations block and counts the child items, so
    // that room for them is made at once, not by a regrowth of the child
    // list every few children.
    const Property* block = nullptr;
    size_t items = 0;
    for (const Property& q : node.children()) {
        items += q.type().empty() ? 0 : 1;
        if (!block && q.name() == DECLARATIONS)
            block = &q;
    }
    if (block)
        loadDeclarations(*block);
    if (items > 1)
        m_children.reserve(m_children.size() + items);
    // Siblings mostly share a type: a prototype found stays found (a later
    // registration never replaces it), so the next sibling of that type
    // skips the registry.
    std::string_view lastType;
    Prototype* lastPrototype = nullptr;
    for (const Property& q : node.children()) {
        const std::string& type = q.type();
        if (type.empty()) {
            loadValue(q, context);
            continue;
        }
        if (!lastPrototype || type != lastType) {
            lastPrototype = Prototype::find(type);
            lastType = type;
        }
        loadChildItem(q, lastPrototype, context);
    }
    m_flags &= ~ITEM_LOADING;
    m_prototype->afterLoad(*this);
    notifyItemChange(ITEM_EVENT_LOADED, this, -1);
    return true;
}

bool Item::loadChild(Item& child, const Property& node, FSContext* context)
{
    const std::string& value = node.value();
    if (value.empty() || value[0] != '@')
        return child.load(node, context);
    if (!context)
        return false;
    std::string path = value.substr(1);
    int32_t key = context->registerFile(path.c_str());
    if (key == 0) {
        int32_t holder = context->findFile(path.c_str());
        if (context->isFileHeld(holder)) {
            // Another item holds this file's content; this one keeps its name
            // so that it is written back as the same "@" line. The holder
            // itself, met again, stays the holder.
            if (child.m_file_key != holder)
                child.m_file_key = -holder;
            return false;
        }
        // Its reading failed before: this child tries the file again.
        key = holder;
    }
    child.m_file_key = key;
    std::unique_ptr<Properties> tree;
    try {
        tree = Properties::fromFile(path.c_str());
    } catch (const PropertiesParser::Error& e) {
        globalLog().log(LogLevel::Error, "'%s': %s", path.c_str(), e.what());
    }
    if (!tree) {
        // Unreadable or unparsable: the child stays empty but keeps naming the
        // file, so a save neither loses the "@" line nor writes over the file
        // that still holds the content to mend.
        child.m_file_key = -key;
        context->setFileHeld(key, false);
        return false;
    }
    context->setFileHeld(key, true);
    size_t deferredBefore = context->deferredCount();
    child.load(*tree, context);
    // Deferred steps may point into this tree; it lives until they ran.
    if (context->deferredCount() > deferredBefore)
        context->keepTree(std::move(tree));
    return true;
}

void Item::saveChild(Item& child, Properties& node, FSContext* context, SaveFilter* filter)
{
    const char* name = child.name();
    const char* type = child.m_prototype->name();
    if (child.m_file_key != 0 && !filter && context) {
        std::string file = context->fileName(recordKey(child.m_file_key));
        if (!file.empty()) {
            if (child.m_file_key > 0) {
                Property own(name, "", "");
                child.save(own, context, nullptr);
                if (!context->isUnchanged(child.m_file_key) && !own.writeFile(file.c_str()))
                    context->noteWriteFailure(file.c_str());
            }
            node.add(name, type, ("@" + file).c_str());
            return;
        }
    }
    if (filter && filter->handle(child, node, context))
        return;
    Property& inline_node = node.add(name);
    inline_node.setType(type);
    child.save(inline_node, context, filter);
}

bool Item::save(Properties& node, FSContext* context, SaveFilter* filter)
{
    if (!m_prototype->beforeSave(*this, node, context))
        return false;
    int32_t n = attributeCount();
    Property* block = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        AttributeController* k = attributeController(i);
        if (!k || !(attributeFlags(i) & ATTR_PER_INSTANCE))
            continue;
        if (!block)
            block = &node.add(DECLARATIONS.data());
        Property& declaration = block->add(attributeName(i));
        k->describe(declaration);
        declaration.setInt("flags", static_cast<int32_t>(attributeFlags(i)));
    }
    for (int32_t i = 0; i < n; ++i) {
        AttributeController* k = attributeController(i);
        const char* name = attributeName(i);
        if (!k || !name || !*name || (attributeFlags(i) & ATTR_NOT_SAVED) || !attributeHasStorage(i))
            continue;
        std::string text;
        k->toText(this, attributeContext(i), text);
        node.add(name).setValue(std::move(text));
    }
    int32_t failuresBefore = context ? context->writeFailures() : 0;
    for (int32_t i = 0, count = childCount(); i < count && i < childCount(); ++i)
        saveChild(*m_children[static_cast<size_t>(i)], node, context, filter);
    bool result = m_prototype->saveExtra(*this, node, context);
    return result && (!context || context->writeFailures() == failuresBefore);
}

} // namespace TollbeckScript
