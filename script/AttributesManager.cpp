/*
 * Keeps an ordered table of attribute entries, each holding a controller, a name, a context and
 * flags. An entry's index is its position, so removing one shifts every later index down.
 * Controllers flagged ATTR_OWNS_CONTROLLER are deleted on removal and on destruction. Names are
 * looked up with an optional "#type" suffix, and copyAttributeValues pairs entries across managers
 * by name and type word.
 */
#include "script/AttributesManager.h"

#include <cstring>

#include "foundation/TypeTag.h"
#include "foundation/ValueType.h"
#include "script/AttributeController.h"

namespace TollbeckScript {

namespace {

// Largest value copyAttributeValues moves, and the scratch it moves it through.
constexpr int32_t COPY_LIMIT = 256;
constexpr size_t COPY_SCRATCH = 1024;

// Controllers without ATTR_OWNS_CONTROLLER are not deleted here.
void deleteIfOwned(const AttributeEntry& entry)
{
    if (entry.controller && (entry.flags & ATTR_OWNS_CONTROLLER))
        delete entry.controller;
}

} // namespace

DEFINE_ROOT_TYPE_TAG(AttributesManager, "AttributesManager")

AttributesManager::~AttributesManager()
{
    for (const AttributeEntry& e : m_entries)
        deleteIfOwned(e);
}

// Every per-index getter goes through this bounds check, so an index out of range answers null or
// 0.
const AttributeEntry* AttributesManager::entry(int32_t i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_entries.size())
        return nullptr;
    return &m_entries[static_cast<size_t>(i)];
}

int32_t AttributesManager::attributeCount() const
{
    return static_cast<int32_t>(m_entries.size());
}

void* AttributesManager::attributeContext(int32_t i) const
{
    const AttributeEntry* e = entry(i);
    return e ? e->context : nullptr;
}

const char* AttributesManager::attributeName(int32_t i) const
{
    const AttributeEntry* e = entry(i);
    return e ? e->name.c_str() : nullptr;
}

AttributeController* AttributesManager::attributeController(int32_t i) const
{
    const AttributeEntry* e = entry(i);
    return e ? e->controller : nullptr;
}

uint32_t AttributesManager::attributeFlags(int32_t i) const
{
    const AttributeEntry* e = entry(i);
    return e ? e->flags : 0;
}

void AttributesManager::setAttributeFlags(int32_t i, uint32_t bits)
{
    // Bits in ATTR_INTERNAL are masked out and cannot be set through this call.
    if (entry(i))
        m_entries[static_cast<size_t>(i)].flags |= bits & ~ATTR_INTERNAL;
}

void AttributesManager::clearAttributeFlags(int32_t i, uint32_t bits)
{
    if (entry(i)) {
        uint32_t& flags = m_entries[static_cast<size_t>(i)].flags;
        flags = (flags & ATTR_INTERNAL) & ~bits;
    }
}

int32_t AttributesManager::addAttribute(const char* name, AttributeController* controller, uint32_t flags,
                                        void* context)
{
    // A null name is stored as "". Duplicate names are accepted, but findAttribute only ever finds
    // the first of them.
    m_entries.push_back(AttributeEntry{controller, name ? name : "", context, flags});
    // The returned index stays valid only until an earlier entry is removed.
    return static_cast<int32_t>(m_entries.size()) - 1;
}

bool AttributesManager::removeAttribute(int32_t i)
{
    const AttributeEntry* e = entry(i);
    if (!e)
        return false;
    // The controller is deleted before the erase, while e still points at the entry.
    deleteIfOwned(*e);
    m_entries.erase(m_entries.begin() + i);
    return true;
}

int32_t AttributesManager::findAttribute(const char* text) const
{
    if (!text)
        return -1;
    // One pass for the name's end: names are short, and each value loaded
    // looks its attribute up here.
    const char* end = text;
    while (*end && *end != '#')
        ++end;
    // For "speed#float" the name is "speed" and the type text is "float". For "speed" alone, the
    // first entry with that name and a controller matches. Headings, which have no controller,
    // never match.
    const char* hash = *end == '#' ? end : nullptr;
    const size_t nameLength = static_cast<size_t>(end - text);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const AttributeEntry& e = m_entries[i];
        if (!e.controller || e.name.size() != nameLength || std::memcmp(e.name.data(), text, nameLength) != 0)
            continue;
        if (!hash)
            return static_cast<int32_t>(i);
        // Only the first entry of the name is weighed against the type.
        if (std::strcmp(typeWordName(e.controller->typeWord()), hash + 1) == 0)
            return static_cast<int32_t>(i);
        // When the first entry of the name has another type, the answer is -1, even if a later
        // entry of that name has the asked type.
        return -1;
    }
    return -1;
}

int32_t AttributesManager::countAttributesWithFlags(uint32_t mask) const
{
    int32_t n = 0;
    for (const AttributeEntry& e : m_entries)
        if (e.flags & mask)
            ++n;
    return n;
}

Item* AttributesManager::root()
{
    // Defaults: there is no root, and a change notice does nothing.
    return nullptr;
}

void AttributesManager::attributeChanged(int32_t)
{
}

int32_t AttributesManager::copyAttributeValues(void* targetObject, void* sourceObject,
                                               AttributesManager& sourceManager)
{
    int32_t copied = 0;
    for (int32_t i = 0, n = attributeCount(); i < n; ++i) {
        AttributeController* to = attributeController(i);
        if (!to)
            continue;
        // When the name is missing, j is -1 and attributeController(-1) gives null, so the entry
        // is skipped.
        int32_t j = sourceManager.findAttribute(attributeName(i));
        AttributeController* from = sourceManager.attributeController(j);
        // Only equal type words of at most COPY_LIMIT bytes are copied, which leaves COPY_SCRATCH
        // ample room for a vector.
        if (!from || from->typeWord() != to->typeWord() || typeWordSize(to->typeWord()) > COPY_LIMIT)
            continue;
        // Vector controllers fill the scratch the payload points at; scalar
        // and text controllers overwrite the payload itself.
        alignas(8) unsigned char scratch[COPY_SCRATCH] = {};
        // The tag does not matter, because set ignores the value's type word. No item is passed to
        // get or set.
        AttributeValue value(VALUE_REF);
        value.putPointer(scratch);
        from->get(nullptr, sourceObject, value);
        to->set(nullptr, targetObject, value);
        ++copied;
    }
    // The count of entries copied; entries that were skipped are not counted.
    return copied;
}

} // namespace TollbeckScript
