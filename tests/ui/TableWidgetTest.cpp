// Tables and cell renderers: column widths and shares, visible rows and the
// row under a point, binding to a game value by its column definitions
// (renderer fallback, a value published late, a column set that changes),
// what a draw shows in which order, header options per language, the
// renderers' texts and alignments, image cells, cell values and the data
// rows.

#include "../foundation/RecordingLogSink.h"
#include "ImageFakes.h"
#include "ItemTree.h"
#include "RowTables.h"
#include "WidgetFixture.h"
#include "engine/DefaultText.h"
#include "engine/KeyBindings.h"
#include "foundation/LangText.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "ui/ImageWidget.h"
#include "ui/ListProtos.h"

using namespace WidgetFixture;
using G2::TableWidget;
using UiFakes::DrawCall;
using UiFakes::RecordingFrame;
using UiFakes::rectText;

namespace {

// The game's level list columns: a title, then a time with its own width
// and alignment, then a kind without a renderer.
const NameValueTable kLevelColumns[] = {
    {"Nivel", VALUE_STRING},
    {"{title=\"Tiempo de juego\";width=240;align=0}", VALUE_TIME},
    {"Oro", 999},
    {nullptr, 0},
};

void* asObject(AbstractTree* tree)
{
    return tree;
}

class TableTest : public WidgetTest {
protected:
    TableTest()
    {
        registerTestTypes();
        G2::registerListTypes();
        for (int32_t id : {3, 7, 8, 9})
            values.nameObject("ROWS", id, AbstractTree::staticTypeTag());
        setLanguageTable(testLanguages());
        selectLanguage(kEs);
        font.attach(&screen.canvas());
    }
    ~TableTest() override { G2::setDefaultFont(nullptr, 0xFFFFFFFF); }

    // "text@x,y" of the last draw's texts, and "name x,y wxh" of its frames.
    std::vector<std::string> texts() { return textsAt(screen.canvas()); }
    std::vector<std::string> frames()
    {
        std::vector<std::string> out;
        for (const DrawCall& c : screen.canvas().callsOf("frame"))
            out.push_back(c.text + " " + rectText(c.rect));
        return out;
    }
    void drawRoot(G2::Widget& root)
    {
        screen.show(&root);
        screen.draw();
    }
    static std::vector<std::string> titles(const TableWidget& table)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < table.columnCount(); ++i)
            out.push_back(table.column(i).title);
        return out;
    }

    UiFakes::MapValues values;
    UiFakes::TestLayer screen{640, 480};
    // 10 pixels a character, lines 10 high.
    UiFakes::FixedFont font{10, 10, 10};
};

} // namespace

TEST_F(TableTest, FixedColumnsTakeTheirWidthAndTheOthersShareWhatIsLeft)
{
    struct Case {
        int width;
        std::vector<int32_t> columns;
        std::vector<int32_t> drawn;
    };
    const Case cases[] = {
        {300, {100, -1, -1}, {100, 100, 100}},
        // A hidden column counts among the sharers but takes nothing.
        {300, {100, 0, -1}, {100, 0, 100}},
        {250, {100, -1, -1}, {100, 75, 75}},
        {301, {-1, -1}, {150, 150}},
        // Nothing left to share.
        {90, {100, -1}, {100, 0}},
        {100, {100, -5}, {100, 0}},
        {300, {}, {}},
    };
    for (const Case& c : cases) {
        TableWidget table(nullptr);
        for (int32_t w : c.columns)
            table.addColumn(static_cast<G2::ItemRender*>(nullptr), 0, w, "");
        EXPECT_EQ(c.drawn, table.columnWidths(c.width)) << "case " << (&c - cases);
    }
}

