#pragma once
// The game's run-time values by numeric id, and the process-wide current
// table through which widgets, states and conditions read and write them.

#include <cstdint>

#include "foundation/ValueType.h"

class TypeTag;

// Rows {name, id} ended by a null name. The game's tables start with the
// empty name and id 0, "no value".
typedef EnumEntry GameValueTable;

// Values of four kinds (ints, floats, 16-bit texts, objects) by id. `index`
// is the caller's group (a widget's group, an actor's label, a player slot);
// ids a table does not have are its own business. The base answers nothing:
// 0, the empty text, null, tables holding only the terminating row, and it
// ignores every write. Tables live as long as the values object. Main thread
// only.
class TValues {
public:
    TValues() = default;
    TValues(const TValues&) = delete;
    TValues& operator=(const TValues&) = delete;
    virtual ~TValues();

    virtual const GameValueTable* floatNames();
    virtual float getFloat(int32_t id, int32_t index);
    virtual void setFloat(int32_t id, int32_t index, float value);
    virtual const GameValueTable* intNames();
    virtual int32_t getInt(int32_t id, int32_t index);
    virtual void setInt(int32_t id, int32_t index, int32_t value);
    virtual const GameValueTable* textNames();
    // A text owned by the table, valid until its next change; never null here.
    virtual const uint16_t* getText(int32_t id, int32_t index);
    // `text` (may be null) is copied by tables that keep it.
    virtual void setText(int32_t id, int32_t index, const uint16_t* text);
    // Object values of the class of `tag`; a table may answer null for a
    // class it does not serve.
    virtual const GameValueTable* objectNames(const TypeTag* tag);
    // The object as the class its id names (an image item, a table of
    // items), not owned; null here.
    virtual void* getObject(int32_t id, int32_t index);
    virtual void setObject(int32_t id, int32_t index, void* object);
};

// The current table: the engine's empty default until the game installs its
// own (before any data is loaded).
TValues& currentValues();
// Makes `values` (not owned; it must outlive its installation) the current
// table; null restores the default.
void setCurrentValues(TValues* values);
// Changes with every setCurrentValues, so caches of rows can tell that the
// table they came from is no longer current.
uint32_t currentValuesSerial();
// The current table's object value `id` (read with `index`) when the table
// lists that id among its object values of the class of `tag`; else null.
// Object values carry no type of their own, so this is how a reader knows
// that data naming any id never hands it an object of another class.
void* currentObjectOf(const TypeTag* tag, int32_t id, int32_t index);
