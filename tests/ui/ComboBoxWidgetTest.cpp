// Combo boxes: the pop-up's size and place, opening on the current row,
// opening and closing by the toggle, by a pick, by focus loss and by the
// automatic close after the delay, the current row with its game value and
// 1065, the caption (texts only, following a language switch), a combo
// deleted while open, and the data rows.

#include <algorithm>

#include "ItemTree.h"
#include "RowTables.h"
#include "WidgetFixture.h"
#include "engine/DisplayLayer.h"
#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "platform/Input.h"
#include "support/MapValues.h"
#include "ui/LabelWidget.h"
#include "ui/ListProtos.h"

using namespace WidgetFixture;
using G2::ComboBoxWidget;

namespace {

// Rows whose text follows the current language.
class NumberNames : public AbstractTree {
public:
    int32_t count() const override { return 3; }
    int32_t itemFlags(int32_t) const override { return ITEM_SELECTABLE; }
    int32_t itemType(int32_t) const override { return VALUE_STRING; }
    AttributeValue item(int32_t i) const override
    {
        static const char* const es[] = {"uno", "dos", "tres"};
        static const char* const en[] = {"one", "two", "three"};
        AttributeValue value(VALUE_STRING);
        value.putText((currentLanguageCode() == kEn ? en : es)[i]);
        return value;
    }
};

std::string lines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

// A 120 x 30 combo at (100, 300) of a screen-sized root.
class ComboTest : public WidgetTest {
protected:
    ComboTest()
    {
        registerTestTypes();
        G2::registerComboBoxTypes();
        values.nameObject("NAMES", 4, AbstractTree::staticTypeTag());
        setLanguageTable(testLanguages());
        selectLanguage(kEs);
        combo = new ComboBoxWidget(root.get());
        const int at[2] = {100, 300};
        combo->setHintPos(at);
        combo->resizeTo(120, 30);
        combo->setItemHeight(24);
        combo->subscribe(G2::MSG_COMBO_CHANGED, &changes, 0);
        screen.show(root.get());
        screen.draw();
        G2::Game::m_real_time = 1000;
    }

    void frame(uint32_t now)
    {
        G2::Game::m_real_time = now;
        G2::globalEmitter().emit(G2::MSG_FRAME_START, &G2::Game::m_real_time);
    }
    // Moves the pointer onto the combo and presses it there.
    void clickCombo()
    {
        screen.pointer(110, 310);
        screen.pointer(110, 310, MB_LEFT);
        screen.pointer(110, 310, 0, MB_LEFT);
    }
    G2::Node* modal() { return screen.layer().modal(); }
    std::string caption() const { return combo->label()->text(); }

    UiFakes::MapValues values;
    std::unique_ptr<G2::Widget> root = makeRoot(640, 480);
    ComboBoxWidget* combo;
    ProbeReceiver changes;
    UiFakes::TestLayer screen{640, 480};
};

} // namespace

TEST_F(ComboTest, ThePopUpShowsAtMostEightRowsRightAboveTheCombo)
{
    struct Case {
        int lines;
        const char* rect;
        int visible;
    };
    // Height: rows x 24 + 2 x (list border 0 + container border 8).
    for (const Case& c : {Case{12, "100,92 120x208", 8}, Case{3, "100,212 120x88", 3}, Case{0, "100,284 120x16", 0}}) {
        combo->setTextLines(c.lines ? lines(c.lines).c_str() : "");
        if (c.lines == 0)
            combo->list().setData(nullptr);
        clickCombo();
        ASSERT_TRUE(combo->isOpen()) << c.lines << " lines";
        EXPECT_EQ(&combo->container(), modal());
        EXPECT_TRUE(combo->isChecked());
        screen.draw();
        EXPECT_EQ(c.rect, rectOf(&combo->container())) << c.lines << " lines";
        EXPECT_EQ(c.visible, combo->list().visibleRows());
        EXPECT_EQ(c.lines > c.visible, combo->container().scrollWidget()->marker()->getVisible())
            << "the bar shows its marker only with more rows than fit";
        EXPECT_NE(static_cast<G2::Node*>(&combo->list()), G2::Node::focused())
            << "the pop-up does not take the focus";
        clickCombo();
        EXPECT_FALSE(combo->isOpen());
        EXPECT_EQ(nullptr, modal());
    }
}

