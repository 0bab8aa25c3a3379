#pragma once
// A game-value table for the user-interface tests, backed by maps keyed by
// (id, index) and installed as the current table while it lives.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bindings/GameValues.h"

namespace UiFakes {

// Values never set read 0, the empty text or null. Name tables start with
// the row ("", 0), as the game's do, followed by the rows named here. Reads
// and writes are counted per kind. Only one may live at a time.
class MapValues : public TValues {
public:
    using Key = std::pair<int32_t, int32_t>; // id, index

    // Becomes the current values table.
    MapValues();
    // Puts the engine's default table back.
    ~MapValues() override;

    // Adds a row to the name table of a kind; objects have a table per
    // class, named by the class's tag.
    void nameInt(const char* name, int32_t id) { addRow(m_int_rows, name, id); }
    void nameFloat(const char* name, int32_t id) { addRow(m_float_rows, name, id); }
    void nameText(const char* name, int32_t id) { addRow(m_text_rows, name, id); }
    void nameObject(const char* name, int32_t id, const TypeTag* tag);

    const GameValueTable* floatNames() override { return m_float_rows.data(); }
    float getFloat(int32_t id, int32_t index) override;
    void setFloat(int32_t id, int32_t index, float value) override;
    const GameValueTable* intNames() override { return m_int_rows.data(); }
    int32_t getInt(int32_t id, int32_t index) override;
    void setInt(int32_t id, int32_t index, int32_t value) override;
    const GameValueTable* textNames() override { return m_text_rows.data(); }
    const uint16_t* getText(int32_t id, int32_t index) override;
    void setText(int32_t id, int32_t index, const uint16_t* text) override;
    const GameValueTable* objectNames(const TypeTag* tag) override;
    void* getObject(int32_t id, int32_t index) override;
    void setObject(int32_t id, int32_t index, void* object) override;

    // The text as UTF-8, and a UTF-8 text stored as the value.
    std::string textAt(int32_t id, int32_t index) const;
    void putText(int32_t id, int32_t index, const char* utf8);

    std::map<Key, int32_t> ints;
    std::map<Key, float> floats;
    std::map<Key, std::vector<uint16_t>> texts; // 0-terminated
    std::map<Key, void*> objects;
    int intReads = 0, floatReads = 0, textReads = 0, objectReads = 0;
    int writes = 0;

private:
    void addRow(std::vector<GameValueTable>& rows, const char* name, int32_t id);

    std::deque<std::string> m_names; // keeps the row names in place
    std::vector<GameValueTable> m_int_rows, m_float_rows, m_text_rows, m_no_object_rows;
    std::map<const TypeTag*, std::vector<GameValueTable>> m_object_rows;
};

} // namespace UiFakes
