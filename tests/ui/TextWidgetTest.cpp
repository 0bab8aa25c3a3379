// Wrapped text: lines broken at blanks, cut words, line feeds, alignment,
// the height limit, and the text widget that draws its own or a game text.

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "foundation/LangText.h"
#include "foundation/TextEncoding.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "ui/TextWidget.h"

using namespace WidgetFixture;
using G2::TextWidget;
using UiFakes::DrawCall;

namespace {

// A UTF-16 text never has more units than its UTF-8 form has bytes, so length + 1 is enough room.
// The buffer is cut to the count returned, then a terminator is appended.
std::vector<uint16_t> wide(const char* utf8)
{
    std::vector<uint16_t> units(std::strlen(utf8) + 1);
    const int n = utf8ToUtf16(utf8, units.data(), static_cast<int>(units.size()));
    units.resize(static_cast<size_t>(n));
    units.push_back(0);
    return units;
}

// A font whose fitting never takes anything.
class StuckFont : public UiFakes::FixedFont {
public:
    using FixedFont::FixedFont;
    // Reports the line height but takes no units and leaves the cursor in place. `fits` shows
    // whether the wrap keeps calling without progress.
    int fitLine16(int, const uint16_t*&, int&, int& height) override
    {
        height = lineHeight();
        ++fits;
        return 0;
    }
    int fits = 0;
};

class TextWidgetTest : public WidgetTest {
protected:
    TextWidgetTest()
    {
        registerTestTypes();
        G2::registerTextWidgetTypes();
        font.attach(&canvas);
    }

