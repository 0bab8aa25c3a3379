// Text lists and file lists: own lines from data and their picks, the rows'
// renderer settings apart from the header, sources from game values (by
// column definitions through the data, by rows through code), the cell a
// row shows, and folders read again at every activation.

#include "ItemTree.h"
#include "RowTables.h"
#include "WidgetFixture.h"
#include "engine/KeyBindings.h"
#include "support/FileBytes.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "support/TempFolder.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "script/Item.h"
#include "ui/ListProtos.h"

using namespace WidgetFixture;
using G2::FileListWidget;
using G2::TextListWidget;
using UiFakes::DrawCall;

namespace {

// Fixture for text and file lists. Both list types are registered so the item tree can build them
// from data. Only ids 5 and 6 are named as "ROWS" table objects; the game-values test depends on
// that.
class TextListTest : public WidgetTest {
protected:
    TextListTest()
    {
        registerTestTypes();
        G2::registerListTypes();
        // Id 4 is left out on purpose: later it holds an object but is not named as a table, which
        // is how the test shows an unlisted id giving no rows.
        for (int32_t id : {5, 6})
            values.nameObject("ROWS", id, AbstractTree::staticTypeTag());
        // Attaching the font to the screen's canvas records the lists' text draws where texts()
        // reads them.
        font.attach(&screen.canvas());
    }

    // "text@x,y" of the rows drawn by the last draw.
    std::vector<std::string> texts() { return textsAt(screen.canvas()); }
    // Reads column 0 of each row through cellValue. For a file list that is the file name, not the
    // text shown in its place.
    std::vector<std::string> rowsOf(const G2::TableWidget& list)
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < list.rowCount(); ++r)
            out.push_back(list.cellValue(r, 0).asText());
        return out;
    }

    UiFakes::MapValues values;
    UiFakes::TestLayer screen{640, 480};
    // Characters are 10 wide, so "abc" measures 30. In a 200-wide list it starts at 170 when
    // right-aligned and at 85 when centred.
    UiFakes::FixedFont font{10, 10, 10};
};

} // namespace

// The rows are 20 high and the text is 10 high, so each line is drawn 5 below its row's top (y 5,
// 25, 45). A press at y 30 falls in row 1 (20 to 39), so the pick message carries 1.
TEST_F(TextListTest, OwnLinesFromDataAreRowsAndAClickPicksOne)
{
    ItemTree tree;
    tree.load(R"TXT(
Screen = Widget : {
  size = "200,100"
  names = TextListWidget : {
    size = "200,100"
    item_height = 20
    text_lines = "ana
bea
cris"
  }
}
)TXT");
    auto* screenRoot = tree.object<G2::Widget>("Screen");
    auto* names = tree.object<TextListWidget>("Screen:names");
    ASSERT_TRUE(screenRoot && names);
    names->setTextFont(&font);
    names->setItemFont(&font);
    ProbeReceiver picked;
    names->subscribe(G2::MSG_ROW_PICKED, &picked, 0);
    screen.show(screenRoot);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"ana@0,5", "bea@0,25", "cris@0,45"}), texts());
    screen.pointer(10, 30, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1060:1"}), picked.messages);
    EXPECT_STREQ("bea", names->cellText(1).asText());
    // Row 3 is one past the three lines; cellText gives a value of type 0 rather than failing.
    EXPECT_EQ(0u, names->cellText(3).type) << "past the rows";

    // A final line feed adds an empty row; an empty text is one empty row.
    names->setTextLines("a\n");
    EXPECT_EQ(std::vector<std::string>({"a", ""}), rowsOf(*names));
    names->setTextLines("");
    EXPECT_EQ(std::vector<std::string>({""}), rowsOf(*names));
    EXPECT_STREQ("", names->textLines());
    // Replacing the lines does not reset the selection: it stays 1 even though only one row is
    // left.
    EXPECT_EQ(1, names->selectedRow()) << "new lines leave the selection";
    screen.show(nullptr);
}

