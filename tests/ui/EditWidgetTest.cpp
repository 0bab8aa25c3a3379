// Edit fields: the key table, the capacity and its limits, the bound game
// text (reset, Enter, Escape, focus loss), the masked text however long,
// the caret's place and blink, copies and the data rows.

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "engine/DefaultText.h"
#include "engine/Game.h"
#include "foundation/TypeTag.h"
#include "platform/Input.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "ui/EditProto.h"

using namespace WidgetFixture;
using G2::EditWidget;
using UiFakes::DrawCall;

namespace {

std::u16string textOf(const EditWidget& edit)
{
    return std::u16string(reinterpret_cast<const char16_t*>(edit.text()));
}

std::vector<uint16_t> units(const char16_t* text)
{
    std::vector<uint16_t> out;
    for (; *text; ++text)
        out.push_back(static_cast<uint16_t>(*text));
    out.push_back(0);
    return out;
}

class EditTest : public WidgetTest {
protected:
    EditTest()
    {
        registerTestTypes();
        G2::registerEditTypes();
        font.attach(&screen.canvas());
        edit.resizeTo(200, 30);
        edit.setFont(&font);
        edit.subscribe(G2::MSG_EDIT_ENTER, &log, 0);
        edit.subscribe(G2::MSG_EDIT_ESCAPE, &log, 0);
        edit.subscribe(G2::MSG_EDIT_TAB, &log, 0);
        edit.subscribe(G2::MSG_FOCUS_GAINED, &log, 0);
        edit.subscribe(G2::MSG_FOCUS_LOST, &log, 0);
    }
    // The default font is shared by all widgets; resetting it here stops a font set in one test
    // from leaking into widgets made in later tests.
    ~EditTest() override { G2::setDefaultFont(nullptr, 0xFFFFFFFF); }

    // A key-down of `code` typing `c`, or a key-up.
    int key(int32_t code, int32_t c = 0, int32_t type = TKAL::EVENT_KEY_DOWN)
    {
        TKAL::InputEvent event{type, code, 0, c, 0, 0};
        // The result is the field's answer to the key message: 0 when it lets the key go on, 1
        // when it swallows it.
        return edit.onMessage(G2::MSG_KEY_EVENT, nullptr, &event);
    }
    void type(const char* text)
    {
        for (; *text; ++text)
            key(*text, *text);
    }
    // units() adds the closing zero that assignText and text() depend on; textOf stops at that
    // zero.
    void setText(const char16_t* text) { edit.assignText(units(text).data()); }
    // The text and the caret's x of the last draw ("-" without a caret).
    std::string drawn()
    {
        screen.show(&edit);
        screen.draw();
        std::string out;
        for (const DrawCall& c : screen.canvas().callsOf("text"))
            out += c.text + "@" + std::to_string(c.rect.x) + " ";
        // The caret is taken as the first fillRect call, so this check relies on the caret being
        // the only filled rectangle the field draws.
        const auto carets = screen.canvas().callsOf("fillRect");
        out += carets.empty() ? "-" : "caret@" + std::to_string(carets[0].rect.x);
        return out;
    }

    UiFakes::MapValues values;
    UiFakes::TestLayer screen{640, 480};
    UiFakes::FixedFont font{10, 10, 10};
    EditWidget edit{nullptr};
    ProbeReceiver log;
};

} // namespace