TEST_F(ComboTest, ThePopUpOpensOnTheCurrentRowShownAndMarked)
{
    combo->setTextLines(lines(20).c_str());
    G2::TextListWidget& list = combo->list();
    for (int current : {14, 19, 2, 14}) {
        SCOPED_TRACE(current);
        ASSERT_TRUE(combo->setCurrent(current));
        clickCombo();
        ASSERT_TRUE(combo->isOpen());
        screen.draw();
        EXPECT_EQ(current, list.selectedRow());
        EXPECT_TRUE(list.isRowVisible(current)) << "first row shown " << list.firstRow();
        // The keys move from it.
        G2::Game::stepFocus(false);
        EXPECT_EQ(std::min(current + 1, 19), list.selectedRow());
        EXPECT_TRUE(list.isRowVisible(list.selectedRow()));
        // Scrolled away and closed without a pick, it opens on the row again.
        list.scrollTo(0);
        clickCombo();
        ASSERT_FALSE(combo->isOpen());
        ASSERT_TRUE(combo->setCurrent(current));
    }
}

TEST_F(ComboTest, OpenedByThePointerItClosesAfterTheDelayWithoutThePointerOverEither)
{
    combo->setTextLines(lines(4).c_str());
    clickCombo();
    ASSERT_TRUE(combo->isOpen());
    screen.pointer(500, 450);
    frame(1050);
    EXPECT_TRUE(combo->isOpen()) << "the delay (100 ms) has not passed";
    screen.pointer(120, 250);
    ASSERT_TRUE(combo->container().hasFlags(G2::WIDGET_HOVER));
    frame(1150);
    EXPECT_TRUE(combo->isOpen()) << "the pointer over the pop-up pushes the close time";
    screen.pointer(500, 450);
    frame(1200);
    EXPECT_TRUE(combo->isOpen());
    frame(1250);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_FALSE(combo->isChecked());

    // With no delay it closes at the first frame without the pointer.
    combo->setDelay(0.0001);
    EXPECT_EQ(0.0, combo->delay());
    clickCombo();
    frame(1300);
    EXPECT_TRUE(combo->isOpen()) << "the pointer is still on the combo";
    screen.pointer(500, 450);
    frame(1300);
    EXPECT_FALSE(combo->isOpen());
    combo->setDelay(0.25);
    EXPECT_DOUBLE_EQ(0.25, combo->delay());
}

TEST_F(ComboTest, OpenedFromTheKeyboardItNeverClosesByItself)
{
    combo->setTextLines(lines(4).c_str());
    combo->setCurrent(0);
    screen.pointer(500, 450);
    G2::Node::setFocus(combo);
    TKAL::InputEvent enter{TKAL::EVENT_KEY_DOWN, 13, 0, 0, 0, 0};
    combo->onMessage(G2::MSG_KEY_EVENT, nullptr, &enter);
    ASSERT_TRUE(combo->isOpen());
    frame(5000);
    frame(90000);
    EXPECT_TRUE(combo->isOpen());

    // Losing the focus closes it and puts the list back on the current row.
    combo->list().select(3);
    G2::Node::clearFocus();
    EXPECT_FALSE(combo->isOpen());
    EXPECT_FALSE(combo->isChecked());
    EXPECT_EQ(0, combo->current());
    EXPECT_EQ(0, combo->list().selectedRow());
}

TEST_F(ComboTest, APickClosesSetsTheCurrentRowWritesItAndAnnouncesOnlyAChange)
{
    combo->setCurrentId(9);
    combo->setTextLines(lines(12).c_str());
    EXPECT_EQ(-1, combo->current()) << "lines alone choose nothing";
    EXPECT_TRUE(combo->setCurrent(0));
    EXPECT_EQ(0, (values.ints[{9, 0}]));
    changes.messages.clear();

    clickCombo();
    screen.draw();
    // The list's inner origin is at (108, 100); rows are 24 high.
    screen.pointer(120, 130, MB_LEFT);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_FALSE(combo->isChecked());
    EXPECT_EQ(1, combo->current());
    EXPECT_EQ("line 1", caption());
    EXPECT_EQ(1, (values.ints[{9, 0}]));
    EXPECT_EQ(std::vector<std::string>({"1065:1"}), changes.messages);

    screen.pointer(120, 130, 0, MB_LEFT);
    clickCombo();
    screen.draw();
    const int writes = values.writes;
    screen.pointer(120, 130, MB_LEFT);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(writes + 1, values.writes) << "the value is written again";
    EXPECT_EQ(std::vector<std::string>({"1065:1"}), changes.messages) << "no 1065 for the same row";

    // Unchecking takes the row the keys selected in the open pop-up.
    screen.pointer(120, 130, 0, MB_LEFT);
    clickCombo();
    G2::Game::stepFocus(false);
    G2::Game::stepFocus(false);
    EXPECT_EQ(3, combo->list().selectedRow());
    clickCombo();
    EXPECT_EQ(3, combo->current());
    EXPECT_EQ("line 3", caption());

    // A row the list cannot select changes nothing but the list's selection.
    EXPECT_FALSE(combo->setCurrent(40));
    EXPECT_EQ(3, combo->current());
    EXPECT_EQ("line 3", caption());
    EXPECT_EQ(-1, combo->list().selectedRow());

    values.ints[{9, 0}] = 5;
    combo->setCurrentId(9);
    EXPECT_EQ(5, combo->current());
}