// The item settings must change only the data rows. The header keeps its own colour while the rows
// take the item colour and alignment.
TEST_F(TextListTest, TheRowSettingsReachTheRowsButNotTheHeader)
{
    TextListWidget list(nullptr);
    list.resizeTo(200, 60);
    list.setTextLines("abc");
    list.setHeaderFont(&font);
    list.setHeaderHeight(20);
    list.setHeaderOpts("Title");
    list.setItemFont(&font);
    list.setItemAlign(2);
    list.setItemColor(0xFF00FF00);
    EXPECT_EQ(2, list.itemAlign());
    EXPECT_EQ(&font, list.itemFont());
    screen.show(&list);
    screen.draw();
    const std::vector<DrawCall> drawn = screen.canvas().callsOf("text");
    // Exactly two text draws: the single row first, then the header title.
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ("abc", drawn[0].text);
    EXPECT_EQ(170, drawn[0].rect.x) << "right-aligned";
    EXPECT_EQ(0xFF00FF00u, drawn[0].argb);
    EXPECT_EQ("Title", drawn[1].text);
    EXPECT_EQ(0xFFFF00FFu, drawn[1].argb) << "the header keeps its colour";
    // Alignment 2 right-aligns (200 - 30 = 170) and 0 centres ((200 - 30) / 2 = 85).
    list.setItemAlign(0);
    screen.draw();
    EXPECT_EQ(85, screen.canvas().callsOf("text")[0].rect.x) << "0 centres";
    screen.show(nullptr);
}

// A list can get rows from a game value in two ways: code calls the list's own setDataId, or data
// sets the TableWidget's data_id.
TEST_F(TextListTest, GameValuesGiveRowsByCodeOrThroughTheTableBindingOfTheData)
{
    // Code: the rows of the value, shown through the list's own column.
    RecordRows people;
    people.add().cells = {intCell(1), textCell("ana")};
    people.add().cells = {intCell(2), textCell("bea")};
    values.objects[{5, 0}] = static_cast<AbstractTree*>(&people);
    // The third constructor argument is the value index of the list's single column. With 1, each
    // row shows its second cell, so row 1 shows "bea", not the number 2.
    TextListWidget byCode(nullptr, nullptr, 1);
    byCode.setDataId(5);
    EXPECT_EQ(5, byCode.dataId());
    EXPECT_EQ(&people, &byCode.data());
    EXPECT_STREQ("bea", byCode.cellText(1).asText()) << "the column's value index picks the cell";
    EXPECT_EQ(1, byCode.columnCount());
    // Id 0 means no new source, so the rows of id 5 stay bound.
    byCode.setDataId(0);
    EXPECT_EQ(&people, &byCode.data()) << "0 keeps the source";
    values.objects[{4, 0}] = static_cast<AbstractTree*>(&people);
    byCode.setDataId(4);
    // Id 4 holds an object in the values map but is not named as a table by the fixture, so it
    // gives no rows.
    EXPECT_EQ(0, byCode.rowCount()) << "an id the values table does not list as a table gives no rows";
    byCode.setDataId(5);

    // Data: "data_id" is the table's, which binds by column definitions; a
    // source without them shows no rows.
    TextRows plain({"x", "y"});
    values.objects[{6, 0}] = static_cast<AbstractTree*>(&plain);
    ItemTree tree;
    tree.load(R"TXT(
Screen = Widget : {
  names = TextListWidget : {
    data_id = 6
  }
}
)TXT");
    auto* names = tree.object<TextListWidget>("Screen:names");
    ASSERT_TRUE(names);
    // The qualified call reads the TableWidget's data_id (6). The list's own dataId (read
    // unqualified below) stays 0, because data set only the table's one.
    EXPECT_EQ(6, names->G2::TableWidget::dataId());
    EXPECT_EQ(0, names->dataId());
    EXPECT_EQ(0, names->rowCount());
    EXPECT_EQ(0, names->columnCount());

    // Saved and loaded again, the item keeps its binding: one "data_id" is
    // written, the one a load reaches.
    TollbeckScript::Item* item = tree.item("Screen:names");
    Properties saved;
    ASSERT_TRUE(item->save(saved, nullptr, nullptr));
    int written = 0;
    // Both the table's row and the list's own row are named "data_id". Counting by name shows that
    // saving writes just one of them.
    for (const Property& p : saved.children())
        written += p.name() == "data_id";
    EXPECT_EQ(1, written);
    // Loading the saved properties back must land the value on the table's binding again, so the
    // table's dataId reads 6.
    item->load(saved, nullptr);
    EXPECT_EQ(6, names->G2::TableWidget::dataId());
}

