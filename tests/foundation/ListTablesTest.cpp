/*
 * Tests the AbstractTree base and three list tables built on it. FixedTable supplies only count,
 * itemType and item, so the base defaults show through: its type id, setItem and removeItem that
 * refuse, no columns, and itemText formatting chosen by item type. AT_EValues reads a name/value
 * array up to its null name, AT_Strings splits a text at line feeds, and AT_Directory lists the
 * files matching a pattern each time it is refreshed. The directory test writes into a TempFolder,
 * and the item-text test sets TZ to UTC so times format the same on every machine.
 */
#include "foundation/ListTables.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/TypeTag.h"
#include "support/TempFolder.h"

namespace {

// A table whose items are given values of given types.
class FixedTable : public AbstractTree {
public:
    // Items keep insertion order and are indexed from 0; callers must pass an index below count().
    void add(int32_t type, const AttributeValue& value) { m_items.push_back({type, value}); }
    int32_t count() const override { return static_cast<int32_t>(m_items.size()); }
    int32_t itemType(int32_t i) const override { return m_items[i].type; }
    AttributeValue item(int32_t i) const override { return m_items[i].value; }

private:
    struct Item {
        int32_t type;
        AttributeValue value;
    };
    std::vector<Item> m_items;
};

// Builds a value under the given type word with put<T> writing v as T.
template <class T> AttributeValue valueOf(uint32_t type, T v)
{
    AttributeValue value(type);
    value.put<T>(v);
    return value;
}

TEST(AbstractTreeDefaults, ReadOnlyTableWithoutColumns)
{
    FixedTable table;
    EXPECT_EQ(32, table.typeId());
    EXPECT_EQ(0, table.itemFlags(0));
    EXPECT_FALSE(table.setItem("k", 3, AttributeValue(3)));
    EXPECT_FALSE(table.removeItem("k"));
    EXPECT_EQ(nullptr, table.columns());
    AbstractTree& base = table;
    // The qualified call reaches the base item(), which answers a type-3 value of 0 even for index
    // 5 of an empty table.
    AttributeValue v = base.AbstractTree::item(5);
    EXPECT_EQ(3u, v.type);
    EXPECT_EQ(0, v.as<int32_t>());

    // cast returns the object for its own type tag and null for an unrelated one; interfaces is a
    // zero-ended list whose only entry, 32, equals typeId().
    EXPECT_EQ(&table, table.cast(AbstractTree::staticTypeTag()));
    static const TypeTag other("UnrelatedTable", nullptr);
    EXPECT_EQ(nullptr, table.cast(&other));
    EXPECT_STREQ("AbstractTree", table.typeTag()->name());
    EXPECT_EQ(nullptr, table.typeTag()->parent());
    EXPECT_EQ(32, AbstractTree::interfaces[0]);
    EXPECT_EQ(0, AbstractTree::interfaces[1]);
}

TEST(AbstractTreeItemText, FormatsByItemType)
{
    FixedTable table;
    const char* text = "line";
    AttributeValue textValue(16);
    textValue.putText(text);
    table.add(3, valueOf<int32_t>(3, -42));
    table.add(5, valueOf<float>(5, 1.5f));
    table.add(6, valueOf<double>(6, 0.25));
    table.add(16, textValue);
    table.add(19, valueOf<uint32_t>(19, 0));
    table.add(19, valueOf<uint32_t>(19, 1700000000u));
    table.add(7, valueOf<int32_t>(7, 5));
    table.add(35, valueOf<uint32_t>(35, 5));
    table.add(6, valueOf<double>(6, 1e21));
    table.add(6, valueOf<double>(6, 1e-5));
    table.add(5, valueOf<float>(5, -0.125f));

    std::vector<std::string> texts;
    {
        // TZ is UTC only inside this block; tzset runs inside so the type-19 times format in UTC
        // (0 is the epoch, 1700000000 is 2023-11-14 22:13:20) and again after to reload the
        // restored zone.
        ScopedEnv tz("TZ", "UTC");
        tzset();
        for (int32_t i = 0; i < table.count(); ++i)
            texts.push_back(table.itemText(i));
    }
    tzset();
    // Per this list, floats print with six decimals while doubles use the short form ("0.25",
    // "1e+21"), and types 7 and 35 give "".
    const char* expected[] = {"-42",  "1.500000", "0.25", "line", "1970-01-01 00:00:00",
                              "2023-11-14 22:13:20", "", "", "1e+21", "1e-05", "-0.125000"};
    for (int32_t i = 0; i < table.count(); ++i)
        EXPECT_EQ(expected[i], texts[i]) << "item " << i;
    EXPECT_EQ(text, table.itemText(3));  // the text itself, not a copy
}

TEST(AT_EValues, CountsRowsUpToTheNullName)
{
    static const NameValueTable rows[] = {{"Easy", 1}, {"Normal", 2}, {"Hard", 3}, {nullptr, 0}};
    AT_EValues table;
    EXPECT_EQ(0, table.count());
    // setValues returns the rows before the null name, 3 here; a null array returns 0 and empties
    // the table.
    EXPECT_EQ(3, table.setValues(rows));
    EXPECT_EQ(3, table.count());
    EXPECT_STREQ("Normal", table.itemText(1));
    EXPECT_EQ(288, table.typeId());
    EXPECT_EQ(16, table.itemType(2));
    EXPECT_EQ(AbstractTree::ITEM_SELECTABLE, table.itemFlags(0));
    EXPECT_EQ(rows[2].name, table.item(2).asText());
    EXPECT_EQ(0, table.setValues(nullptr));
    EXPECT_EQ(0, table.count());
}

TEST(AT_Strings, SplitsAtLineFeeds)
{
    struct Case {
        const char* text;
        std::vector<std::string> strings;
    };
    // A trailing line feed gives a last empty string, "\r" stays with its line, and "" gives one
    // empty string; text() returns the input unchanged.
    const Case cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"one", {"one"}},
        {"", {""}},
        {"x\r\ny", {"x\r", "y"}},
        {"\n\n", {"", "", ""}},
    };
    AT_Strings table;
    for (const Case& c : cases) {
        table.setFromText(c.text);
        EXPECT_EQ(c.text, table.text());
        std::vector<std::string> got;
        for (int32_t i = 0; i < table.count(); ++i)
            got.push_back(table.itemText(i));
        EXPECT_EQ(c.strings, got) << "text '" << c.text << "'";
    }
    // An index past the end gives "" rather than failing.
    EXPECT_STREQ("", table.itemText(99));
}