// A bound value may be computed from something the rows do not hold (a
// stored window size the list lacks reads as row 0): reading it must never
// write it back. The rows may change after the value was first read, so it
// is read again each time the screen shows.
TEST_F(ComboTest, TheBoundValueIsReadWhenBoundAndAtEveryActivationWithoutAWrite)
{
    combo->setTextLines(lines(5).c_str());
    ASSERT_TRUE(combo->setCurrent(0));
    changes.messages.clear();
    const int writes = values.writes;
    const struct {
        const char* when;
        // Read by binding it, else by an activation.
        bool binds;
        int32_t value;
        // The current row after the read; the caption is its line.
        int32_t current;
        std::vector<std::string> announced;
    } reads[] = {
        {"bound", true, 3, 3, {"1065:3"}},
        {"shown", false, 1, 1, {"1065:1"}},
        {"shown again, the value unchanged", false, 1, 1, {}},
        {"shown with a row the list lacks", false, 7, 1, {}},
        {"shown with a negative row", false, -1, 1, {}},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.when);
        values.ints[{9, 0}] = read.value;
        if (read.binds) {
            combo->setCurrentId(9);
        } else {
            root->deactivate();
            root->activate(nullptr);
        }
        EXPECT_EQ(read.current, combo->current());
        EXPECT_EQ("line " + std::to_string(read.current), caption());
        EXPECT_EQ(read.announced, changes.messages);
        changes.messages.clear();
        EXPECT_EQ(writes, values.writes) << "the value only read";
        EXPECT_EQ(read.value, (values.ints[{9, 0}]));
    }
    // The list opens on the row read.
    clickCombo();
    ASSERT_TRUE(combo->isOpen());
    EXPECT_EQ(1, combo->list().selectedRow());
    clickCombo();

    // Unbound, the activation leaves the row alone.
    combo->setCurrentId(0);
    values.ints[{9, 0}] = 4;
    const int reads0 = values.intReads;
    root->activate(nullptr);
    EXPECT_EQ(1, combo->current());
    EXPECT_EQ(reads0, values.intReads);
}

TEST_F(ComboTest, TheCaptionIsTheCurrentRowsTextAndFollowsALanguageSwitch)
{
    NumberNames names;
    values.objects[{4, 0}] = static_cast<AbstractTree*>(&names);
    combo->setDataId(4);
    EXPECT_EQ(-1, combo->current()) << "the choice is not re-evaluated";
    combo->setCurrent(1);
    EXPECT_EQ("dos", caption());
    selectLanguage(kEn);
    combo->update();
    EXPECT_EQ("two", caption());
    const uint32_t serial = textChangeCounter;
    combo->update();
    EXPECT_EQ(serial, textChangeCounter) << "settled: the caption is not set again every frame";

    // Two combos: one setting its caption must not make the other set its
    // own again at every frame, nor keep the counter (and every text laid
    // out by it) moving.
    ComboBoxWidget second(nullptr, 0, &names, 0);
    selectLanguage(kEs);
    for (int frame = 0; frame < 3; ++frame) {
        combo->update();
        second.update();
    }
    EXPECT_EQ("dos", caption());
    EXPECT_EQ("uno", std::string(second.label()->text()));
    const uint32_t settled = textChangeCounter;
    combo->update();
    second.update();
    EXPECT_EQ(settled, textChangeCounter) << "two combos settle after a language switch";

    // Only a text makes a caption.
    RecordRows numbers;
    numbers.add().cells = {intCell(42)};
    ComboBoxWidget counted(nullptr, 0, &numbers, 0);
    EXPECT_EQ(0, counted.current());
    EXPECT_EQ("", std::string(counted.label()->text()));

    // The caption is laid out at the start, centred across, 8 pixels in.
    EXPECT_EQ(G2::TEXT_START, combo->textHAlign());
    EXPECT_EQ(G2::TEXT_CENTER, combo->label()->vAlign());
    EXPECT_EQ(8, combo->textMargin());
    EXPECT_EQ(0u, combo->textColor());
    EXPECT_EQ(8, combo->cBorder());
}

