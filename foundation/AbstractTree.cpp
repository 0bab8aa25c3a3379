/*
 * Gives the base table its defaults: tree type 32, nothing to select, flag, type, store, remove or
 * walk, and an int 0 for any item. itemText is the one shared piece of real work: it formats
 * whatever item and itemType report, so derived tables get display text by overriding those two
 * alone.
 */
#include "foundation/AbstractTree.h"

#include <cstdio>
#include <ctime>

#include "foundation/TextScan.h"
#include "foundation/TypeTag.h"

const int32_t AbstractTree::interfaces[] = {32, 0};

TreeVisitor::~TreeVisitor() = default;

DEFINE_ROOT_TYPE_TAG(AbstractTree, "AbstractTree")

AbstractTree::~AbstractTree() = default;

int32_t AbstractTree::typeId() const
{
    return 32;
}

void AbstractTree::select(int32_t)
{
}

int32_t AbstractTree::itemFlags(int32_t) const
{
    return 0;
}

int32_t AbstractTree::itemType(int32_t) const
{
    return 0;
}

AttributeValue AbstractTree::item(int32_t) const
{
    AttributeValue value(VALUE_INT);
    value.put<int32_t>(0);
    return value;
}

bool AbstractTree::setItem(const char*, int32_t, const AttributeValue&)
{
    return false;
}

bool AbstractTree::removeItem(const char*)
{
    return false;
}

const NameValueTable* AbstractTree::columns() const
{
    return nullptr;
}

int32_t AbstractTree::forEach(TreeVisitor&)
{
    return 0;
}

const char* AbstractTree::itemText(int32_t i) const
{
    // Shared by every table; widgets copy or draw the text at once.
    static char buffer[64];
    // The value is fetched before the type is checked, so item is called once per text even for
    // types that print nothing.
    AttributeValue v = item(i);
    switch (itemType(i)) {
    case VALUE_INT:
        std::snprintf(buffer, sizeof buffer, "%d", v.as<int32_t>());
        return buffer;
    case VALUE_FLOAT:
        formatDouble(v.as<float>(), buffer, sizeof buffer, true);
        return buffer;
    case VALUE_DOUBLE:
        formatDouble(v.as<double>(), buffer, sizeof buffer);
        return buffer;
    case VALUE_STRING: {
        const char* text = v.asText();
        return text ? text : "";
    }
    case VALUE_TIME: {
        // Time items carry their seconds as an unsigned 32-bit count, widened to time_t before the
        // conversion to local time.
        std::time_t seconds = static_cast<std::time_t>(v.as<uint32_t>());
        std::tm local{};
        if (!localtime_r(&seconds, &local))
            return "";
        // Months come zero-based and years as an offset from 1900, hence the corrections; a tm_mon
        // of 0 prints as 01.
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02u:%02u:%02u", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, static_cast<unsigned>(local.tm_hour),
                      static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec));
        return buffer;
    }
    default:
        return "";
    }
}