    // "text@x,y" of every line drawn by one wrap.
    std::vector<std::string> wrap(const char* text, int alignment, int width, int height)
    {
        canvas.clearCalls();
        const std::vector<uint16_t> units = wide(text);
        G2::wrapText16(units.data(), &font, 0xFF000000, alignment, &canvas, width, height);
        return lines(canvas.callsOf("text"));
    }
    static std::vector<std::string> lines(const std::vector<DrawCall>& calls)
    {
        std::vector<std::string> out;
        for (const DrawCall& c : calls)
            out.push_back(c.text + "@" + std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
        return out;
    }

    UiFakes::RecordingCanvas canvas;
    // 10 pixels a character, 4 a blank, lines 10 high.
    UiFakes::FixedFont font{10, 10, 4};
};

} // namespace

// Alignment -1 is left, 0 centre and 1 right. The blank ending a line is drawn but not measured:
// "abc " right-aligned in 50 starts at 50 - 30 = 20. "abc def" measures 30 + 4 + 30 = 64, so it
// fits a width of 64 exactly.
TEST_F(TextWidgetTest, WrapsAtBlanksAndAlignsEachLine)
{
    struct Case {
        const char* text;
        int alignment;
        int width;
        std::vector<std::string> lines;
    };
    // In the last case the width is 5: (5 - 10) / 2 gives -2, and each one-letter line starts
    // there.
    const Case cases[] = {
        // Each word ends at the right edge; the first line keeps its blank.
        {"abc def", 1, 50, {"abc @20,0", "def@20,10"}},
        {"abc def", -1, 50, {"abc @0,0", "def@0,10"}},
        {"abc def", 0, 50, {"abc @10,0", "def@10,10"}},
        {"abc def", 0, 64, {"abc def@0,0"}},
        {"ab cd ef", -1, 60, {"ab cd @0,0", "ef@0,10"}},
        // A word longer than the line is cut.
        {"abcdefg", -1, 30, {"abc@0,0", "def@0,10", "g@0,20"}},
        // A line too narrow for one character still takes one, so the wrap
        // moves on; centred, it stands out on both sides.
        {"abc", 0, 5, {"a@-2,0", "b@-2,10", "c@-2,20"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, wrap(c.text, c.alignment, c.width, 100)) << c.text << " in " << c.width;
}

// The feed stays in the drawn line, and a line it ends is 15 high. So "a\n", then the empty line,
// puts "b" at 30; "ab \n" puts "c" at 15.
TEST_F(TextWidgetTest, LineFeedsEndLinesOneAndAHalfLinesTall)
{
    // Two feeds in a row leave an empty line, which draws nothing.
    EXPECT_EQ(std::vector<std::string>({"a\n@0,0", "b@0,30"}), wrap("a\n\nb", -1, 100, 100));
    EXPECT_EQ(std::vector<std::string>({"ab \n@0,0", "c@0,15"}), wrap("ab \nc", -1, 100, 100));
}

// At width 10 each word plus its blank takes a line. With height 10 the line starting at y 10 is
// drawn and the one at 20 is not. A negative height, an empty text and a null text all draw
// nothing.
TEST_F(TextWidgetTest, LinesGoOnWhileTheyStartWithinTheHeight)
{
    const char* text = "a b c d";
    EXPECT_EQ(std::vector<std::string>({"a @0,0", "b @0,10"}), wrap(text, -1, 10, 10))
        << "a line starting at the height is drawn, the next one not";
    EXPECT_EQ(std::vector<std::string>({"a @0,0"}), wrap(text, -1, 10, 0)) << "a height of 0 draws the first line";
    EXPECT_TRUE(wrap(text, -1, 10, -1).empty());
    EXPECT_TRUE(wrap("", -1, 10, 10).empty());
    G2::wrapText16(nullptr, &font, 0, -1, &canvas, 10, 10);
    EXPECT_TRUE(canvas.callsOf("text").empty());
}

// When the font takes nothing, the wrap stops after one call instead of asking again, and draws
// nothing.
TEST_F(TextWidgetTest, AFontThatFitsNothingEndsTheWrap)
{
    StuckFont stuck(10, 10, 4);
    stuck.attach(&canvas);
    const std::vector<uint16_t> units = wide("abc");
    G2::wrapText16(units.data(), &stuck, 0, -1, &canvas, 100, 1000);
    EXPECT_EQ(1, stuck.fits);
    EXPECT_TRUE(canvas.callsOf("text").empty());
}

// Size 54 x 40 with border 2 leaves an inner rectangle of 50 x 36 at (2, 2). Right-aligned "abc "
// starts at 2 + 50 - 30 = 22, and the clip is that inner rectangle.
TEST_F(TextWidgetTest, TheWidgetWrapsItsOwnTextOrTheGameTextInItsInnerRectangle)
{
    UiFakes::TestLayer screen(640, 480);
    font.attach(&screen.canvas());
    auto panel = makeRoot(200, 100);
    auto* text = new TextWidget(panel.get(), "abc def");
    text->resizeTo(54, 40);
    text->setBorder(2);
    text->setTextAlign(TextWidget::ALIGN_TEXT_RIGHT);
    screen.show(panel.get());
    screen.draw();
    EXPECT_TRUE(screen.canvas().callsOf("text").empty()) << "no font, nothing drawn";

    text->setFont(&font);
    text->setColor(0xFF0000FF);
    screen.draw();
    // The inner rectangle lies at (2, 2), 50 x 36.
    EXPECT_EQ(std::vector<std::string>({"abc @22,2", "def@22,12"}), lines(screen.canvas().callsOf("text")));
    EXPECT_EQ(0xFF0000FFu, screen.canvas().callsOf("text")[0].argb);
    EXPECT_EQ("2,2 50x36", UiFakes::rectText(screen.canvas().callsOf("text")[0].clip));

    UiFakes::MapValues values;
    values.putText(3, 0, "game");
    // A set text id shows the game text instead of the widget's own. "game" is 40 wide, and an
    // unknown alignment centres it at 2 + (50 - 40) / 2 = 7.
    text->setTextId(3);
    text->setTextAlign(77);
    screen.draw();
    EXPECT_EQ(std::vector<std::string>({"game@7,2"}), lines(screen.canvas().callsOf("text")))
        << "an unknown alignment centres";

    // Copies are plain widgets.
    std::unique_ptr<G2::Widget> copy = text->clone();
    // clone does not produce a TextWidget, yet the copy keeps the 54 width.
    EXPECT_EQ(nullptr, TollbeckScript::tagCast<TextWidget>(copy.get()));
    EXPECT_EQ(54, copy->rect().w);
}

TEST_F(TextWidgetTest, ScreensNameTextWidgetsWithTheirRows)
{
    ItemTree tree;
    tree.load(R"TXT(
Screen = Widget : {
  help = TextWidget : {
    text = "uno dos"
    text_align = right
    color = 0xFF00FF00
  }
  news = TextWidget : {
    text = "tres"
    text_id = 2
  }
}
)TXT");
    auto* help = tree.object<TextWidget>("Screen:help");
    auto* news = tree.object<TextWidget>("Screen:news");
    ASSERT_TRUE(help && news);
    EXPECT_STREQ("uno dos", help->text());
    EXPECT_EQ(TextWidget::ALIGN_TEXT_RIGHT, help->textAlign());
    EXPECT_EQ(0xFF00FF00u, help->color());
    EXPECT_EQ(nullptr, help->font());
    // The alignment is saved as its name, not its number.
    EXPECT_EQ("right", tree.saved("Screen:help", "text_align"));

    TollbeckScript::Item* helpItem = tree.item("Screen:help");
    // exportTexts offers the widget's own text. It returns null once text_id binds the widget to a
    // game text.
    EXPECT_NE(nullptr, helpItem->prototype().exportTexts(*helpItem, 0));
    TollbeckScript::Item* newsItem = tree.item("Screen:news");
    EXPECT_EQ(nullptr, newsItem->prototype().exportTexts(*newsItem, 0)) << "bound to a game text";

    expectRows(*TollbeckScript::Prototype::find("TextWidget"), widgetRowCount(),
               {{"text", "Text", 0x200, VALUE_STRING},
                {"ltext", "Number", 2, VALUE_STRING},
                {"text_id", "EnumV", 0, VALUE_INT},
                {"text_align", "Enum", 0, VALUE_INT},
                {"font", "Reference", 0, VALUE_REF},
                {"color", "Color", 0, VALUE_UINT}});
}