// Each step sends one key-down and checks the text, the caret and the length afterwards, so the
// caret moves are checked together with the edits they cause. Key-downs return 0 even when they
// change the text, and only a disabled field returns 1.
TEST_F(EditTest, KeysEditTheTextAtTheCaret)
{
    setText(u"abc");
    EXPECT_EQ(3, edit.caret());
    struct Step {
        int32_t code;
        int32_t c;
        const char16_t* text;
        int caret;
    };
    // The caret starts at 3, the end of "abc". Backspace removes the unit before the caret and
    // Delete removes the one after it; at either end they change nothing. Insert and keys that
    // carry no character leave the text alone. A character that does not fit in 16 bits, or one
    // below 32, is dropped, while the key code does not matter if the character is printable.
    const Step steps[] = {
        {8, 8, u"ab", 2},       // Backspace
        {276, 0, u"ab", 1},     // Left
        {276, 0, u"ab", 0},     // Left
        {276, 0, u"ab", 0},     // Left at the start
        {8, 8, u"ab", 0},       // Backspace at the start
        {127, 127, u"b", 0},    // Delete
        {'x', 'x', u"xb", 1},   // a character
        {275, 0, u"xb", 2},     // Right
        {275, 0, u"xb", 2},     // Right at the end
        {127, 127, u"xb", 2},   // Delete at the end
        {278, 0, u"xb", 0},     // Home
        {277, 0, u"xb", 0},     // Insert
        {0x2660, 0x00F1, u"\u00F1xb", 1}, // any key with a character
        {279, 0, u"\u00F1xb", 3},         // End
        {300, 0, u"\u00F1xb", 3},         // a key without a character
        {301, 7, u"\u00F1xb", 3},         // a control character
        {302, 31, u"\u00F1xb", 3},
        {303, 0x1F600, u"\u00F1xb", 3},   // beyond 16 bits
        {' ', ' ', u"\u00F1xb ", 4},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(0, key(s.code, s.c));
        EXPECT_EQ(std::u16string(s.text), textOf(edit)) << "key " << s.code;
        EXPECT_EQ(s.caret, edit.caret()) << "key " << s.code;
        EXPECT_EQ(int(std::u16string(s.text).size()), edit.length());
    }
    // Key-ups and messages with no event still return 0, so the field never claims them.
    EXPECT_EQ(0, key('q', 'q', TKAL::EVENT_KEY_UP));
    EXPECT_EQ(u"\u00F1xb ", textOf(edit)) << "a key-up types nothing";
    EXPECT_EQ(0, edit.onMessage(G2::MSG_POINTER_ENTERED, nullptr, nullptr));
    EXPECT_EQ(0, edit.onMessage(G2::MSG_KEY_EVENT, nullptr, nullptr));

    edit.setFlags(G2::WIDGET_DISABLED);
    EXPECT_EQ(1, key('z', 'z'));
    EXPECT_EQ(u"\u00F1xb ", textOf(edit)) << "a disabled field swallows every key";
}

// Lowering the capacity below the current length cuts the text, and clamps both the caret and the
// length to it. Values below 0 or above kMaxCharsLimit are ignored and keep the last valid
// capacity. A capacity of 0 accepts nothing at all.
TEST_F(EditTest, TheCapacityCutsTheTextAndRefusesWhatCannotBeHeld)
{
    EXPECT_EQ(80, edit.maxChars());
    edit.setMaxChars(3);
    type("abcd");
    EXPECT_EQ(u"abc", textOf(edit)) << "a full field drops what is typed";
    edit.setMaxChars(2);
    EXPECT_EQ(u"ab", textOf(edit));
    EXPECT_EQ(2, edit.caret());
    EXPECT_EQ(2, edit.length());
    setText(u"wxyz");
    EXPECT_EQ(u"wx", textOf(edit)) << "assigned up to the capacity";

    for (int refused : {-1, EditWidget::kMaxCharsLimit + 1, 2147483647}) {
        edit.setMaxChars(refused);
        EXPECT_EQ(2, edit.maxChars()) << refused;
        EXPECT_EQ(u"wx", textOf(edit));
    }
    edit.setMaxChars(EditWidget::kMaxCharsLimit);
    EXPECT_EQ(EditWidget::kMaxCharsLimit, edit.maxChars());
    edit.setMaxChars(0);
    type("a");
    EXPECT_EQ(u"", textOf(edit));
    // Half a surrogate pair is no character of the basic plane, and would be
    // written to the game value as invalid UTF-8.
    edit.setMaxChars(10);
    setText(u"");
    for (int32_t unit : {0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xDFFF})
        key(unit, unit);
    key(0x00F1, 0x00F1);
    key(0xFFFD, 0xFFFD);
    EXPECT_EQ(u"\u00F1\uFFFD", textOf(edit));
    // A negative capacity passed to the constructor becomes 0 rather than being ignored, because
    // there is no earlier value to keep. The text still starts empty and null-terminated.
    EditWidget refusedAtBirth(nullptr, -5);
    EXPECT_EQ(0, refusedAtBirth.maxChars());
    EXPECT_EQ(u"", std::u16string(reinterpret_cast<const char16_t*>(refusedAtBirth.text())));
}