TEST_F(ComboTest, AComboDeletedWhileOpenClosesItsPopUpFirst)
{
    combo->setTextLines(lines(5).c_str());
    clickCombo();
    ASSERT_TRUE(combo->isOpen());
    G2::Node::setFocus(combo);
    delete combo;
    EXPECT_EQ(nullptr, modal());
    EXPECT_EQ(0, G2::globalEmitter().count()) << "the frame clock no longer reaches it";
    frame(5000);
    screen.pointer(120, 250, MB_LEFT);
    screen.draw();
}

TEST_F(ComboTest, ScreensNameCombosWithTheirPartsSettings)
{
    values.ints[{3, 0}] = 1;
    ItemTree tree;
    tree.load(R"TXT(
Styles = Item : {
  box = LFrame : {
  }
  bar = ScrollStyle : {
  }
  grid = TableStyle : {
    border = 2
  }
}
Screen = Widget : {
  pick = ComboBoxWidget : {
    container_style = "Styles:box"
    container_border = 5
    container_spacing = 3
    scroll_style = "Styles:bar"
    table_style = "Styles:grid"
    item_color = 0xFF010203
    text_color = 0xFF040506
    text_align = 2
    item_height = 18
    text_margin = 6
    delay = 0.25
    text_lines = "a
b
c"
    current_id = 3
  }
}
)TXT");
    auto* pick = tree.object<ComboBoxWidget>("Screen:pick");
    ASSERT_TRUE(pick);
    EXPECT_EQ(tree.object<TKAL::Frame>("Styles:box"), pick->cStyle());
    EXPECT_EQ(5, pick->cBorder());
    EXPECT_EQ(3, pick->cSpacing());
    EXPECT_EQ(tree.object<G2::ScrollWidget::Style>("Styles:bar"), pick->sStyle());
    EXPECT_EQ(tree.object<G2::TableWidget::Style>("Styles:grid"), pick->tStyle());
    EXPECT_EQ(2, pick->list().border());
    EXPECT_EQ(0xFF010203u, pick->itemColor());
    EXPECT_EQ(0xFF040506u, pick->textColor());
    EXPECT_EQ(2, pick->textHAlign());
    EXPECT_EQ(18, pick->itemHeight());
    EXPECT_EQ(0, pick->itemMargin()) << "the table style's";
    EXPECT_EQ(6, pick->textMargin());
    EXPECT_DOUBLE_EQ(0.25, pick->delay());
    EXPECT_STREQ("a\nb\nc", pick->textLines());
    EXPECT_EQ(1, pick->current());
    EXPECT_EQ("b", std::string(pick->label()->text()));
    EXPECT_EQ("0.25", tree.saved("Screen:pick", "delay"));

    auto* proto = TollbeckScript::Prototype::find("ComboBoxWidget");
    EXPECT_TRUE(proto->isA("PushButtonWidget"));
    EXPECT_TRUE(ComboBoxWidget::staticTypeTag()->derivesFrom(G2::LabelPushButtonWidget::staticTypeTag()));
    const int32_t pushRows = TollbeckScript::Prototype::find("PushButtonWidget")->attributeCount();
    const TypeWord text = VALUE_STRING;
    expectRows(*proto, pushRows,
               {{"container_style", "Reference", 0, VALUE_REF},
                {"container_border", "NumberPad", 0, VALUE_INT},
                {"container_spacing", "NumberPad", 0, VALUE_INT},
                {"scroll_style", "Reference", 0, VALUE_REF},
                {"table_style", "Reference", 0, VALUE_REF},
                {"item_style", "Reference", 0, VALUE_REF},
                {"font", "Reference", 0, VALUE_REF},
                {"item_font", "Reference", 0, VALUE_REF},
                {"item_color", "Color", 0, VALUE_UINT},
                {"text_color", "Color", 0, VALUE_UINT},
                {"text_align", "Enum", 0, VALUE_INT},
                {"item_height", "Range", 0, VALUE_INT},
                {"item_margin", "Range", 0, VALUE_INT},
                {"text_margin", "Range", 0, VALUE_INT},
                {"delay", "Range", 0, VALUE_DOUBLE},
                {"text_lines", "Text", 8, text},
                {"data_id", "EnumV", 0, VALUE_INT},
                {"current_id", "EnumV", 0, VALUE_INT}});
}
