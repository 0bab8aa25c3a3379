#include "foundation/MappedTreeStore.h"

#include "foundation/ChunksIO.h"
#include "foundation/TypeFactory.h"

#include "foundation/NodeArena.h"

#include <cstring>
#include <map>
#include <tuple>
#include <utility>

namespace {

struct Entry;
void freeValue(Entry& entry);

// A stored value; what its payload owns goes with it.
struct Entry {
    TypeWord type;
    AttributeValue value;

    Entry(TypeWord entryType, const AttributeValue& entryValue) : type(entryType), value(entryValue) {}
    ~Entry() { freeValue(*this); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
};

// Object payloads (class 0 other than text) belong to the store.
bool ownsObject(TypeWord type)
{
    return (type & 7) == 0 && type != VALUE_STRING;
}

void destroyOwned(void* object, TypeWord type)
{
    if (type == TypeWord(MappedTreeStore::TYPE_ID))
        delete static_cast<MappedTreeStore*>(object);
    else
        TypeFactory::destroyObject(object, int32_t(type));
}

char* copyText(const char* text)
{
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

uint32_t keyOf(const char* key)
{
    return uint32_t(reinterpret_cast<uintptr_t>(key));
}

// Frees what the entry's payload owns.
void freeValue(Entry& entry)
{
    if (entry.type == VALUE_STRING)
        delete[] entry.value.asText();
    else if (ownsObject(entry.type))
        destroyOwned(entry.value.asPointer(), entry.type);
    entry.value.clearPayload();
}

using EntryMap = std::map<uint32_t, Entry, std::less<uint32_t>,
                          NodeArenaAllocator<std::pair<const uint32_t, Entry>>>;

} // namespace

// The nodes of one store sit in its own arena (declared first, so it goes last).
struct MappedTreeStore::Entries {
    NodeArena arena;
    EntryMap map{std::less<uint32_t>(), EntryMap::allocator_type(&arena)};
};

MappedTreeStore::MappedTreeStore() : m_entries(new Entries) {}

// Each entry frees what it owns as the map lets it go.
MappedTreeStore::~MappedTreeStore() = default;

int32_t MappedTreeStore::typeId() const { return TYPE_ID; }

int32_t MappedTreeStore::count() const { return int32_t(m_entries->map.size()); }

int32_t MappedTreeStore::itemType(int32_t key) const
{
    const auto it = m_entries->map.find(uint32_t(key));
    return it == m_entries->map.end() ? 0 : int32_t(it->second.type);
}

AttributeValue MappedTreeStore::item(int32_t key) const
{
    const auto it = m_entries->map.find(uint32_t(key));
    return it == m_entries->map.end() ? AttributeValue() : it->second.value;
}

bool MappedTreeStore::setItem(const char* key, int32_t typeId, const AttributeValue& value)
{
    return setEntry(keyOf(key), TypeWord(typeId), value);
}

bool MappedTreeStore::removeItem(const char* key) { return removeEntry(keyOf(key)); }

int32_t MappedTreeStore::forEach(TreeVisitor& visitor)
{
    int32_t accepted = 0;
    for (const auto& entry : m_entries->map) {
        if (!visitor.visit(int32_t(entry.first), int32_t(entry.second.type), entry.second.value))
            break;
        ++accepted;
    }
    return accepted;
}

bool MappedTreeStore::setEntry(uint32_t key, TypeWord type, const AttributeValue& value)
{
    return storeEntry(key, type, value, false);
}

bool MappedTreeStore::storeEntry(uint32_t key, TypeWord type, const AttributeValue& value,
                                 bool adoptText)
{
    const char* text = type == VALUE_STRING ? value.asText() : nullptr;
    if (typeWordIsVector(type)) {
        if (adoptText)
            delete[] text;
        return false;
    }
    const bool owning = ownsObject(type);
    void* given = owning ? value.asPointer() : nullptr;
    if (owning && given == this)
        return false;

    // Keys read from a file arrive in ascending order: append without a search.
    auto it = m_entries->map.end();
    if (!m_entries->map.empty() && key <= m_entries->map.rbegin()->first)
        it = m_entries->map.lower_bound(key);
    if (it == m_entries->map.end() || it->first != key) {
        // A text entry's value holds nothing but the store's own copy.
        AttributeValue ownText;
        if (type == VALUE_STRING)
            ownText.putText(adoptText && text ? text : copyText(text));
        m_entries->map.emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(key),
                                    std::forward_as_tuple(type, type == VALUE_STRING ? ownText : value));
        return true;
    }

    Entry& entry = it->second;
    if (entry.type != type) {
        if (owning)
            destroyOwned(given, type);
        if (adoptText)
            delete[] text;
        return false;
    }
    if (type == VALUE_STRING) {
        char* copy = adoptText && text ? const_cast<char*>(text) : copyText(text);
        freeValue(entry);
        entry.value.putText(copy);
        return true;
    }
    // Storing the object the key already holds must not free it.
    if (!owning || entry.value.asPointer() != given)
        freeValue(entry);
    entry.value = value;
    return true;
}

bool MappedTreeStore::removeEntry(uint32_t key)
{
    const auto it = m_entries->map.find(key);
    if (it == m_entries->map.end())
        return false;
    m_entries->map.erase(it);
    return true;
}

bool MappedTreeStore::read(ChunksReader& reader)
{
    while (reader.remaining() != 0) {
        const uint32_t before = reader.remaining();
        uint32_t tag = 0;
        uint32_t id = 0;
        AttributeValue value;
        if (!reader.readValue(tag, id, value)) {
            // A chunk that was consumed was skipped whole; otherwise no
            // further chunk can begin here.
            if (reader.remaining() == before)
                break;
            continue;
        }
        // The reader's text becomes the store's own.
        storeEntry(id, tag, value, true);
    }
    return true;
}

bool MappedTreeStore::write(ChunksWriter& writer)
{
    bool written = true;
    for (const auto& entry : m_entries->map)
        written = writer.writeValue(entry.second.type, entry.first, entry.second.value) && written;
    return written;
}