// Binding id 6 reads entry (6, 0) at once. Enter writes the field's text back to that entry, and
// Escape reloads it with the caret at the end (4 for "Anas"). The three logged entries come from
// Enter, Escape and Tab, in the order the keys were sent.
TEST_F(EditTest, TheGameTextIsReadAtResetWrittenOnEnterAndFocusLossAndRestoredByEscape)
{
    values.putText(6, 0, "Ana");
    edit.setTextId(6);
    EXPECT_EQ(u"Ana", textOf(edit)) << "loaded when bound";
    type("s");
    key(13);
    EXPECT_EQ("Anas", values.textAt(6, 0));
    type("xy");
    key(27);
    EXPECT_EQ(u"Anas", textOf(edit)) << "Escape drops the edits";
    EXPECT_EQ(4, edit.caret());
    key(9);
    EXPECT_EQ(std::vector<std::string>({"1030:0", "1031:0", "1032:0"}), log.messages);

    // Focus loss writes without Enter; no focus messages.
    log.messages.clear();
    // Only the loss of focus writes the value here. setFocus and clearFocus raise none of the
    // focus messages this fixture subscribed to.
    G2::Node::setFocus(&edit);
    type("!");
    G2::Node::clearFocus();
    EXPECT_EQ("Anas!", values.textAt(6, 0));
    EXPECT_TRUE(log.messages.empty());

    // Activation resets the field: unsaved edits go.
    G2::Node::setFocus(&edit);
    type("??");
    values.putText(6, 0, "Bea");
    edit.activate(nullptr);
    EXPECT_EQ(u"Bea", textOf(edit));

    // Unbound, Enter and Escape only speak.
    G2::Node::clearFocus();
    // Text id 0 unbinds the field. Typing still edits the local text, but the write counter shows
    // that neither Enter nor Escape touches the values.
    edit.setTextId(0);
    const int writes = values.writes;
    type("z");
    key(13);
    key(27);
    EXPECT_EQ(writes, values.writes);
    EXPECT_EQ(u"Beaz", textOf(edit));
    EXPECT_EQ(std::vector<std::string>({"1030:0", "1031:0"}), log.messages);
}

TEST_F(EditTest, DrawsTheTextOrItsMaskAndTheCaretAfterTheCharactersBeforeIt)
{
    // Each glyph of this font is 10 wide and 10 high. "abcde" is 50 wide, and centred in 200 it
    // starts at (200 - 50) / 2 = 75. After two Lefts the caret sits after 3 characters: 75 + 30 =
    // 105. Vertically it lands at (30 - 10) / 2 = 10, with the font's height.
    setText(u"abcde");
    EXPECT_EQ("abcde@75 -", drawn()) << "centred; no caret without the focus";
    G2::Node::setFocus(&edit);
    key(276);
    key(276);
    EXPECT_EQ("abcde@75 caret@105", drawn());
    const auto caret = screen.canvas().callsOf("fillRect")[0];
    EXPECT_EQ("105,10 12x10", UiFakes::rectText(caret.rect));
    EXPECT_EQ(0x80FFFFFFu, caret.argb);

    // The mask puts one '*' in place of each character, so the widths and the caret position match
    // those of the real text.
    edit.setPasswd(1);
    EXPECT_EQ(1, edit.passwd());
    EXPECT_EQ("*****@75 caret@105", drawn());
    key(278);
    EXPECT_EQ("*****@75 caret@75", drawn()) << "at the start the caret takes no width";

    // A long masked text is drawn whole.
    edit.setMaxChars(300);
    // 200 masked characters are 2000 wide, so centring them gives (200 - 2000) / 2 = -900. The
    // caret at the end lands at -900 + 2000 = 1100, and nothing clips the text to the field.
    std::u16string longText(200, u'k');
    setText(longText.c_str());
    const std::string shown = drawn();
    EXPECT_EQ(std::string(200, '*') + "@-900 caret@1100", shown);

    // Alignment and margin as a label's.
    edit.setPasswd(0);
    // With start alignment the text begins at the margin, x = 7, and the caret after 2 characters
    // is at 27. End alignment puts y at 30 - 10 = 20, so the margin is not subtracted vertically.
    setText(u"ab");
    edit.setHAlign(G2::TEXT_START);
    edit.setMargin(7);
    edit.setVAlign(G2::TEXT_END);
    EXPECT_EQ("ab@7 caret@27", drawn());
    EXPECT_EQ(20, screen.canvas().callsOf("text")[0].rect.y);

    edit.setFont(nullptr);
    EXPECT_EQ("-", drawn()) << "no font, nothing drawn";
    screen.show(nullptr);
}

// With a blink of 3, the phase counts from the frame of the first draw after a restart. Here that
// is frame 10, so frames 10 to 12 show the caret, 13 to 15 hide it, and 16 to 18 show it again.
TEST_F(EditTest, TheCaretBlinksByFramesAndAnyKeyShowsItAtOnce)
{
    setText(u"a");
    G2::Node::setFocus(&edit);
    edit.setCaretBlink(3);
    auto shownAt = [&](int32_t frame) {
        G2::Game::m_frame = frame;
        return drawn().find("caret") != std::string::npos;
    };
    EXPECT_TRUE(shownAt(10)) << "a restarted blink shows the caret";
    EXPECT_TRUE(shownAt(12));
    EXPECT_FALSE(shownAt(13));
    EXPECT_FALSE(shownAt(15));
    EXPECT_TRUE(shownAt(16));
    EXPECT_FALSE(shownAt(19));
    // The key-up comes at frame 19, but the phase restarts at frame 20, the next draw. Frames 20
    // to 22 therefore show the caret again.
    key(279, 0, TKAL::EVENT_KEY_UP);
    EXPECT_TRUE(shownAt(20)) << "even a key-up restarts the blink";
    EXPECT_TRUE(shownAt(22));
    EXPECT_FALSE(shownAt(23));
    edit.setCaretBlink(0);
    EXPECT_TRUE(shownAt(24));
    EXPECT_TRUE(shownAt(99)) << "0 keeps it steady";
    // m_frame is static, so it is reset here; otherwise the frame count would carry into later
    // tests.
    G2::Game::m_frame = 0;
    screen.show(nullptr);
}

