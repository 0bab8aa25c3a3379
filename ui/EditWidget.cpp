/*
 * Implements a one-line editor over a fixed-capacity, 0-terminated UTF-16 buffer of max_chars + 1
 * units. Key-downs arrive through onMessage and change the buffer and caret through insert and
 * removeAt, which keep the buffer's size constant. When a game text value is bound, it is read on
 * setTextId, reset and Escape. It is written on Enter and when the focus is lost. Drawing measures
 * the text with the label's font and blinks the caret by the engine's frame counter.
 * addContentLook supplies what changes the picture, so the frame can tell when to redraw.
 */
#include "ui/EditWidget.h"

#include <algorithm>
#include <new>

#include "bindings/GameValues.h"
#include "engine/DefaultText.h"
#include "engine/FrameLook.h"
#include "engine/Game.h"
#include "foundation/Contract.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Input.h"

namespace G2 {

namespace {

enum EditKey : int32_t {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESCAPE = 27,
    KEY_DELETE = 127,
    KEY_RIGHT = 275,
    KEY_LEFT = 276,
    KEY_INSERT = 277,
    KEY_HOME = 278,
    KEY_END = 279,
};

// Characters below this are control characters, never typed into the text.
constexpr int32_t kFirstPrintable = 32;
constexpr int32_t kLastUnit = 0xFFFF;
// Surrogate halves: the texts carry the basic plane only (one unit a
// character), so a half stands for no character.
constexpr int32_t kFirstSurrogate = 0xD800;
constexpr int32_t kLastSurrogate = 0xDFFF;

// Examples: 'A' (65) is typable; 31, 0xD800 and 0x10000 are not.
bool isTypable(int32_t c)
{
    return c >= kFirstPrintable && c <= kLastUnit && (c < kFirstSurrogate || c > kLastSurrogate);
}

} // namespace

EditWidget::EditWidget(Node* parent, int32_t maxChars)
    : Widget(parent), LabelLook(defaultFont(), defaultTextColor()), m_text(1, 0)
{
    setMaxChars(maxChars);
}

DEFINE_TYPE_TAG(EditWidget, Widget, "EditWidget")

bool EditWidget::canFocus() const
{
    return true;
}

bool EditWidget::takesKey(const TKAL::InputEvent& event) const
{
    if (event.type != TKAL::EVENT_KEY_DOWN || hasFlags(WIDGET_DISABLED))
        return false;
    switch (event.a) {
    case KEY_BACKSPACE:
    case KEY_DELETE:
    case KEY_RIGHT:
    case KEY_LEFT:
    case KEY_HOME:
    case KEY_END:
        return true;
    default:
        // Character keys are judged by the event's character, event.c, not its key code.
        return isTypable(event.c);
    }
}

// --- text ---------------------------------------------------------------------------------------

void EditWidget::setMaxChars(int n)
{
    if (n < 0 || n > kMaxCharsLimit)
        return;
    // The resize comes before any field changes, so a failed allocation leaves the capacity, text
    // and caret as they were.
    try {
        m_text.resize(static_cast<size_t>(n) + 1, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    m_max_chars = n;
    // Example: with length 10 and caret 7, n = 5 gives a 6-unit buffer, length 5 and caret 5. The
    // terminator is then written at index 5. When the capacity grows, the length stays and the
    // terminator is rewritten in place.
    m_length = std::min(m_length, n);
    m_caret = std::min(m_caret, n);
    m_text[static_cast<size_t>(m_length)] = 0;
}

void EditWidget::assignText(const uint16_t* text)
{
    int32_t n = 0;
    if (text)
        while (n < m_max_chars && text[n] != 0) {
            m_text[static_cast<size_t>(n)] = text[n];
            ++n;
        }
    m_text[static_cast<size_t>(n)] = 0;
    m_length = n;
    m_caret = n;
}

void EditWidget::insert(uint16_t c)
{
    if (m_length >= m_max_chars)
        return;
    // The rest moves one place right, the terminator with it.
    m_text.insert(m_text.begin() + m_caret, c);
    m_text.pop_back();
    ++m_length;
    ++m_caret;
}

void EditWidget::removeAt(int32_t position)
{
    // The position must be below m_length. Erasing shifts the terminator left, and the pushed zero
    // restores the buffer's size.
    m_text.erase(m_text.begin() + position);
    m_text.push_back(0);
    --m_length;
}

void EditWidget::setTextId(int id)
{
    m_text_id = id;
    // An id of 0 only unbinds; the current text stays.
    if (id != 0)
        readValue();
}

void EditWidget::readValue()
{
    // A null text from the values becomes the empty text, and the caret goes to the end.
    assignText(currentValues().getText(m_text_id, group()));
}

void EditWidget::writeValue()
{
    currentValues().setText(m_text_id, group(), m_text.data());
}

// --- node -----------------------------------------------------------------------------------------

void EditWidget::reset(bool recursive)
{
    if (m_text_id != 0)
        readValue();
    // The value is read before the node's reset, so every activation shows the stored text.
    Widget::reset(recursive);
}

void EditWidget::focusChanged()
{
    // Gaining the focus shows the caret at once. Losing it commits the edited copy to the bound
    // value.
    restartBlink();
    if (!onFocus() && m_text_id != 0)
        writeValue();
}

std::unique_ptr<Widget> EditWidget::clone() const
{
    return cloneAs<EditWidget>();
}

bool EditWidget::copyFrom(const Widget& source)
{
    const EditWidget* other = TollbeckScript::tagCast<EditWidget>(&source);
    if (!other)
        return false;
    m_text_id = other->m_text_id;
    copyLook(*other);
    // The capacity is copied before the text, so assignText cuts the text to it. Assigning
    // m_text_id directly does not read the value.
    setMaxChars(other->m_max_chars);
    m_mask = other->m_mask;
    m_car_width = other->m_car_width;
    m_car_color = other->m_car_color;
    m_car_blink = other->m_car_blink;
    assignText(other->text());
    return Widget::copyFrom(source);
}

// --- keys -------------------------------------------------------------------------------------------

int EditWidget::onMessage(int32_t id, void*, void* data)
{
    if (hasFlags(WIDGET_DISABLED))
        return 1;
    const auto* event = static_cast<const TKAL::InputEvent*>(data);
    if (id != MSG_KEY_EVENT || !event)
        return 0;
    // Any key event, key-up included, restarts the blink, so the caret stays visible while typing.
    restartBlink();
    if (event->type != TKAL::EVENT_KEY_DOWN)
        return 0;
    // Every key-down asks for a redraw, even one that changes nothing.
    setFlags(WIDGET_NEEDS_REDRAW);
    switch (event->a) {
    case KEY_BACKSPACE:
        if (m_caret > 0) {
            // The caret moves back first, then the character it now sits before is removed.
            // Example: "abc" with caret 2 gives caret 1 and "ac".
            --m_caret;
            removeAt(m_caret);
        }
        break;
    case KEY_DELETE:
        // Delete removes the character under the caret; the caret stays where it is.
        if (m_caret < m_length)
            removeAt(m_caret);
        break;
    case KEY_TAB:
        emit(MSG_EDIT_TAB, nullptr);
        break;
    case KEY_ENTER:
        if (m_text_id != 0)
            writeValue();
        emit(MSG_EDIT_ENTER, nullptr);
        break;
    case KEY_ESCAPE:
        if (m_text_id != 0)
            readValue();
        emit(MSG_EDIT_ESCAPE, nullptr);
        break;
    case KEY_RIGHT: m_caret = std::min(m_caret + 1, m_length); break;
    case KEY_LEFT: m_caret = std::max(m_caret - 1, 0); break;
    // Insert has its own case, so its key never reaches the character branch.
    case KEY_INSERT: break;
    case KEY_HOME: m_caret = 0; break;
    case KEY_END: m_caret = m_length; break;
    default:
        if (isTypable(event->c))
            insert(static_cast<uint16_t>(event->c));
        break;
    }
    return 0;
}

// --- drawing ----------------------------------------------------------------------------------------

void EditWidget::restartBlink()
{
    m_blink_mark = 0;
    m_caret_shown = true;
}

bool EditWidget::caretPhase()
{
    // A blink of 0 keeps the caret shown. Example: with a blink of 20, the mark set at frame 100
    // and the caret shown, the caret hides at frame 120 and shows again at 140.
    if (m_car_blink == 0)
        return true;
    const int32_t frame = Game::m_frame;
    if (m_blink_mark == 0) {
        m_blink_mark = frame;
        m_caret_shown = true;
    } else if (uint32_t(frame - m_blink_mark) >= m_car_blink) {
        m_blink_mark = frame;
        m_caret_shown = !m_caret_shown;
    }
    return m_caret_shown;
}

void EditWidget::drawContent(TKAL::Canvas* canvas, int)
{
    if (TKAL::Font* f = font()) {
        // A masked text shows as many asterisks, however long it is.
        std::vector<uint16_t> masked;
        const uint16_t* shown = m_text.data();
        if (m_mask != 0) {
            masked.assign(static_cast<size_t>(m_length), m_mask);
            masked.push_back(0);
            shown = masked.data();
        }
        const TKAL::Rect inner = innerRect();
        int x = 0;
        int y = 0;
        // A count of 0 measures the whole text. An empty text gets width 0, so alignment places
        // the caret alone.
        placeLine(inner.w, inner.h, m_length > 0 ? f->textWidth16(shown, 0) : 0, &x, &y);
        if (m_length > 0)
            f->drawText16(x, y, 0, shown, color(), 0);
        if (onFocus() && caretPhase()) {
            // A length of 0 would measure the whole text.
            const int offset = m_caret > 0 ? f->textWidth16(shown, m_caret) : 0;
            // The caret is as tall as the font's line and starts right after the first m_caret
            // characters as shown.
            canvas->fillRect(x + offset, y, m_car_width, f->lineHeight(), m_car_color);
        }
    }
}

void EditWidget::addContentLook(FrameLook& look) const
{
    // A blinking, focused caret marks the frame as moving, so it is redrawn each frame instead of
    // being compared.
    if (onFocus() && m_car_blink != 0) {
        look.setMoving();
        return;
    }
    addLabelLook(look);
    look.addText16(m_text.data());
    // The mask and caret are packed into one value, and so are the colour and width. Example: '*'
    // with caret 3 gives ('*' << 32) | 3.
    look.add(uint64_t(m_mask) << 32 | uint32_t(m_caret));
    look.add(uint64_t(m_car_color) << 32 | uint32_t(m_car_width));
}

} // namespace G2