TEST(AT_Directory, RefreshSeesNewFiles)
{
    TempFolder folder;
    AT_Directory table;
    EXPECT_EQ(0, table.count());
    // A pattern alone lists nothing until refresh runs.
    table.setPattern(folder.path() + "/*.dem");
    table.refresh();
    EXPECT_EQ(0, table.count());

    // b.dem is written before a.dem, yet a.dem comes first below, and notes.txt does not match the
    // pattern.
    for (const char* name : {"b.dem", "a.dem", "notes.txt"})
        std::ofstream(folder.file(name)) << "x";
    table.refresh();
    ASSERT_EQ(2, table.count());
    EXPECT_STREQ("a.dem", table.itemText(0));
    EXPECT_STREQ("b.dem", table.itemText(1));
    EXPECT_EQ(AbstractTree::ITEM_SELECTABLE, table.itemFlags(1));

    // A refresh replaces the names rather than adding to them.
    table.refresh();
    EXPECT_EQ(2, table.count());

    // The pattern is data: its '\' reads as '/', and is kept so, for those
    // that tell the pattern's files by it.
    table.setPattern(folder.path() + "\\*.dem");
    table.refresh();
    EXPECT_EQ(2, table.count());
    EXPECT_EQ(folder.path() + "/*.dem", table.pattern());
}

}  // namespace
