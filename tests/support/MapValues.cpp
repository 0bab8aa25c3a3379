/*
 * Each name table is a vector of GameValueTable rows that begins with ("", 0) and ends with a
 * {nullptr, 0} row. addRow inserts before that last row, so each table handed out still ends with
 * the null row. The row names point into m_names, a deque, and adding at its back leaves the
 * earlier strings in place. Getters count a read and look up the (id, index) key, while setters
 * count a write and store the value. Each object tag gets its own name table the first time it is
 * named.
 */
#include "support/MapValues.h"

#include "foundation/TextEncoding.h"

namespace UiFakes {

namespace {

// This single 0 unit is the empty text that getText returns for keys never set.
const uint16_t kEmptyText[] = {0};

void startTable(std::vector<GameValueTable>& rows)
{
    rows = {{"", 0}, {nullptr, 0}};
}

} // namespace

MapValues::MapValues()
{
    // m_no_object_rows never gains rows. It is the table returned for any tag that was never
    // named.
    for (auto* rows : {&m_int_rows, &m_float_rows, &m_text_rows, &m_no_object_rows})
        startTable(*rows);
    // The object registers itself only once its tables are laid out.
    setCurrentValues(this);
}

MapValues::~MapValues()
{
    setCurrentValues(nullptr);
}

void MapValues::addRow(std::vector<GameValueTable>& rows, const char* name, int32_t id)
{
    m_names.emplace_back(name);
    // rows.end() - 1 is the null row, so names keep their order before it. The insert may
    // reallocate the vector, which leaves pointers from an earlier call to a name getter dangling.
    rows.insert(rows.end() - 1, GameValueTable{m_names.back().c_str(), id});
}

void MapValues::nameObject(const char* name, int32_t id, const TypeTag* tag)
{
    // try_emplace adds an empty vector only for a new tag, and added tells whether that vector
    // still needs its first and last rows.
    auto [rows, added] = m_object_rows.try_emplace(tag);
    if (added)
        startTable(rows->second);
    addRow(rows->second, name, id);
}

const GameValueTable* MapValues::objectNames(const TypeTag* tag)
{
    auto rows = m_object_rows.find(tag);
    return rows == m_object_rows.end() ? m_no_object_rows.data() : rows->second.data();
}

float MapValues::getFloat(int32_t id, int32_t index)
{
    ++floatReads;
    auto it = floats.find({id, index});
    return it == floats.end() ? 0.0f : it->second;
}

void MapValues::setFloat(int32_t id, int32_t index, float value)
{
    ++writes;
    floats[{id, index}] = value;
}

int32_t MapValues::getInt(int32_t id, int32_t index)
{
    ++intReads;
    auto it = ints.find({id, index});
    return it == ints.end() ? 0 : it->second;
}

void MapValues::setInt(int32_t id, int32_t index, int32_t value)
{
    ++writes;
    ints[{id, index}] = value;
}

const uint16_t* MapValues::getText(int32_t id, int32_t index)
{
    ++textReads;
    auto it = texts.find({id, index});
    return it == texts.end() ? kEmptyText : it->second.data();
}

void MapValues::setText(int32_t id, int32_t index, const uint16_t* text)
{
    ++writes;
    // operator[] creates the entry if it is missing. Clearing it means an earlier, longer text
    // leaves nothing behind.
    std::vector<uint16_t>& stored = texts[{id, index}];
    stored.clear();
    // A null pointer stores the empty text. Copying stops at the first 0 unit, so "ab\0x" stores
    // 'a', 'b', 0.
    for (const uint16_t* p = text; p && *p; ++p)
        stored.push_back(*p);
    stored.push_back(0);
}

void* MapValues::getObject(int32_t id, int32_t index)
{
    ++objectReads;
    auto it = objects.find({id, index});
    return it == objects.end() ? nullptr : it->second;
}

void MapValues::setObject(int32_t id, int32_t index, void* object)
{
    ++writes;
    objects[{id, index}] = object;
}

// The text is read from the map directly, so textReads is not counted. A key never set gives "".
std::string MapValues::textAt(int32_t id, int32_t index) const
{
    std::string out;
    auto it = texts.find({id, index});
    if (it != texts.end())
        appendUtf16AsUtf8(it->second.data(), out);
    return out;
}

void MapValues::putText(int32_t id, int32_t index, const char* utf8)
{
    // One unit per UTF-8 byte plus a final 0 is always enough room, since no UTF-8 sequence yields
    // more UTF-16 units than it has bytes: "é" is 2 bytes but 1 unit. Storing through setText also
    // counts this as a write.
    std::vector<uint16_t> units(std::string(utf8).size() + 1, 0);
    utf8ToUtf16(utf8, units.data(), static_cast<int32_t>(units.size() - 1));
    setText(id, index, units.data());
}

} // namespace UiFakes