// Only the two ".dem" files match the pattern. Rows come out in ascending name order whatever
// order the files were written in, and "notes.txt" is filtered out.
TEST_F(TextListTest, AFileListShowsTheMatchingNamesSortedAndReadsTheFolderAgainWhenActivated)
{
    TempFolder folder;
    for (const char* name : {"20240102.dem", "20240101.dem", "notes.txt"})
        ASSERT_TRUE(writeFileBytes(folder.file(name), {1}));
    FileListWidget demos(nullptr);
    demos.setPattern((folder.path() + "/*.dem").c_str());
    EXPECT_EQ(folder.path() + "/*.dem", demos.pattern());
    EXPECT_EQ(std::vector<std::string>({"20240101.dem", "20240102.dem"}), rowsOf(demos));
    EXPECT_EQ(1, demos.columnCount());

    // A file written after setPattern stays unseen until activate reads the folder again.
    ASSERT_TRUE(writeFileBytes(folder.file("20240103.dem"), {1}));
    EXPECT_EQ(2, demos.rowCount()) << "read when the pattern is set";
    demos.activate(nullptr);
    EXPECT_EQ(std::vector<std::string>({"20240101.dem", "20240102.dem", "20240103.dem"}), rowsOf(demos));

    // The picked row's cell is the name, as the game reads it.
    demos.select(2);
    // Column 0 of the selected row holds the plain file name. Code reading the pick gets that
    // name, whatever text is drawn for it.
    EXPECT_STREQ("20240103.dem", demos.cellValue(demos.selectedRow(), 0).asText());

    // A pattern with no matches and an empty pattern both give zero rows. A null pattern is kept
    // as an empty string.
    demos.setPattern((folder.path() + "/*.zip").c_str());
    EXPECT_EQ(0, demos.rowCount());
    demos.setPattern("");
    EXPECT_EQ(0, demos.rowCount());
    demos.setPattern(nullptr);
    EXPECT_EQ("", demos.pattern());
}

