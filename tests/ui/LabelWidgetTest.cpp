// Labels: numbers and clock times, text placement by alignment and margin,
// labels as wide as their texts, bound game values, fonts of their own or
// the default one, copies that keep one language, translation export, and
// the prototype rows.

#include <cmath>
#include <limits>

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "engine/DefaultText.h"
#include "foundation/ListTables.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "ui/LabelProto.h"

using namespace WidgetFixture;
using G2::LabelIntWidget;
using G2::LabelWidget;
using UiFakes::DrawCall;
using UiFakes::rectText;

namespace {

class LabelTest : public WidgetTest {
protected:
    // kEs is selected as the current language, so texts set in a test go to Spanish unless another
    // language is selected first; the font draws into the layer's canvas.
    LabelTest()
    {
        registerTestTypes();
        G2::registerLabelTypes();
        setLanguageTable(testLanguages());
        selectLanguage(kEs);
        font.attach(&screen.canvas());
    }
    // setDefaultFont sets state shared by every label, so it is reset after each test to keep this
    // fixture's font from reaching later tests.
    ~LabelTest() override { G2::setDefaultFont(nullptr, 0xFFFFFFFF); }

    // The texts drawn by the last screen draw, "text@x,y".
    std::vector<std::string> texts() { return textsAt(screen.canvas()); }
    void drawRoot(G2::Widget* root)
    {
        screen.show(root);
        screen.draw();
    }

    UiFakes::TestLayer screen{640, 480};
    // 10 pixels a character, lines 10 high.
    UiFakes::FixedFont font{10, 10, 10};
};

} // namespace

TEST_F(LabelTest, FormatsPlainNumbersAndClockTimes)
{
    struct Case {
        int32_t value;
        int format;
        const char* text;
    };
    // In tenths, 45296 is 4529 s and 6 tenths, and 4529 s is 1 h, 15 min and 29 s, giving
    // 1:15:29.6. In seconds, 3725 is 1 h, 2 min and 5 s, giving 1:02:05.
    const Case cases[] = {
        {0, LabelIntWidget::FORMAT_INT, "0"},
        {-42, LabelIntWidget::FORMAT_INT, "-42"},
        {0, LabelIntWidget::FORMAT_TENTHS, "0:00:00.0"},
        {599, LabelIntWidget::FORMAT_TENTHS, "0:00:59.9"},
        {600, LabelIntWidget::FORMAT_TENTHS, "0:01:00.0"},
        {45296, LabelIntWidget::FORMAT_TENTHS, "1:15:29.6"},
        {360000, LabelIntWidget::FORMAT_TENTHS, "10:00:00.0"},
        {-5, LabelIntWidget::FORMAT_TENTHS, "0:00:00.-5"},
        {3725, LabelIntWidget::FORMAT_SECONDS, "1:02:05"},
        {std::numeric_limits<int32_t>::min(), LabelIntWidget::FORMAT_TENTHS, "-59652:-19:-24.-8"},
    };
    for (const Case& c : cases) {
        LabelIntWidget label(nullptr);
        label.setFormat(c.format);
        label.setValue(c.value);
        EXPECT_STREQ(c.text, label.text()) << c.value << " in format " << c.format;
    }

    // An unknown format keeps what was there; the format alone reformats
    // nothing.
    LabelIntWidget label(nullptr, 600);
    EXPECT_STREQ("600", label.text()) << "formatted at construction";
    // Format 7 is no known format, so the setValue that follows leaves the text as it was.
    label.setFormat(7);
    label.setValue(45296);
    EXPECT_STREQ("600", label.text());
    label.setFormat(LabelIntWidget::FORMAT_TENTHS);
    EXPECT_STREQ("600", label.text());
    // Only formatValue() rewrites the text from the current format and value.
    label.formatValue();
    EXPECT_STREQ("1:15:29.6", label.text());
}

