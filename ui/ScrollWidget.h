#pragma once
// The scroll bar: an up button, a track with a draggable marker and a down
// button, showing which part of a longer content is in view and turning
// clicks, drags and wheel turns into scroll messages. It scrolls nothing
// itself: a listener (a list) moves its content and pushes the position
// back, unless the bar moves its own marker (auto_position), as a slider.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"
#include "ui/ButtonWidget.h"
#include "ui/StyleRecord.h"

namespace TKAL {
class Frame;
}

namespace G2 {

class ListWidget;

// Messages on the bar's emitter (data 0 unless said): MSG_SCROLL_DRAGGED_V
// (vertical) or MSG_SCROLL_DRAGGED_H (horizontal) with the new position when
// the marker is dragged; MSG_LINE_BACK_V / MSG_LINE_BACK_H line back (up
// button, wheel up, lineUp); MSG_LINE_FORWARD_V / MSG_LINE_FORWARD_H line
// forward; MSG_PAGE_BACK_V / MSG_PAGE_BACK_H page back and MSG_PAGE_FORWARD_V /
// MSG_PAGE_FORWARD_H page forward (a press on the track before or after the
// marker). The bar handles MSG_CLICKED of its buttons and MSG_BUTTONS_RELEASED
// (the left button released after a drag).
//
// The bar owns its four parts through the node tree; the style and its
// frames are referenced, never owned, and must outlive the bar (null stands
// for the built-in style). Position, step and max are kept in 32 bits and
// every product or sum of them is computed in 64. Main thread only.
class ScrollWidget : public Widget {
public:
    class Proto;
    class Style;

    // Parts made, the built-in style applied, step 5 and max 10.
    explicit ScrollWidget(Node* parent);
    // Unlinks the list that follows the bar.
    ~ScrollWidget() override;

    DECLARE_TYPE_TAG();

    // MSG_CLICKED from the up or down button: lineUp / lineDown;
    // MSG_BUTTONS_RELEASED ends a drag. 1 when handled; every other message is
    // the widget's.
    int onMessage(int32_t id, void* sender, void* data) override;
    // Takes the bound value, re-applies the style and shows or hides the
    // parts, then draws as a widget (the marker pressed while dragged).
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override;
    // Unless flagged not focusable.
    bool canFocus() const override;
    // Wheel turns (anywhere the bar is offered the pointer), presses on the
    // track (page messages) or the marker (a drag), drag motion; presses on
    // the buttons go to them. A press or drag step takes the focus and the
    // pointer.
    bool handlePointer(int x, int y) override;
    // The widget layout, then the marker placed on the new track.
    void layout(const TKAL::Rect& inner) override;

    // Null takes the built-in style. Sizes the bar, its parts and their
    // styles from the style and asks for a relayout. sStyle answers the
    // style set (null for the built-in one).
    void setSStyle(Style* style);
    Style* sStyle() const { return m_style; }
    // The style in use, never null.
    const Style& scrollStyle() const;

    // Stores both, then places the marker at the position again.
    void setView(int step, int max);
    void setViewStep(int step) { setView(step, m_max); }
    int viewStep() const { return m_step; }
    void setViewMax(int max) { setView(m_step, max); }
    int viewMax() const { return m_max; }
    // Clamps to 0 first, then to max - step (so a view larger than the
    // content gives a negative position), places the marker and writes the
    // bound value, even when unchanged.
    void setMarkerPos(int position);
    int markerPos() const { return m_position; }
    void setAutoPos(int on) { m_auto_position = on != 0; }
    int autoPos() const { return m_auto_position; }
    // Hides the marker and the buttons while max equals step.
    void setAutoMarker(int on) { m_auto_marker = on != 0; }
    int autoMarker() const { return m_auto_marker; }
    // Pixels; 0 makes the marker as long as step is of max.
    void setMarkerSize(int pixels);
    int markerSize() const { return m_marker_size; }
    // The buttons show only while this and the style's flag are both set.
    void setShowButtons(int on);
    int showButtons() const { return m_show_buttons; }
    // A game int value (at group()) mirroring the position; 0 unbinds.
    void setValueId(int id) { m_value_id = id; }
    int valueId() const { return m_value_id; }
    bool isDragging() const { return m_dragging; }

    // One step back or forward, as the up or down button: moves the marker when
    // auto_position is on, then emits MSG_LINE_BACK_V / MSG_LINE_FORWARD_V
    // (MSG_LINE_BACK_H / MSG_LINE_FORWARD_H).
    void lineUp();
    void lineDown();

    // The parts, for listeners and tests.
    ButtonWidget* upButton() const { return m_up; }
    ButtonWidget* downButton() const { return m_down; }
    Widget* track() const { return m_track; }
    ButtonWidget* marker() const { return m_marker; }

private:
    friend class ListWidget;

    bool vertical() const;
    // The style's sizes and frames onto the bar and its parts.
    void applyStyle();
    // Shows or hides the parts by auto_marker and the button flags.
    void updateParts();
    // Position clamped in 64 bits, then the marker geometry.
    void moveTo(int64_t position);
    void placeMarker();
    // The page message at a point relative to the bar's rectangle (moving
    // the marker first under auto_position), -1 on the marker, 0 off the
    // track.
    int32_t pageAt(int dx, int dy);
    // The marker's start `p` along a track `length` long becomes a position.
    void dragMarker(int p, int length);
    // Called by the list that follows this bar when it links or leaves.
    void setFollower(ListWidget* list) { m_follower = list; }

    int32_t m_value_id = 0;
    int32_t m_step = 5;
    int32_t m_max = 10;
    int32_t m_position = 0;
    Style* m_style = nullptr;
    ButtonWidget* m_up;
    Widget* m_track;
    ButtonWidget* m_down;
    ButtonWidget* m_marker;
    int32_t m_drag_offset = 0;
    int32_t m_marker_size = 0;
    bool m_auto_position = false;
    bool m_auto_marker = true;
    bool m_show_buttons = true;
    bool m_dragging = false;
    // The list subscribed to this bar, told when the bar goes.
    ListWidget* m_follower = nullptr;
};

// The look of scroll bars (prototype "ScrollStyle"): orientation, thickness,
// whether the buttons show, the button styles of the parts and the track's
// frame. A plain record of the data, referenced by any number of bars; the
// bars take changes at their next draw.
class ScrollWidget::Style : public StyleRecord<ScrollWidget::Style> {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // Non-zero: horizontal.
    uint8_t m_type = 0;
    // Thickness of the bar and side of its square buttons.
    uint8_t m_icosize = 32;
    uint8_t m_show_buttons = 0;
    ButtonWidget::Style* m_up = nullptr;
    ButtonWidget::Style* m_down = nullptr;
    ButtonWidget::Style* m_marker = nullptr;
    TKAL::Frame* m_frame = nullptr;
};

} // namespace G2
