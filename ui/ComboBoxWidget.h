#pragma once
// A drop-down chooser: a push button whose label shows the current row of a
// text list that opens above it as a pop-up with its own scroll bar.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "ui/PushButtonWidget.h"
#include "ui/TextListWidget.h"

namespace G2 {

// Checking the button opens the pop-up (a list container holding the list, at
// most 8 rows high, the combo's width, its bottom on the combo's top, the
// current row selected and scrolled into view), as the modal widget of the
// combo's display layer without taking the focus. Picking a row,
// unchecking, losing the focus or leaving the pop-up without the pointer over
// the combo or the pop-up for `delay` closes it (the automatic close is armed
// only when the pop-up was opened with the pointer over the combo). The
// current row may be mirrored in a game int value, read when bound and at
// every activation, written only when a row is set or picked; a change of
// the current row emits MSG_COMBO_CHANGED with the row. The label shows the
// current row's first cell when that is a text.
//
// The combo owns the pop-up container, which owns the list; the list's
// rows come from the combo's own lines or a game object value (referenced).
// Main thread only.
class ComboBoxWidget : public LabelPushButtonWidget {
public:
    class Proto;

    // `source` (may be null) and `valueIndex` are the list's. Row 0 becomes
    // current when the source can select it.
    ComboBoxWidget(Node* parent, int32_t identifier = 0, AbstractTree* source = nullptr, int32_t valueIndex = 0);
    // Closes an open pop-up and leaves the list and the frame clock before
    // the pop-up goes.
    ~ComboBoxWidget() override;

    DECLARE_TYPE_TAG();

    // MSG_CHECKED_CHANGED of its own toggle opens or closes, MSG_ROW_PICKED of
    // the list picks, MSG_FRAME_START of the frame clock closes an idle pop-up,
    // Escape closes the open pop-up keeping the current row (0 for these); the
    // rest is the push button's (Enter toggles: opens, or closes picking the
    // selected row).
    int onMessage(int32_t id, void* sender, void* data) override;
    // The label follows a text change (a language switch), then the node.
    void update() override;
    // Losing the focus closes and puts the list's selection back on the
    // current row; then the widget's focus messages.
    void focusChanged() override;
    // Escape while the list is open: it closes the list, and nothing else.
    bool takesKey(const TKAL::InputEvent& event) const override;
    // With a bound value, reads it again as setCurrentId does (at every
    // activation: each time the screen shows); then the node's reset.
    void reset(bool recursive) override;

    // Selects the row in the list; when it is selectable: the label shows it,
    // the bound value takes it and, when it differs, MSG_COMBO_CHANGED goes
    // out. False (the list's selection cleared, nothing else) otherwise.
    bool setCurrent(int32_t row);
    int32_t current() const { return m_current; }
    // 0 unbinds; otherwise the value (at group()) is read and, when the list
    // can select it, becomes current as by setCurrent, without being written
    // back.
    void setCurrentId(int id);
    int currentId() const { return m_current_id; }
    // 0 stops reading; otherwise the list shows the game object value (at
    // group()). The current row is not re-evaluated.
    void setDataId(int id);
    int dataId() const { return m_data_id; }
    // Seconds; kept in whole milliseconds, truncated.
    void setDelay(double seconds);
    double delay() const { return m_delay / 1000.0; }
    bool isOpen() const;

    // --- forwarded to the parts -------------------------------------------------

    // The container's style frame, border and spacing.
    void setCStyle(TKAL::Frame* frame);
    TKAL::Frame* cStyle() const;
    void setCBorder(int border);
    int cBorder() const;
    void setCSpacing(int spacing);
    int cSpacing() const;
    // The pop-up's scroll bar style.
    void setSStyle(ScrollWidget::Style* style);
    ScrollWidget::Style* sStyle() const;
    // The list's table and item styles, row renderer, row height and margin.
    void setTStyle(TableWidget::Style* style);
    TableWidget::Style* tStyle() const;
    void setItemStyle(ListWidget::ItemStyle* style);
    ListWidget::ItemStyle* itemStyle() const;
    void setItemFont(TKAL::Font* font);
    TKAL::Font* itemFont() const;
    void setItemColor(uint32_t argb);
    uint32_t itemColor() const;
    void setItemHeight(int pixels);
    int itemHeight() const;
    void setItemMargin(int pixels);
    int itemMargin() const;
    void setTextLines(const char* text);
    const char* textLines() const;
    // The label's font, colour, alignment and margin.
    void setFont(TKAL::Font* font);
    TKAL::Font* font() const;
    void setTextColor(uint32_t argb);
    uint32_t textColor() const;
    void setTextHAlign(int align);
    int textHAlign() const;
    void setTextMargin(int margin);
    int textMargin() const;

    ListContainerWidget& container() const { return *m_container; }
    TextListWidget& list() const { return *m_list; }

protected:
    // Moving: the list and its closing delay change the box by themselves.
    void addContentLook(FrameLook& look) const override;

private:
    void open();
    // Closes the pop-up when it is this combo's and showing.
    void closePopUp();
    // setCurrent without writing the bound value.
    bool takeRow(int32_t row);
    // The bound value's row, when bound, taken by takeRow.
    void readCurrent();
    // The label shows the first cell of `row` when it is a text, else "".
    void showRow(int32_t row);

    uint32_t m_delay = 100;
    uint32_t m_close_time = 0;
    bool m_close_pending = false;
    std::unique_ptr<ListContainerWidget> m_container;
    TextListWidget* m_list;
    int32_t m_current = -1;
    int32_t m_current_id = 0;
    int32_t m_data_id = 0;
    uint32_t m_seen_text_serial = 0;
};

} // namespace G2
