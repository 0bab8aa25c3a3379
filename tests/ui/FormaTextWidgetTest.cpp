// The formatted text widget: scrolling, the band it draws, when it lays its
// text out again, and its prototype with the translation hooks.

#include "ItemTree.h"
#include "RichTextFixture.h"
#include "WidgetFixture.h"
#include "foundation/LangText.h"
#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "ui/FormaTextWidget.h"

using namespace WidgetFixture;
using G2::FormaTextWidget;

namespace {

// The {nullptr, 0} entry ends the table.
const NameValueTable kLanguages[] = {
    {"es", static_cast<int32_t>(kEs)}, {"en", static_cast<int32_t>(kEn)}, {nullptr, 0}};

// Fifty lines of the 10-pixel font: 500 pixels of text.
std::string fiftyLines()
{
    std::string markup = "\\FONT{big}line1";
    for (int i = 2; i <= 50; ++i)
        markup += "\\BR line" + std::to_string(i);
    return markup;
}

// A formatted text as the root of a 640 x 480 layer, 100 x 200 at (0, 0).
class FormaTextTest : public WidgetTest {
protected:
    FormaTextTest()
    {
        setLanguageTable(kLanguages);
        selectLanguage(kEs);
        registerTestTypes();
        G2::registerFormaTextWidgetTypes();
        widget.resizeTo(100, 200);
        screen.show(&widget);
        resources.big.attach(&screen.canvas());
    }
    // The tests switch to kEn, so the destructor selects kEs again to keep the language from
    // leaking into later tests. The big font is also detached from this layer's canvas.
    ~FormaTextTest() override
    {
        resources.big.attach(nullptr);
        selectLanguage(kEs);
    }

    // The texts drawn by the last draw, as "text@y".
    std::vector<std::string> drawnLines()
    {
        std::vector<std::string> out;
        for (const UiFakes::DrawCall& call : screen.canvas().callsOf("text"))
            out.push_back(call.text + "@" + std::to_string(call.rect.y));
        return out;
    }

    RichTextFixture::ResourceTree resources;
    UiFakes::TestLayer screen{640, 480};
    FormaTextWidget widget{nullptr};
};

} // namespace

// The document exists only after a draw, so before one isScrolledTo is false whatever the limit.
// With 500 of text and a 200-high view, a limit L of 0 or more checks the end: position + 200 >=
// 500 - L. For example, 290 with L = 10 gives 490 >= 490. A negative L checks the start instead:
// position <= -L, so -1 accepts 1 and refuses 2.
TEST_F(FormaTextTest, AnswersWhetherTheEndOrTheStartIsWithinALimit)
{
    widget.setText(fiftyLines().c_str());
    EXPECT_FALSE(widget.isScrolledTo(0)) << "no document before the first draw";
    EXPECT_FALSE(widget.isScrolledTo(-1));
    screen.draw();
    ASSERT_NE(nullptr, widget.document());
    ASSERT_EQ(500, widget.document()->totalHeight());
    struct Case {
        int position;
        int limit;
        bool scrolled;
    };
    const Case cases[] = {
        {300, 0, true}, {300, -10, false}, {290, 10, true}, {289, 10, false}, {299, 0, false},
        {400, 0, true}, {0, -1, true},     {1, -1, true},   {2, -1, false},   {-5, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " within " + std::to_string(c.limit));
        widget.setScrollPosition(c.position);
        EXPECT_EQ(c.scrolled, widget.isScrolledTo(c.limit));
    }
}

// An unknown tag lays out nothing, leaving a total height of 0. The end test then becomes position
// + 200 >= 0, which holds at -200 and fails at -201.
TEST_F(FormaTextTest, TextThatShowsNothingIsAtItsEndFromMinusTheViewHeight)
{
    widget.setText("\\XYZ \\FONT{big}never shown");
    screen.draw();
    ASSERT_NE(nullptr, widget.document());
    EXPECT_EQ(0, widget.document()->totalHeight());
    EXPECT_TRUE(drawnLines().empty());
    EXPECT_TRUE(widget.isScrolledTo(0));
    widget.setScrollPosition(-200);
    EXPECT_TRUE(widget.isScrolledTo(0));
    widget.setScrollPosition(-201);
    EXPECT_FALSE(widget.isScrolledTo(0));
}

// The first update after a position is set leaves it where it is, and later updates add the speed.
// This gives 0, 2, 4, and then 50, 52.
TEST_F(FormaTextTest, TheSpeedMovesThePositionFromTheSecondUpdate)
{
    std::vector<int> positions;
    widget.setScrollSpeed(2);
    for (int i = 0; i < 3; ++i) {
        widget.update();
        positions.push_back(widget.scrollPosition());
    }
    // A position set rests one update, then the speed goes on.
    widget.setScrollPosition(50);
    for (int i = 0; i < 2; ++i) {
        widget.update();
        positions.push_back(widget.scrollPosition());
    }
    EXPECT_EQ(std::vector<int>({0, 2, 4, 50, 52}), positions);
    // Nothing clamps it, but it does not wrap.
    widget.setScrollPosition(2147483646);
    widget.update();
    widget.update();
    EXPECT_EQ(2147483647, widget.scrollPosition());

    widget.activate(nullptr);
    widget.update();
    widget.update();
    EXPECT_EQ(0, widget.scrollPosition()) << "activation stops the text at the top";
    EXPECT_EQ(0, widget.scrollSpeed());
}