TEST_F(LabelTest, PlacesTheTextByItsAlignmentsWithTheMarginOnlyAtTheEnds)
{
    // Inner rectangle 100 x 40 at (5, 5) of the layer; "abc" is 30 wide.
    struct Case {
        int hAlign;
        int vAlign;
        const char* at;
    };
    // "abc" is 30 wide and 10 high. Start gives x = 5 + 10 = 15 and y = 5; end gives x = 5 + 100 −
    // 10 − 30 = 65 and y = 5 + 40 − 10 = 35; centre gives x = 5 + (100 − 30) / 2 = 40 and y = 20.
    // The margin moves only x, and alignment 7 lands on the centre.
    const Case cases[] = {
        {G2::TEXT_START, G2::TEXT_START, "abc@15,5"}, {G2::TEXT_END, G2::TEXT_END, "abc@65,35"},
        {G2::TEXT_CENTER, G2::TEXT_CENTER, "abc@40,20"}, {7, 7, "abc@40,20"},
    };
    for (const Case& c : cases) {
        LabelWidget label(nullptr, "abc");
        // A border of 2 at (3, 3) leaves the inner 100 x 40 at (5, 5).
        label.resizeTo(104, 44);
        label.setBorder(2);
        const int pos[2] = {3, 3};
        label.setHintPos(pos);
        label.setFont(&font);
        label.setMargin(10);
        label.setHAlign(c.hAlign);
        label.setVAlign(c.vAlign);
        drawRoot(&label);
        EXPECT_EQ(std::vector<std::string>({c.at}), texts()) << c.hAlign << "/" << c.vAlign;
        screen.show(nullptr);
    }
}

TEST_F(LabelTest, ATextWiderThanTheLabelIsNotShortenedButClipped)
{
    LabelWidget label(nullptr, "abcdefghijkl");
    label.resizeTo(50, 10);
    label.setFont(&font);
    drawRoot(&label);
    const std::vector<DrawCall> drawn = screen.canvas().callsOf("text");
    ASSERT_EQ(1u, drawn.size());
    // Twelve characters are 120 wide, centred in 50 at (50 − 120) / 2 = −35, then clipped to the
    // label's 50 x 10.
    EXPECT_EQ("-35,0 120x10", rectText(drawn[0].rect));
    EXPECT_EQ("0,0 50x10", rectText(drawn[0].clip));
}

TEST_F(LabelTest, ALabelOfNoWidthIsAsWideAsItsTextInEachLanguage)
{
    // A row across the middle: the caption, then what it names 4 further
    // on.
    std::unique_ptr<G2::Widget> root = makeRoot(640, 480);
    root->setFlow(G2::FLOW_HORIZONTAL);
    root->setSpacing(4);
    root->setGravity(G2::GRAVITY_START);
    auto* caption = new LabelWidget(root.get(), "Tiempo");
    selectLanguage(kEn);
    caption->setText("Time");
    selectLanguage(kEs);
    // Width 0 makes the label take the width of the current language's text.
    caption->resizeTo(0, 20);
    caption->setBorder(1);
    caption->setMargin(3);
    caption->setHAlign(G2::TEXT_START);
    caption->setFont(&font);
    auto* value = new G2::Widget(root.get());
    value->resizeTo(50, 20);
    // "Tiempo" gives 60 + 3 + 2 = 65, so the value starts at 65 + 4 spacing = 69.
    drawRoot(root.get());
    // 10 a character, the margin beside it, a border each side.
    EXPECT_EQ("0,230 65x20", rectOf(caption));
    EXPECT_EQ("69,230 50x20", rectOf(value));

    // A language switch lays the row out again at the next frame.
    selectLanguage(kEn);
    root->update();
    settle(root.get());
    // "Time" gives 40 + 3 + 2 = 45, so the value moves to 49.
    EXPECT_EQ("0,230 45x20", rectOf(caption));
    EXPECT_EQ("49,230 50x20", rectOf(value));

    // Centred, the margin stands nowhere; without a font it is no width.
    caption->setHAlign(G2::TEXT_CENTER);
    caption->relayout(true);
    settle(root.get());
    // Centred, the width is 40 + 2 = 42; with no font only the border's 2 remains.
    EXPECT_EQ("0,230 42x20", rectOf(caption));
    caption->setFont(nullptr);
    caption->relayout(true);
    settle(root.get());
    EXPECT_EQ("0,230 2x20", rectOf(caption));
}