TEST_F(TableTest, VisibleRowsAreTheWholeRowsBelowTheHeaderAndPointsBecomeRows)
{
    TextRows rows({"a", "b", "c", "d", "e", "f"});
    TableWidget table(nullptr, &rows);
    table.setHeaderHeight(20);
    table.layout(TKAL::Rect{0, 0, 100, 100});
    EXPECT_EQ(3, table.visibleRows()) << "80 / 24";
    EXPECT_EQ(6, table.laidOutRows());
    rows.rows.resize(2);
    table.layout(TKAL::Rect{0, 0, 100, 100});
    EXPECT_EQ(2, table.visibleRows()) << "no more than the rows";
    rows.rows.resize(6);
    table.layout(TKAL::Rect{0, 0, 100, 10});
    EXPECT_EQ(1, table.visibleRows()) << "at least one";

    // Rows of no height count one pixel: nothing divides by zero.
    table.setItemHeight(0);
    table.layout(TKAL::Rect{0, 0, 100, 24});
    EXPECT_EQ(4, table.visibleRows());
    EXPECT_EQ(3, table.rowAt(0, 23));
    table.setItemHeight(-8);
    EXPECT_EQ(1, table.rowHeight());

    // The border and header come first; above the first slot is no row.
    table.setItemHeight(24);
    table.setTStyle(nullptr);
    TableWidget::Style bordered;
    bordered.m_border = 3;
    table.setTStyle(&bordered);
    table.scrollTo(0);
    struct Point {
        int y;
        int32_t row;
    };
    for (const Point& p : {Point{0, -1}, Point{10, -1}, Point{22, -1}, Point{23, 0}, Point{46, 0}, Point{47, 1}}) {
        EXPECT_EQ(p.row, table.rowAt(0, p.y)) << "y " << p.y;
    }
}

TEST_F(TableTest, BindsToAGameValueByItsColumnDefinitionsAndReusesTheLastRendererKind)
{
    RecordRows levels;
    levels.definitions = kLevelColumns;
    values.objects[{7, 0}] = asObject(&levels);
    TableWidget table(nullptr);
    table.setDataId(7);
    ASSERT_EQ(3, table.columnCount());
    EXPECT_EQ(std::vector<std::string>({"Nivel", "Tiempo de juego", "Oro"}), titles(table));
    EXPECT_EQ(-1, table.column(0).width);
    EXPECT_EQ(240, table.column(1).width);
    EXPECT_EQ(-1, table.column(0).align);
    EXPECT_EQ(0, table.column(1).align);
    EXPECT_NE(nullptr, dynamic_cast<G2::TCR_Text*>(table.column(0).renderer));
    EXPECT_EQ(nullptr, dynamic_cast<G2::TCR_Time*>(table.column(0).renderer));
    EXPECT_NE(nullptr, dynamic_cast<G2::TCR_Time*>(table.column(1).renderer));
    EXPECT_NE(nullptr, dynamic_cast<G2::TCR_Time*>(table.column(2).renderer)) << "the previous column's kind";
    EXPECT_NE(table.column(1).renderer, table.column(2).renderer) << "a renderer of its own";
    EXPECT_EQ(&levels, &table.data());

    // A first definition without a renderer is skipped; value indices count
    // the columns made.
    const NameValueTable skipped[] = {{"?", 999}, {"b", VALUE_STRING}, {"c", VALUE_INT}, {nullptr, 0}};
    RecordRows other;
    other.definitions = skipped;
    values.objects[{8, 0}] = asObject(&other);
    table.setDataId(8);
    ASSERT_EQ(2, table.columnCount());
    EXPECT_EQ(std::vector<std::string>({"b", "c"}), titles(table));
    EXPECT_EQ(0, table.column(0).valueIndex);
    EXPECT_EQ(1, table.column(1).valueIndex);
    EXPECT_NE(nullptr, dynamic_cast<G2::TCR_Int*>(table.column(1).renderer));

    // A source without definitions is not shown; 0 unbinds.
    TextRows plain({"x"});
    values.objects[{9, 0}] = asObject(&plain);
    table.setDataId(9);
    EXPECT_EQ(0, table.columnCount());
    EXPECT_FALSE(table.hasData());
    table.setDataId(8);
    table.setDataId(0);
    EXPECT_EQ(0, table.columnCount());
    EXPECT_FALSE(table.hasData());
    EXPECT_EQ(0, table.dataId());
}

