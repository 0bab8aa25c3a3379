/*
 * Supplies the base values table, which answers nothing, and the process-wide pointer to the
 * installed table. A serial counts installations so that row caches can detect a switch.
 * currentObjectOf fetches an object only after finding its id in the class's object table.
 */
#include "bindings/GameValues.h"

namespace {

// A single terminating row, so the base's tables list no ids.
const GameValueTable EMPTY_TABLE[] = {{nullptr, 0}};
const uint16_t EMPTY_TEXT[] = {0};

TValues& defaultValues()
{
    // Built on first use, so the default exists whenever nothing is installed.
    static TValues values;
    return values;
}

TValues* g_current = nullptr;
uint32_t g_serial = 0;

} // namespace

TValues::~TValues() = default;

const GameValueTable* TValues::floatNames()
{
    return EMPTY_TABLE;
}

float TValues::getFloat(int32_t, int32_t)
{
    return 0;
}

void TValues::setFloat(int32_t, int32_t, float)
{
}

const GameValueTable* TValues::intNames()
{
    return EMPTY_TABLE;
}

int32_t TValues::getInt(int32_t, int32_t)
{
    return 0;
}

void TValues::setInt(int32_t, int32_t, int32_t)
{
}

const GameValueTable* TValues::textNames()
{
    return EMPTY_TABLE;
}

const uint16_t* TValues::getText(int32_t, int32_t)
{
    return EMPTY_TEXT;
}

void TValues::setText(int32_t, int32_t, const uint16_t*)
{
}

const GameValueTable* TValues::objectNames(const TypeTag*)
{
    return EMPTY_TABLE;
}

void* TValues::getObject(int32_t, int32_t)
{
    return nullptr;
}

void TValues::setObject(int32_t, int32_t, void*)
{
}

TValues& currentValues()
{
    return g_current ? *g_current : defaultValues();
}

void setCurrentValues(TValues* values)
{
    g_current = values;
    // Bumped even when the same table or null is installed again, so caches fetch again either
    // way.
    ++g_serial;
}

uint32_t currentValuesSerial()
{
    return g_serial;
}

void* currentObjectOf(const TypeTag* tag, int32_t id, int32_t index)
{
    TValues& values = currentValues();
    const GameValueTable* rows = values.objectNames(tag);
    // Id 0 is the tables' "no value" row.
    for (; id != 0 && rows && rows->name; ++rows) {
        if (rows->value == id)
            return values.getObject(id, index);
    }
    return nullptr;
}