TEST_F(LabelTest, TextLabelsDrawWithTheirOwnFontOnlyAndIntegerLabelsStartWithTheDefaultOne)
{
    // Both labels are built while this font and colour are the default, and the default changes
    // before any check.
    G2::setDefaultFont(&font, 0xFF112233);
    LabelWidget text(nullptr, "hi");
    LabelIntWidget number(nullptr, 5);
    G2::setDefaultFont(nullptr, 0xFF445566);
    EXPECT_EQ(nullptr, text.font());
    EXPECT_EQ(0xFF112233u, text.color()) << "the colour of the moment of construction";
    EXPECT_EQ(&font, number.font());
    EXPECT_EQ(0xFF112233u, number.color());

    drawRoot(&text);
    EXPECT_TRUE(texts().empty()) << "no font of its own: nothing drawn";
    drawRoot(&number);
    const std::vector<DrawCall> drawn = screen.canvas().callsOf("text");
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ("5", drawn[0].text);
    EXPECT_EQ(0xFF112233u, drawn[0].argb);
}

TEST_F(LabelTest, BoundLabelsReadTheGameValueOfTheirGroupAtEveryDraw)
{
    UiFakes::MapValues values;
    values.putText(9, 0, "game text");
    auto panel = makeRoot(300, 100);
    panel->setFlow(G2::FLOW_VERTICAL);
    auto* text = new LabelWidget(panel.get(), "own text");
    text->resizeTo(200, 20);
    text->setFont(&font);
    text->setTextId(9);
    auto* number = new LabelIntWidget(panel.get(), 0);
    number->resizeTo(200, 20);
    number->setFormat(LabelIntWidget::FORMAT_TENTHS);
    number->setValueId(4);
    number->setFont(&font);
    // The text label shows the game text of id 9 instead of its own; id 4 has no entry yet, so the
    // number formats as 0:00:00.0.
    drawRoot(panel.get());
    EXPECT_EQ(std::vector<std::string>({"game text", "0:00:00.0"}), [&] {
        std::vector<std::string> shown;
        for (const DrawCall& c : screen.canvas().callsOf("text"))
            shown.push_back(c.text);
        return shown;
    }());

    // Time 0 with "show 0" off shows nothing; a value change shows at the
    // next draw.
    number->setShow0(0);
    // With show0 off, the zero time draws nothing, leaving only the text label's call.
    screen.draw();
    EXPECT_EQ(1u, screen.canvas().callsOf("text").size());
    values.ints[{4, 0}] = 45296;
    values.putText(9, 0, "changed");
    // Both game values are read again at this draw, which also updates the label's stored value to
    // 45296.
    screen.draw();
    ASSERT_EQ(2u, screen.canvas().callsOf("text").size());
    EXPECT_EQ("changed", screen.canvas().callsOf("text")[0].text);
    EXPECT_EQ("1:15:29.6", screen.canvas().callsOf("text")[1].text);
    EXPECT_EQ(45296, number->value());
}

TEST_F(LabelTest, ARowCellSetsAnIntegerLabelsValue)
{
    struct Case {
        uint32_t code;
        AttributeValue value;
        const char* text;
    };
    auto cell = [](uint32_t code, auto payload) {
        AttributeValue v(code);
        v.put(payload);
        return v;
    };
    // Floats truncate towards zero, doubles beyond the int32 range clamp to its ends, and NaN
    // gives 0; string and short cells leave the 31 set at construction.
    const Case cases[] = {
        {VALUE_INT, cell(VALUE_INT, int32_t(-7)), "-7"},
        {VALUE_UINT, cell(VALUE_UINT, uint32_t(12)), "12"},
        {VALUE_FLOAT, cell(VALUE_FLOAT, 2.9f), "2"},
        {VALUE_FLOAT, cell(VALUE_FLOAT, -2.9f), "-2"},
        {VALUE_DOUBLE, cell(VALUE_DOUBLE, 1e20), "2147483647"},
        {VALUE_DOUBLE, cell(VALUE_DOUBLE, -1e20), "-2147483648"},
        {VALUE_FLOAT, cell(VALUE_FLOAT, std::nanf("")), "0"},
        {VALUE_STRING, cell(VALUE_STRING, "55"), "31"},
        {VALUE_SHORT, cell(VALUE_SHORT, int16_t(9)), "31"},
    };
    for (const Case& c : cases) {
        LabelIntWidget label(nullptr, 31);
        label.bindValue(static_cast<int32_t>(c.code), c.value);
        EXPECT_STREQ(c.text, label.text()) << "type code " << c.code;
    }
}