TEST_F(TableTest, ATableWhoseValueIsNotThereYetBindsWhenADrawFindsIt)
{
    TableWidget table(nullptr);
    table.resizeTo(400, 100);
    table.setTextFont(&font);
    table.setDataId(7);
    EXPECT_EQ(0, table.columnCount());
    EXPECT_FALSE(table.hasData());
    drawRoot(table);
    EXPECT_TRUE(texts().empty());

    RecordRows levels;
    levels.definitions = kLevelColumns;
    levels.add().cells = {textCell("uno"), uintCell(600)};
    values.objects[{7, 0}] = asObject(&levels);
    screen.draw();
    EXPECT_EQ(3, table.columnCount());
    EXPECT_EQ(std::vector<std::string>({"uno@0,7", "0:01:00.0@80,7"}), texts())
        << "drawn at once; the shares come after the time column's 240 pixels";

    // New rows show at once; a new column set rebuilds the columns.
    levels.add().cells = {textCell("dos")};
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"uno@0,7", "0:01:00.0@80,7", "dos@0,31"}), texts());
    const NameValueTable names[] = {{"Name", VALUE_STRING}, {nullptr, 0}};
    levels.definitions = names;
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"Name"}), titles(table));
    EXPECT_EQ(std::vector<std::string>({"uno@0,7", "dos@0,31"}), texts());
    screen.show(nullptr);
}

TEST_F(TableTest, DrawsSlotBackgroundsRowFramesCellsAndThenTheHeader)
{
    RecordingFrame tableFrame{"table"}, even{"even"}, odd{"odd"}, header{"header"}, normal{"normal"},
        over{"over"}, selected{"selected"};
    TableWidget::Style style;
    style.m_border = 2;
    style.m_margin = 4;
    style.m_frame = &tableFrame;
    style.m_header = &header;
    style.m_even = &even;
    style.m_odd = &odd;
    G2::ListWidget::ItemStyle items;
    items.m_normal = &normal;
    items.m_over = &over;
    items.m_selected = &selected;

    RecordRows rows;
    rows.add().cells = {textCell("ab"), intCell(7), intCell(12345)};
    rows.add().cells = {textCell("xyz"), intCell(0), intCell(0)};
    const NameValueTable columns[] = {{"Name", VALUE_STRING},
                                      {"{title=Count; width=100; align=1; italign=0}", VALUE_INT},
                                      {"{title=Time; align=0; italign=1}", VALUE_TIME},
                                      {nullptr, 0}};
    rows.definitions = columns;
    values.objects[{3, 0}] = asObject(&rows);

    TableWidget table(nullptr);
    table.resizeTo(304, 110);
    table.setTStyle(&style);
    table.setItemStyle(&items);
    table.setTextFont(&font);
    table.setHeaderFont(&font);
    table.setHeaderHeight(20);
    table.setHeaderColor(0xFF00FF00);
    table.setDataId(3);
    table.select(1);
    drawRoot(table);
    table.updateHover(10, 30);
    ASSERT_EQ(0, table.hoverRow());
    screen.draw();

    // Inner rectangle 300 x 106 at (2, 2); three whole slots of 24 below the
    // header; the columns 100 wide each.
    EXPECT_EQ(std::vector<std::string>({"table 0,0 304x110", "even 2,22 300x24", "over 2,22 300x24",
                                        "odd 2,46 300x24", "selected 2,46 300x24", "even 2,70 300x24",
                                        "header 2,2 100x20", "header 102,2 100x20", "header 202,2 100x20"}),
              frames());
    EXPECT_EQ(std::vector<std::string>({"ab@6,29", "7@147,29", "0:20:34.5@208,29", "xyz@6,53", "0@147,53",
                                        "Name@6,7", "Count@148,7", "Time@232,7"}),
              texts());
    const std::vector<DrawCall> drawn = screen.canvas().callsOf("text");
    EXPECT_EQ("6,22 92x24", rectText(drawn[0].clip)) << "each cell is clipped to itself less the margins";
    EXPECT_EQ(0xFFFFFFFF, drawn[0].argb);
    EXPECT_EQ(0xFF00FF00, drawn[5].argb);
    EXPECT_EQ("106,2 92x20", rectText(drawn[6].clip));

    // Plain rows fill the first column's renderer across the row.
    TextRows plain({"one"});
    table.setDataId(0);
    table.setData(&plain);
    table.addColumn(std::make_unique<G2::TCR_Text>(table), 0, 50, "First");
    table.addColumn(std::make_unique<G2::TCR_Text>(table), 0, 50, "Second");
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"one@6,29", "First@6,7", "Second@56,7"}), texts());
    EXPECT_EQ("6,22 292x24", rectText(screen.canvas().callsOf("text")[0].clip));
    screen.show(nullptr);
}

