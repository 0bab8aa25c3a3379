#pragma once
// A one-line text input (player names and the like) bound to a game text
// value: it edits a copy of the text with a caret while it has the focus
// and writes the copy back on Enter and when it loses the focus.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TypeTag.h"
#include "ui/LabelWidget.h"

namespace G2 {

// Keys (MSG_KEY_EVENT, as the focused widget gets them; SELECT arrives as
// Enter): Backspace and Delete remove a character, Left, Right, Home and End
// move the caret, Enter writes the text to the game value and emits
// MSG_EDIT_ENTER, Escape takes the game value's text back and emits
// MSG_EDIT_ESCAPE, Tab emits MSG_EDIT_TAB (the input pump then moves the focus,
// which writes the text); any other key-down inserts its character at the
// caret, unless the text is full or the character is a control character (below
// 32), does not fit in 16 bits or is half of a surrogate pair (texts hold the
// basic plane only, and a half would be stored as invalid UTF-8). A disabled
// field swallows every message. A masked field shows an asterisk for every
// character. The caret blinks by the engine's frame counter while the field has
// the focus.
//
// The font is referenced, not owned, and must outlive the field. Activation
// resets the field, which takes the game value's text again. Main thread
// only.
class EditWidget : public Widget, public LabelLook {
public:
    class Proto;

    // Capacity refused by setMaxChars: a one-line field never needs more,
    // and data must not make it reserve more.
    static constexpr int32_t kMaxCharsLimit = 65535;

    // The default text font and colour of the moment, centred both ways.
    explicit EditWidget(Node* parent, int32_t maxChars = 80);

    DECLARE_TYPE_TAG();

    // The keys above; 0, or 1 for every message while disabled.
    int onMessage(int32_t id, void* sender, void* data) override;
    // Always.
    bool canFocus() const override;
    // While enabled: the keys it types or edits with (characters, Backspace,
    // Delete, Left, Right, Home, End). Enter, Escape and Tab, which leave
    // the field, stay game keys too.
    bool takesKey(const TKAL::InputEvent& event) const override;
    // Takes the game value's text (when bound), then the node's reset.
    void reset(bool recursive) override;
    // Restarts the blink; on losing the focus writes the text to the bound
    // game value. No focus messages.
    void focusChanged() override;
    // A field of 80 characters without parent, then copyFrom.
    std::unique_ptr<Widget> clone() const override;
    // From another edit field only: its settings (text_id without reading
    // the value, capacity, mask, caret), its current text, then the widget
    // settings.
    bool copyFrom(const Widget& source) override;

    // Copies up to the terminator or the capacity; the caret goes to the end.
    // Null is the empty text.
    void assignText(const uint16_t* text);
    // The text, 0-terminated.
    const uint16_t* text() const { return m_text.data(); }
    int32_t length() const { return m_length; }
    int32_t caret() const { return m_caret; }

    // Stores the id; a non-zero one loads the game value's text.
    void setTextId(int id);
    int textId() const { return m_text_id; }
    // Room for `n` characters; the text and caret are cut to it. A negative
    // count, one above kMaxCharsLimit or a failed allocation changes nothing.
    void setMaxChars(int n);
    int maxChars() const { return m_max_chars; }
    // Non-zero shows asterisks; reads 1 while masked.
    void setPasswd(int on) { m_mask = on != 0 ? u'*' : 0; }
    int passwd() const { return m_mask != 0 ? 1 : 0; }
    void setCaretWidth(int pixels) { m_car_width = pixels; }
    int caretWidth() const { return m_car_width; }
    void setCaretColor(uint32_t argb) { m_car_color = argb; }
    uint32_t caretColor() const { return m_car_color; }
    // Frames per half period; 0 keeps the caret shown.
    void setCaretBlink(uint32_t frames) { m_car_blink = frames; }
    uint32_t caretBlink() const { return m_car_blink; }

protected:
    // The text (or its mask) placed by the alignments, and while focused the
    // caret after the characters before it.
    void drawContent(TKAL::Canvas* canvas, int scene) override;
    // No children are drawn.
    bool drawsChildren() const override { return false; }
    // Moving while focused with a blinking caret; else the look, the text, the
    // mask and the caret.
    void addContentLook(FrameLook& look) const override;

private:
    void restartBlink();
    // Advances the blink by the frame counter; whether the caret shows.
    bool caretPhase();
    void insert(uint16_t c);
    void removeAt(int32_t position);
    void writeValue();
    void readValue();

    // max_chars + 1 units, the text 0-terminated.
    std::vector<uint16_t> m_text;
    int32_t m_text_id = 0;
    int32_t m_max_chars = 0;
    int32_t m_length = 0;
    int32_t m_caret = 0;
    uint16_t m_mask = 0;
    int32_t m_car_width = 12;
    uint32_t m_car_color = 0x80FFFFFF;
    uint32_t m_car_blink = 20;
    // The frame at which the phase last changed; 0 restarts the blink.
    int32_t m_blink_mark = 0;
    bool m_caret_shown = true;
};

} // namespace G2