TEST_F(LabelTest, ACopyKeepsOnlyTheTextOfTheLanguageCurrentAtCopying)
{
    LabelWidget label(nullptr, "hola");
    selectLanguage(kEn);
    // "hello" is set only for kEn, so kEs keeps "hola".
    label.setText("hello");
    label.setFont(&font);
    label.setColor(0xFF00FF00);
    label.setHAlign(G2::TEXT_END);
    label.setMargin(4);
    label.setTextId(3);
    label.resizeTo(80, 12);

    // The copy is made while kEn is current, so it takes only "hello".
    std::unique_ptr<G2::Widget> copy = label.clone();
    auto* twin = TollbeckScript::tagCast<LabelWidget>(copy.get());
    ASSERT_NE(nullptr, twin);
    EXPECT_STREQ("hello", twin->text());
    EXPECT_EQ(&font, twin->font());
    EXPECT_EQ(0xFF00FF00u, twin->color());
    EXPECT_EQ(G2::TEXT_END, twin->hAlign());
    EXPECT_EQ(4, twin->margin());
    EXPECT_EQ(3, twin->textId());
    EXPECT_EQ(80, twin->rect().w) << "the widget settings come too";
    selectLanguage(kEs);
    EXPECT_STREQ("hola", label.text());
    EXPECT_STREQ("", twin->text()) << "the other languages stay behind";

    // Only labels are copied from.
    G2::Widget plain(nullptr);
    EXPECT_FALSE(twin->copyFrom(plain));
    LabelIntWidget number(nullptr, 3);
    // An integer label is refused as a source too, and the refused copy leaves textId 3 in place.
    EXPECT_FALSE(twin->copyFrom(number));
    EXPECT_EQ(3, twin->textId());

    number.setFormat(LabelIntWidget::FORMAT_SECONDS);
    number.setValue(3725);
    number.setShow0(0);
    number.setValueId(8);
    // The copy keeps the formatted text, show0 and the value id.
    std::unique_ptr<G2::Widget> numberCopy = number.clone();
    auto* numberTwin = TollbeckScript::tagCast<LabelIntWidget>(numberCopy.get());
    ASSERT_NE(nullptr, numberTwin);
    EXPECT_STREQ("1:02:05", numberTwin->text());
    EXPECT_EQ(0, numberTwin->show0());
    EXPECT_EQ(8, numberTwin->valueId());
}