TEST_F(TableTest, HeaderOptionsOfTheCurrentLanguageRetitleTheColumnsAtEveryDraw)
{
    TableWidget table(nullptr);
    table.resizeTo(300, 50);
    table.setHeaderFont(&font);
    table.setHeaderHeight(20);
    for (const char* title : {"A", "B", "C"})
        table.addColumn(static_cast<G2::ItemRender*>(nullptr), 0, -1, title);
    table.headerOptions().setText(kEs, "Nivel\nTiempo");
    table.headerOptions().setText(kEn, "Level\nTime\n");
    drawRoot(table);
    EXPECT_EQ(std::vector<std::string>({"Nivel", "Tiempo", "C"}), titles(table));
    selectLanguage(kEn);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"Level", "Time", ""}), titles(table))
        << "a final line feed retitles the next column";
    EXPECT_EQ(std::vector<std::string>({"Level@0,5", "Time@100,5"}), texts());

    // Definitions in the options set widths and alignments too; setting the
    // options applies them at once.
    table.setHeaderOpts("{title=Wide;width=200;align=1}\nx\ny\nz");
    EXPECT_EQ(std::vector<std::string>({"Wide", "x", "y"}), titles(table));
    EXPECT_EQ(200, table.column(0).width);
    EXPECT_EQ(1, table.column(0).align);
    EXPECT_STREQ("{title=Wide;width=200;align=1}\nx\ny\nz", table.headerOpts());
    table.setHeaderOpts("\nTwo");
    EXPECT_EQ("", table.column(0).title) << "an empty line retitles its column";
    EXPECT_EQ("Two", table.column(1).title);
    EXPECT_EQ("y", table.column(2).title);
    // Without options in the language the titles stand.
    table.setHeaderOpts("");
    table.applyColumnDefinition(0, "Kept");
    screen.draw();
    EXPECT_EQ("Kept", table.column(0).title);

    // Malformed definitions give the keys read before the fault.
    table.applyColumnDefinition(1, "{title=Half;width=30;=}broken");
    EXPECT_EQ("Half", table.column(1).title);
    EXPECT_EQ(30, table.column(1).width);
    table.applyColumnDefinition(5, "ignored");
    table.applyColumnDefinition(-1, "ignored");
    screen.show(nullptr);
}

namespace {
// Counts the definitions it is given.
struct CountingRender : G2::ItemRender {
    void draw(TKAL::Canvas*, const TKAL::Rect&, const AttributeValue&, int) const override {}
    void configure(const Properties&) override { ++configured; }
    int configured = 0;
};
} // namespace

TEST_F(TableTest, HeaderOptionsAreParsedAgainOnlyWhenATextOrTheColumnsChange)
{
    TableWidget table(nullptr);
    table.resizeTo(300, 50);
    CountingRender first;
    CountingRender second;
    table.addColumn(&first, 0, -1, "A");
    table.headerOptions().setText(kEs, "{title=Uno}\n{title=Dos}");
    drawRoot(table);
    EXPECT_EQ(1, first.configured);
    screen.draw();
    screen.draw();
    EXPECT_EQ(1, first.configured) << "nothing changed: no frame parses the options again";

    table.addColumn(&second, 0, -1, "B");
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"Uno", "Dos"}), titles(table)) << "a column added later takes its line";
    EXPECT_EQ(1, second.configured);

    table.headerOptions().setText(kEn, "{title=One}\n{title=Two}");
    selectLanguage(kEn);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"One", "Two"}), titles(table));
    EXPECT_EQ(3, first.configured);
    screen.show(nullptr);
}

