#pragma once
// Progress bars: a value between 0 and a maximum shown as a filled and an
// empty part of a track, horizontally (filling from the left) or vertically
// (from the bottom), usually bound to a game int value.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"
#include "ui/StyleRecord.h"
#include "ui/Widget.h"

namespace TKAL {
class Frame;
}

namespace G2 {

// The value, its maximum and the optional game value binding; draws nothing
// of its own.
class ProgressWidget : public Widget {
public:
    ProgressWidget(Node* parent, int32_t max);

    DECLARE_TYPE_TAG();

    // The game int value (at group()) that bound bars read at every draw;
    // 0 unbinds.
    virtual void setValueId(int id) { m_value_id = id; }
    virtual int valueId() const { return m_value_id; }

    // From another progress widget only: value_id, the current value kept
    // within this bar's maximum of before the copy, the maximum, then the
    // widget settings.
    bool copyFrom(const Widget& source) override;

    // Clamped to the maximum, then to 0; marks for redraw when it changed.
    void setCurrent(int32_t value);
    int32_t current() const { return m_current; }
    // Marks for redraw when it changed; the current value is not clamped
    // again.
    void setMax(int32_t max);
    int32_t getMax() const { return m_max; }

protected:
    // The value shown and the maximum.
    void addContentLook(FrameLook& look) const override;

private:
    int32_t m_value_id = 0;
    int32_t m_current = 0;
    int32_t m_max;
};

// Draws the bar with three frames of its style: the style frame around it,
// the foreground over the filled part and the background over the rest.
// The style is referenced, not owned, and must outlive the widget; none
// stands for the built-in style. Children are not drawn.
class ProgressFrameWidget : public ProgressWidget {
public:
    class Proto;
    class Style;

    explicit ProgressFrameWidget(Node* parent, int32_t max = 100);

    DECLARE_TYPE_TAG();

    // A new bar of maximum 100 without parent.
    std::unique_ptr<Widget> clone() const override;
    // From another progress frame widget only: its style, then the progress
    // copy.
    bool copyFrom(const Widget& source) override;

    // Null takes the built-in style; the style's frame becomes the widget's
    // style frame. pFStyle answers the style set (null for the built-in).
    void setPFStyle(Style* style);
    Style* pFStyle() const { return m_pfstyle; }
    // The style in use, never null.
    const Style& progressStyle() const;

protected:
    // A bound bar first takes the game value; then the two parts of the
    // track inside the inner rectangle less the style's border. A maximum of
    // 0 or less shows the background over the whole track; a filled part
    // never passes the track's end.
    void drawContent(TKAL::Canvas* canvas, int scene) override;
    bool drawsChildren() const override { return false; }
    // The value's and the bar's style.
    void addContentLook(FrameLook& look) const override;

private:
    Style* m_pfstyle = nullptr;
};

// A plain record of the data (prototype "ProgressFrameStyle"); all 0 or
// none by default: horizontal, no frames.
class ProgressFrameWidget::Style : public StyleRecord<ProgressFrameWidget::Style> {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // Pixels between the inner rectangle and the track.
    int32_t m_border = 0;
    // Pixels the filled part always has.
    int32_t m_min_size = 0;
    TKAL::Frame* m_frame = nullptr;
    TKAL::Frame* m_fg = nullptr;
    TKAL::Frame* m_bg = nullptr;
    // Non-zero: vertical, filling from the bottom.
    uint8_t m_vert = 0;
};

} // namespace G2