TEST_F(TextListTest, AFileListShowsTheTextsGivenForItsNamesAndItsEmptyLineWithoutRows)
{
    // Texts for the names of one folder; the others show as they are.
    class Texts : public G2::FileRowTexts {
    public:
        std::string fileRowText(const std::string& pattern, const std::string& name) override
        {
            ++asked;
            return pattern == listed && name == "b.dem" ? "Bee" : "";
        }
        std::string listed;
        int asked = 0;
    } given;
    TempFolder folder;
    for (const char* name : {"a.dem", "b.dem"})
        ASSERT_TRUE(writeFileBytes(folder.file(name), {1}));
    given.listed = folder.path() + "/*.dem";

    ItemTree tree;
    // The provider is bound only while the tree loads. The widget built by that load keeps using
    // it after the unbinding, while `plain` (built later) has none.
    G2::bindFileRowTexts(&given);
    tree.load(R"TXT(
Screen = FileListWidget : {
  size = "200,80"
  item_height = 20
  header_opts = "{empty=\"None yet\""
}
)TXT");
    G2::bindFileRowTexts(nullptr);
    auto* demos = tree.object<FileListWidget>("Screen");
    ASSERT_NE(nullptr, demos);
    demos->setItemFont(&font);
    demos->setPattern(given.listed.c_str());
    screen.show(demos);
    screen.draw();
    // "a.dem" got an empty answer and shows its name; "b.dem" shows "Bee".
    EXPECT_EQ(std::vector<std::string>({"a.dem@0,5", "Bee@0,25"}), texts());
    EXPECT_STREQ("b.dem", demos->cellValue(1, 0).asText()) << "the cell a pick reads is the name";
    EXPECT_EQ(2, given.asked);
    screen.draw();
    // Texts are fetched when the folder is read, one call per file, not on each draw; a second
    // draw asks nothing.
    EXPECT_EQ(2, given.asked) << "asked once for each reading of the folder";
    // Data may spell the folder with '\': the texts are asked by the one
    // reading of the pattern.
    demos->setPattern((folder.path() + "\\*.dem").c_str());
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"a.dem@0,5", "Bee@0,25"}), texts());

    // Without rows: the empty line, centred in the first row's place.
    EXPECT_EQ("None yet", demos->emptyText());
    demos->setPattern((folder.path() + "/*.zip").c_str());
    screen.draw();
    // "None yet" is 80 wide, so it is centred at (200 - 80) / 2 = 60. It sits at row 0's y of 5
    // with a row height of 20.
    EXPECT_EQ(std::vector<std::string>({"None yet@60,5"}), texts());
    screen.show(nullptr);

    FileListWidget plain(nullptr);
    plain.setPattern(given.listed.c_str());
    // With no provider bound, shownText returns the name unchanged.
    EXPECT_STREQ("b.dem", plain.shownText("b.dem")) << "no texts given";
}

TEST_F(TextListTest, ScreensNameTextAndFileListsWithTheirRows)
{
    ItemTree tree;
    tree.load(R"TXT(
Screen = Widget : {
  names = TextListWidget : {
    item_color = 0xFF112233
    item_align = 0
    text_lines = "a
b"
  }
  demos = FileListWidget : {
    item_align = 2
    pattern = "missing/*"
  }
}
)TXT");
    auto* names = tree.object<TextListWidget>("Screen:names");
    auto* demos = tree.object<FileListWidget>("Screen:demos");
    ASSERT_TRUE(names && demos);
    EXPECT_EQ(0xFF112233u, names->itemColor());
    EXPECT_EQ(0, names->itemAlign());
    EXPECT_EQ(2, names->rowCount());
    EXPECT_EQ(2, demos->itemAlign());
    EXPECT_EQ("missing/*", demos->pattern());
    EXPECT_EQ(0, demos->rowCount());
    EXPECT_EQ("missing/*", tree.saved("Screen:demos", "pattern"));

    // expectRows checks the attribute rows each list prototype adds after the TableWidget's own
    // rows: name, editor type, flags and value type.
    const int32_t tableRows = TollbeckScript::Prototype::find("TableWidget")->attributeCount();
    const TypeWord text = VALUE_STRING;
    expectRows(*TollbeckScript::Prototype::find("TextListWidget"), tableRows,
               {{"item_color", "Color", 0, VALUE_UINT},
                {"item_font", "Reference", 0, VALUE_REF},
                {"item_align", "Enum", 0, VALUE_INT},
                {"data_id", "EnumV", 0x200, VALUE_INT},
                {"text_lines", "Text", 8, text}});
    expectRows(*TollbeckScript::Prototype::find("FileListWidget"), tableRows,
               {{"item_color", "Color", 0, VALUE_UINT},
                {"item_font", "Reference", 0, VALUE_REF},
                {"item_align", "Enum", 0, VALUE_INT},
                {"pattern", "Number", 0, text}});
    // The type tags must show FileListWidget deriving from ListWidget, so casts and lookups by the
    // base type accept it.
    EXPECT_TRUE(G2::FileListWidget::staticTypeTag()->derivesFrom(G2::ListWidget::staticTypeTag()));
}