TEST_F(TableTest, ADefinitionClosedByItsBraceOrByTheEndIsReadWithoutAWarning)
{
    const int32_t sink = globalLog().addSink(RecordingLogSink<4>::record, 0xFFFFFFFF);
    RecordingLogSink<4>::take();
    TableWidget table(nullptr);
    table.addColumn(static_cast<G2::ItemRender*>(nullptr), 0, -1, "A");
    const struct {
        const char* definition;
        const char* title;
        int32_t width;
    } cases[] = {
        // As the game's level list writes them, and as the sample's header
        // options do.
        {"{title=\"Tiempo de juego\";width=240;align=0}", "Tiempo de juego", 240},
        {"{title=Nivel; width=400", "Nivel", 400},
        {"{title=\"a } b\"; width=7; sub={x=1}}", "a } b", 7},
        {"{}", "a } b", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        table.applyColumnDefinition(0, c.definition);
        EXPECT_EQ(c.title, table.column(0).title);
        EXPECT_EQ(c.width, table.column(0).width);
    }
    RecordRows levels;
    levels.definitions = kLevelColumns;
    values.objects[{7, 0}] = asObject(&levels);
    table.setDataId(7);
    EXPECT_EQ(240, table.column(1).width);
    for (const LoggedLine& line : RecordingLogSink<4>::take())
        ADD_FAILURE() << line.text;
    globalLog().removeSink(sink);
}

TEST_F(TableTest, RenderersFormatTheirKindsAndAlignByTheirSettings)
{
    UiFakes::RecordingCanvas canvas;
    font.attach(&canvas);
    TableWidget table(nullptr);
    table.setTextFont(&font);
    G2::TCR_Text text(table);
    G2::TCR_Int number(table);
    G2::TCR_Time time(table);
    const TKAL::Rect cell{0, 0, 200, 20};
    auto shown = [&](const G2::ItemRender& r, const AttributeValue& v) {
        canvas.clearCalls();
        r.draw(&canvas, cell, v, 0);
        const auto calls = canvas.callsOf("text");
        return calls.empty() ? std::string("<nothing>") : calls[0].text;
    };
    struct Case {
        const G2::ItemRender* renderer;
        AttributeValue value;
        const char* text;
    };
    AttributeValue big(VALUE_UINT);
    big.put<uint32_t>(4000000000u);
    AttributeValue real(VALUE_DOUBLE);
    real.put<double>(-7.9);
    const Case cases[] = {
        {&time, intCell(0), "<nothing>"},
        {&time, intCell(1), "0:00:00.1"},
        {&time, intCell(12345), "0:20:34.5"},
        {&time, uintCell(36000), "1:00:00.0"},
        {&time, big, "111111:06:40.0"},
        {&number, intCell(0), "0"},
        {&number, intCell(-42), "-42"},
        {&number, big, "4000000000"},
        {&number, real, "-7"},
        {&number, textCell("12"), "<nothing>"},
        {&text, textCell("hola"), "hola"},
        {&text, textCell(nullptr), "<nothing>"},
        {&text, intCell(5), "<nothing>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, shown(*c.renderer, c.value)) << "case " << (&c - cases);

    // italign -1 left, 0 centre, 1 right; other values leave it.
    struct Align {
        const char* settings;
        int x;
    };
    for (const Align& a : {Align{"italign=1", 160}, Align{"italign=5", 160}, Align{"italign=0", 80},
                           Align{"italign=-1", 0}, Align{"itcolor=0x80112233", 0}}) {
        Properties settings;
        settings.readText(a.settings);
        text.configure(settings);
        canvas.clearCalls();
        text.draw(&canvas, cell, textCell("abcd"), 0);
        EXPECT_EQ(a.x, canvas.callsOf("text")[0].rect.x) << a.settings;
    }
    EXPECT_EQ(0x80112233u, text.color());
    EXPECT_EQ(5, canvas.callsOf("text")[0].rect.y) << "centred vertically";
}

TEST_F(TableTest, RenderersStartWithTheTablesFontAndColourOrTheDefaultOnes)
{
    UiFakes::FixedFont other{5, 10, 5};
    G2::setDefaultFont(&other, 0xFF123456);
    TableWidget table(nullptr);
    table.setTextColor(0);
    G2::TCR_Text fallback(table);
    EXPECT_EQ(&other, fallback.font());
    EXPECT_EQ(0xFF123456u, fallback.color());
    table.setTextFont(&font);
    table.setTextColor(0xFF00FF00);
    G2::TCR_Text own(table);
    EXPECT_EQ(&font, own.font());
    EXPECT_EQ(0xFF00FF00u, own.color());
    table.setTextColor(0xFF0000FF);
    EXPECT_EQ(0xFF00FF00u, own.color()) << "a later change does not reach it";

    // Made with no font at all, it draws with the table's of the moment.
    G2::setDefaultFont(nullptr, 0xFFFFFFFF);
    table.setTextFont(nullptr);
    G2::TCR_Text bare(table);
    EXPECT_EQ(nullptr, bare.font());
    UiFakes::RecordingCanvas canvas;
    font.attach(&canvas);
    bare.draw(&canvas, TKAL::Rect{0, 0, 50, 10}, textCell("a"), 0);
    EXPECT_TRUE(canvas.callsOf("text").empty());
    table.setTextFont(&font);
    bare.draw(&canvas, TKAL::Rect{0, 0, 50, 10}, textCell("a"), 0);
    EXPECT_EQ(1u, canvas.callsOf("text").size());
}

TEST_F(TableTest, ImageCellsAreCentredByTheirCornerAndRecordsShortOfCellsShowTheDefault)
{
    ImageFakes::FixedImage picture(20, 10, 5, 5);
    ImageFakes::FixedItem item(&picture);
    RecordRows rows;
    AttributeValue image(VALUE_REF);
    image.putPointer(static_cast<TollbeckScript::Scriptable*>(&item));
    rows.add().cells = {image};
    const NameValueTable columns[] = {{"Icon", G2::VALUE_IMAGE_CELL}, {"Amount", VALUE_INT}, {nullptr, 0}};
    rows.definitions = columns;
    values.objects[{3, 0}] = asObject(&rows);
    TableWidget table(nullptr);
    table.resizeTo(200, 24);
    table.setTextFont(&font);
    table.setDataId(3);
    drawRoot(table);
    const std::vector<DrawCall> images = screen.canvas().callsOf("image");
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ(&picture, images[0].object);
    EXPECT_EQ(45, images[0].rect.x) << "top-left at 40: the hot spot 5 further";
    EXPECT_EQ(12, images[0].rect.y);
    EXPECT_EQ(std::vector<std::string>({"0@100,7"}), texts()) << "the record's default for a missing cell";

    // Cell values keep their kind.
    EXPECT_EQ(uint32_t(VALUE_REF), table.cellValue(0, 0).type);
    EXPECT_EQ(uint32_t(VALUE_INT), table.cellValue(0, 1).type);
    EXPECT_EQ(0u, table.cellValue(1, 0).type) << "past the rows";
    EXPECT_EQ(0u, table.cellValue(0, 2).type) << "past the columns";
    TextRows plain({"p"});
    table.setDataId(0);
    table.setData(&plain);
    table.addColumn(static_cast<G2::ItemRender*>(nullptr), 0, -1, "");
    table.addColumn(static_cast<G2::ItemRender*>(nullptr), 1, -1, "");
    EXPECT_STREQ("p", table.cellValue(0, 0).asText());
    EXPECT_EQ(0u, table.cellValue(0, 1).type) << "a plain row has one cell";
    screen.show(nullptr);
}

TEST_F(TableTest, AClickOnTheHeaderPicksNoRow)
{
    TextRows rows({"a", "b"});
    auto root = makeRoot(200, 200);
    auto* table = new TableWidget(root.get(), &rows);
    table->resizeTo(200, 100);
    table->setHeaderHeight(20);
    ProbeReceiver picked;
    table->subscribe(G2::MSG_ROW_PICKED, &picked, 0);
    drawRoot(*root);
    screen.pointer(10, 10, MB_LEFT);
    EXPECT_TRUE(picked.messages.empty());
    EXPECT_EQ(-1, table->selectedRow());
    screen.pointer(10, 50, MB_LEFT);
    EXPECT_EQ(std::vector<std::string>({"1060:1"}), picked.messages);
    screen.show(nullptr);
}

TEST_F(TableTest, ScreensNameTablesTheirStylesAndHeaderOptionsInEveryLanguage)
{
    ItemTree tree;
    tree.load(R"TXT(
Styles = Item : {
  band = LFrame : {
  }
  grid = TableStyle : {
    border = 4
    margin = 6
    frame = "Styles:band"
    odd = "Styles:band"
  }
}
Screen = Widget : {
  levels = TableWidget : {
    tstyle = "Styles:grid"
    text_color = 0xFF102030
    header_height = 18
    item_height = 30
    data_id = 7
    lhopts = "es = Nivel; en = Level"
  }
}
)TXT");
    auto* levels = tree.object<TableWidget>("Screen:levels");
    auto* grid = tree.object<TableWidget::Style>("Styles:grid");
    ASSERT_TRUE(levels && grid);
    EXPECT_EQ(grid, levels->tStyle());
    EXPECT_EQ(4, levels->border());
    EXPECT_EQ(6, levels->itemMargin());
    EXPECT_EQ(tree.object<TKAL::Frame>("Styles:band"), levels->style());
    EXPECT_EQ(0xFF102030u, levels->textColor());
    EXPECT_EQ(18, levels->headerHeight());
    EXPECT_EQ(30, levels->itemHeight());
    EXPECT_EQ(7, levels->dataId());
    EXPECT_FALSE(levels->hasData()) << "no such value yet";
    EXPECT_STREQ("Nivel", levels->headerOpts());
    selectLanguage(kEn);
    EXPECT_STREQ("Level", levels->headerOpts());
    levels->setHeaderOpts("Level\nTime");

    TollbeckScript::Prototype* proto = TollbeckScript::Prototype::find("TableWidget");
    std::unique_ptr<Properties> exported = proto->exportTexts(*tree.item("Screen:levels"), 0);
    ASSERT_TRUE(exported);
    EXPECT_EQ(2, exported->count());
    EXPECT_STREQ("Level\nTime", exported->getString("en", ""));
    Property translated("", "", "");
    translated.setString("en", "Stage\nClock");
    proto->importTexts(*tree.item("Screen:levels"), 0, translated);
    EXPECT_STREQ("Stage\nClock", levels->headerOpts());
    EXPECT_EQ(nullptr, proto->exportTexts(*tree.item("Screen:levels"), 1));

    for (const char* gone : {"border", "style", "flow", "gravity", "spacing"})
        EXPECT_LT(proto->findAttribute(gone), 0) << gone;
    EXPECT_TRUE(proto->isA("ListWidget"));
    EXPECT_TRUE(TableWidget::staticTypeTag()->derivesFrom(G2::ListWidget::staticTypeTag()));
    const TypeWord text = VALUE_STRING;
    expectRows(*proto, widgetRowCount() - 5,
               {{"item_style", "Reference", 0, VALUE_REF},
                {"tstyle", "Reference", 0, VALUE_REF},
                {"text_font", "Reference", 0, VALUE_REF},
                {"text_color", "Color", 0, VALUE_UINT},
                {"header_font", "Reference", 0, VALUE_REF},
                {"header_color", "Color", 0, VALUE_UINT},
                {"header_height", "Range", 0, VALUE_INT},
                {"item_height", "Range", 0, VALUE_INT},
                {"item_margin", "Range", 0, VALUE_INT},
                {"data_id", "EnumV", 0, VALUE_INT},
                {"header_opts", "Text", 0x200, text},
                {"lhopts", "Number", 2, text}});
    expectRows(*TollbeckScript::Prototype::find("TableStyle"), 0,
               {{"border", "Range", 0, VALUE_INT},
                {"margin", "Range", 0, VALUE_INT},
                {"frame", "Reference", 0, VALUE_REF},
                {"header", "Reference", 0, VALUE_REF},
                {"even", "Reference", 0, VALUE_REF},
                {"odd", "Reference", 0, VALUE_REF}});
}