TEST_F(LabelTest, ScreensNameLabelsWithTheirRowsAndTranslateOnlyUnboundTexts)
{
    ItemTree tree;
    tree.load(R"TXT(
Fonts = Item : {
}
Screen = Widget : {
  title = LabelWidget : {
    ltext = "es = Hola
en = Hello
"
    h_align = end
    v_align = start
    margin = 6
    color = 0xFF102030
  }
  bound = LabelWidget : {
    text = "sin traducir"
    text_id = 5
  }
  clock = LabelIntWidget : {
    value = 600
    format = time
    "show 0" = 0
  }
  timer = LabelIntWidget : {
    value_id = 4
    format = time
  }
}
)TXT");
    auto* title = tree.object<LabelWidget>("Screen:title");
    auto* bound = tree.object<LabelWidget>("Screen:bound");
    auto* clock = tree.object<LabelIntWidget>("Screen:clock");
    auto* timer = tree.object<LabelIntWidget>("Screen:timer");
    ASSERT_TRUE(title && bound && clock && timer);
    EXPECT_EQ(tree.object<G2::Widget>("Screen"), title->parentWidget());
    EXPECT_STREQ("Hola", title->text());
    EXPECT_EQ(G2::TEXT_END, title->hAlign());
    EXPECT_EQ(G2::TEXT_START, title->vAlign());
    EXPECT_EQ(6, title->margin());
    EXPECT_EQ(0xFF102030u, title->color());
    EXPECT_EQ(5, bound->textId());
    EXPECT_EQ("end", tree.saved("Screen:title", "h_align"));
    EXPECT_EQ("time", tree.saved("Screen:clock", "format"));

    // "format" after "value" in the data does not reformat the unbound
    // label; the bound one shows the time form from its first draw.
    EXPECT_STREQ("600", clock->text());
    EXPECT_EQ(0, clock->show0());
    UiFakes::MapValues values;
    // 600 tenths in group 0 of id 4 is one minute, shown in time form from the first draw.
    values.ints[{4, 0}] = 600;
    timer->setFont(&font);
    timer->resizeTo(100, 10);
    drawRoot(timer);
    ASSERT_EQ(1u, screen.canvas().callsOf("text").size());
    EXPECT_EQ("0:01:00.0", screen.canvas().callsOf("text")[0].text);

    // Translation: the unbound label's languages, nothing for the bound one.
    TollbeckScript::Item* titleItem = tree.item("Screen:title");
    // Flag 0 exports the text of each language, while flag 1 gives null, and so does a label that
    // has a text id.
    std::unique_ptr<Properties> exported = titleItem->prototype().exportTexts(*titleItem, 0);
    ASSERT_NE(nullptr, exported);
    EXPECT_STREQ("Hola", exported->getString("es", "?"));
    EXPECT_STREQ("Hello", exported->getString("en", "?"));
    EXPECT_EQ(nullptr, titleItem->prototype().exportTexts(*titleItem, 1));
    TollbeckScript::Item* boundItem = tree.item("Screen:bound");
    EXPECT_EQ(nullptr, boundItem->prototype().exportTexts(*boundItem, 0));

    Property translated("title", "", "");
    translated.setString("es", "Buenas");
    titleItem->prototype().importTexts(*titleItem, 1, translated);
    EXPECT_STREQ("Hola", title->text()) << "only flag 0 imports";
    // The flag 0 import replaces only the Spanish text; English keeps "Hello", which is also what
    // the text row saves while kEn is current.
    titleItem->prototype().importTexts(*titleItem, 0, translated);
    EXPECT_STREQ("Buenas", title->text());
    selectLanguage(kEn);
    EXPECT_STREQ("Hello", title->text());
    EXPECT_EQ("Hello", tree.saved("Screen:title", "text"));
}

TEST_F(LabelTest, DeclaresTheRowsOfBothLabelsAfterTheWidgetRows)
{
    const TypeWord text = VALUE_STRING;
    const TypeWord integer = VALUE_INT;
    // Both label prototypes start their rows right after the Widget rows, and the flags are
    // compared as declared.
    expectRows(*TollbeckScript::Prototype::find("LabelWidget"), widgetRowCount(),
               {{"text", "Number", 0x200, text},
                {"ltext", "Number", 2, text},
                {"text_id", "EnumV", 0, integer},
                {"font", "Reference", 0, VALUE_REF},
                {"color", "Color", 0, VALUE_UINT},
                {"h_align", "Enum", 0, integer},
                {"v_align", "Enum", 0, integer},
                {"margin", "Range", 0, integer}});
    expectRows(*TollbeckScript::Prototype::find("LabelIntWidget"), widgetRowCount(),
               {{"value", "Number", 0x10, integer},
                {"value_id", "EnumV", 0, integer},
                {"format", "Enum", 0, integer},
                {"font", "Reference", 0, VALUE_REF},
                {"color", "Color", 0, VALUE_UINT},
                {"h_align", "Enum", 0, integer},
                {"v_align", "Enum", 0, integer},
                {"show 0", "Bool", 0, integer},
                {"margin", "Range", 0, integer}});
    TollbeckScript::Prototype* label = TollbeckScript::Prototype::find("LabelWidget");
    // The font row refers to items of class Font.
    EXPECT_STREQ("Font", label->attributeController(label->findAttribute("font"))->referenceClassName());
    EXPECT_TRUE(label->isA("Widget"));
    // LabelIntWidget's type tag has Widget's as its direct parent.
    EXPECT_TRUE(LabelIntWidget::staticTypeTag()->parent() == G2::Widget::staticTypeTag());
    EXPECT_STREQ("LabelIntWidget", LabelIntWidget::staticTypeTag()->name());
}