TEST_F(EditTest, CopiesTakeTheSettingsAndTheTextButReadNoValue)
{
    // A widget created after setDefaultFont takes that font and colour. The value then changes to
    // "changed" before cloning, and the twin still holds "typed". This shows that clone copies the
    // field's own text and does not read the bound value.
    values.putText(2, 0, "game");
    G2::setDefaultFont(&font, 0xFF445566);
    EditWidget model(nullptr, 12);
    EXPECT_EQ(&font, model.font()) << "the default text font and colour";
    EXPECT_EQ(0xFF445566u, model.color());
    model.setTextId(2);
    model.setPasswd(1);
    model.setCaretWidth(3);
    model.setCaretColor(0xFF000001);
    model.setCaretBlink(7);
    model.setMargin(4);
    model.assignText(units(u"typed").data());
    values.putText(2, 0, "changed");
    std::unique_ptr<G2::Widget> copy = model.clone();
    auto* twin = TollbeckScript::tagCast<EditWidget>(copy.get());
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(u"typed", textOf(*twin));
    EXPECT_EQ(2, twin->textId());
    EXPECT_EQ(12, twin->maxChars());
    EXPECT_EQ(1, twin->passwd());
    EXPECT_EQ(3, twin->caretWidth());
    EXPECT_EQ(0xFF000001u, twin->caretColor());
    EXPECT_EQ(7u, twin->caretBlink());
    EXPECT_EQ(4, twin->margin());
    G2::Widget plain(nullptr);
    // copyFrom refuses a source that is a plain Widget rather than an EditWidget, and returns
    // false.
    EXPECT_FALSE(twin->copyFrom(plain));
    EXPECT_TRUE(twin->canFocus());
}

TEST_F(EditTest, ScreensNameEditFieldsWithTheirRows)
{
    // The item tree names the value with text_id = 5, which nameText registers as PLAYER_NAME. The
    // loaded field reads "Zoe" from entry (5, 0), just as it would when bound by code.
    values.nameText("PLAYER_NAME", 5);
    values.putText(5, 0, "Zoe");
    ItemTree tree;
    tree.load(R"TXT(
Screen = Widget : {
  name = EditWidget : {
    text_id = 5
    h_align = 0
    margin = 3
    max_chars = 12
    password = 1
    "caret width" = 2
    "caret color" = 0xFF00FF00
    "caret blink" = 0
  }
}
)TXT");
    auto* name = tree.object<EditWidget>("Screen:name");
    ASSERT_TRUE(name);
    EXPECT_EQ(u"Zoe", textOf(*name));
    EXPECT_EQ(5, name->textId());
    EXPECT_EQ(0, name->hAlign());
    EXPECT_EQ(3, name->margin());
    EXPECT_EQ(12, name->maxChars());
    EXPECT_EQ(1, name->passwd());
    EXPECT_EQ(2, name->caretWidth());
    EXPECT_EQ(0xFF00FF00u, name->caretColor());
    EXPECT_EQ(0u, name->caretBlink());
    EXPECT_EQ("1", tree.saved("Screen:name", "password"));

    // The rows follow the widget's own rows, in this order; quoted names such as "caret width" are
    // the keys the item file uses.
    expectRows(*TollbeckScript::Prototype::find("EditWidget"), widgetRowCount(),
               {{"text_id", "EnumV", 0, VALUE_INT},
                {"font", "Reference", 0, VALUE_REF},
                {"color", "Color", 0, VALUE_UINT},
                {"h_align", "Enum", 0, VALUE_INT},
                {"v_align", "Enum", 0, VALUE_INT},
                {"margin", "Range", 0, VALUE_INT},
                {"max_chars", "Number", 0, VALUE_INT},
                {"password", "Bool", 0, VALUE_INT},
                {"caret width", "Number", 0, VALUE_INT},
                {"caret color", "Color", 0, VALUE_UINT},
                {"caret blink", "Number", 0, VALUE_UINT}});
}