TEST_F(FormaTextTest, DrawsOnlyTheLinesWhollyInTheView)
{
    widget.setText(fiftyLines().c_str());
    widget.resizeTo(100, 34);
    widget.setBorder(2);
    widget.placeAt(10, 20);
    // The inner view is 30 high at (12, 22); from position 5 it shows
    // content 5 to 35: lines 2 and 3 whole, lines 1 and 4 in part.
    widget.setScrollPosition(5);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"line2@27", "line3@37"}), drawnLines());
    const UiFakes::RecordingCanvas& canvas = screen.canvas();
    EXPECT_EQ(12, canvas.callsOf("text").at(0).rect.x);
    EXPECT_EQ(0, canvas.originX());
    EXPECT_EQ(0, canvas.originY()) << "the scroll translation is undone";
    // Even a line that ends right on the view's bottom edge is left out.
    widget.setScrollPosition(10);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"line2@22", "line3@32"}), drawnLines());
    widget.setScrollPosition(11);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"line3@31", "line4@41"}), drawnLines());
}

TEST_F(FormaTextTest, LaysOutAgainOnlyWhenTheWidthTheTextOrTheLanguageChanged)
{
    // The text has one entry per language, and the selected language decides which one is laid
    // out. An unchanged second draw keeps the same document pointer, which shows that nothing was
    // laid out again.
    widget.langText().setText(kEs, "\\FONT{big}hola");
    widget.langText().setText(kEn, "\\FONT{big}hello there");
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"hola@0"}), drawnLines());
    const G2::RichTextDocument* first = widget.document();
    screen.draw();
    EXPECT_EQ(first, widget.document()) << "nothing changed: the same document";

    selectLanguage(kEn);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"hello there@0"}), drawnLines());
    EXPECT_EQ(100, widget.document()->width());

    // At width 60 "hello there" no longer fits on one line, so it wraps to two lines, 10 apart.
    widget.resizeTo(60, 200);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"hello @0", "there@10"}), drawnLines()) << "wrapped to the new width";
    EXPECT_EQ(60, widget.document()->width());

    // A chunk named by the text changing its own text lays out again too.
    widget.setText("\\FONT{big}\\TEXT{intro}");
    screen.draw();
    // Only the chunk's text changes; the widget's markup stays "\\TEXT{intro}". The new text still
    // shows on the next draw, so the document must have been laid out again.
    resources.intro.setText("new");
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"new@0"}), drawnLines());
    EXPECT_EQ("\\FONT{big}\\TEXT{intro}", std::string(widget.text()));
}

TEST_F(FormaTextTest, ThePrototypeAddsTheTextRowsAndAlwaysExportsTheTexts)
{
    TollbeckScript::Prototype* proto = TollbeckScript::Prototype::find("FormaTextWidget");
    ASSERT_NE(nullptr, proto);
    EXPECT_STREQ("Widget", proto->parent()->name());
    expectRows(*proto, widgetRowCount(), {{"text", "Text", 0x200, VALUE_STRING}, {"ltext", "Number", 2, VALUE_STRING}});

    TollbeckScript::Item* item = proto->newItem(nullptr, "help", nullptr);
    ASSERT_NE(nullptr, item);
    auto* made = TollbeckScript::tagCast<FormaTextWidget>(item->object());
    ASSERT_NE(nullptr, made);
    // The attribute indices come from the item, and each controller reads and writes the widget
    // through them. Setting "text" replaces the text of the selected language, kEs. The saved
    // "ltext" holds both the English "hi" and the Spanish "hola".
    const int32_t text = item->findAttribute("text");
    const int32_t languages = item->findAttribute("ltext");
    EXPECT_TRUE(item->attributeController(text)->setFromText(item, made, "\\FONT{big}hola"));
    EXPECT_STREQ("\\FONT{big}hola", made->text());
    EXPECT_TRUE(item->attributeController(languages)->setFromText(item, made, "en = \"hi\""));
    std::string saved;
    EXPECT_TRUE(item->attributeController(languages)->toText(item, made, saved));
    EXPECT_NE(std::string::npos, saved.find("hi")) << saved;
    EXPECT_NE(std::string::npos, saved.find("hola")) << saved;

    // Exporting index 0 yields a node with two children, and index 1 yields nothing. Importing an
    // "es" child replaces the Spanish text, and that is what text() returns under kEs.
    std::unique_ptr<Properties> exported = proto->exportTexts(*item, 0);
    ASSERT_NE(nullptr, exported);
    EXPECT_EQ(2u, exported->children().size());
    EXPECT_EQ(nullptr, proto->exportTexts(*item, 1));
    Property imported("help", "", "");
    imported.add("es", "", "adiós");
    proto->importTexts(*item, 0, imported);
    EXPECT_STREQ("adiós", made->text());
    // The item came from newItem and is released here, once the checks are done.
    item->release();
}
