#pragma once
// The aiming control: dragged with the left button, it turns the vector
// from its centre to the pointer into an angle and a distance, each snapped
// to a number of steps inside limits, writes both to game int values,
// holds game keys down while the drag lasts and shows an arrow rotated by
// the angle and stretched to the distance.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "ui/Widget.h"
#include "ui/WidgetProto.h"

namespace TKAL {
class ImageItem;
}

namespace G2 {

// Angles in the data are degrees, held as radians; distances are pixels.
// Points (centre, pointer) are relative to the rectangle's origin and drawn
// in the inner rectangle's canvas, so a border shifts the images by its
// width. The images are referenced, not owned. The keys of "key_mask" go
// down at every drag pass and up at the first pointer pass after the drag
// without the left button, or when the widget is activated, deactivated or
// deleted mid-drag; a pass without a drag releases nothing, so a key held
// on the keyboard stays held. Clones are plain widgets.
class SpringWidget : public Widget {
public:
    class Proto;

    // The defaults: angles 0 to 360 and distances 50 to 500 pixels, 32 steps
    // each, distance values up to 32, the arrow shown for ever after a drag.
    explicit SpringWidget(Node* parent);
    // Releases the keys of a drag still going on.
    ~SpringWidget() override;

    DECLARE_TYPE_TAG();

    // With the left button held and the point inside the rectangle: a drag
    // pass (true); otherwise the widget's pointer handling, after releasing
    // the keys when a drag just ended.
    bool handlePointer(int x, int y) override;
    // updateSteps (ending a drag), then the widget's activation.
    void activate(TollbeckScript::Condition* argument) override;
    // Ends a drag, then the widget's deactivation.
    void deactivate() override;
    // Counts the arrow's frames down while no drag goes on (a negative
    // duration never counts down), then the node's pre-update.
    void preUpdate() override;

    // Derives the steps and the angle window from the limits, takes the
    // arrow's scale from its image's width (kept when it has none) and ends
    // any drag, so no arrow shows until the next one. Step counts below 1
    // count as 1.
    void updateSteps();

    // Limits; each setter stores, then runs updateSteps.
    void setRadiusMin(int radius);
    int radiusMin() const { return m_radius_min; }
    void setRadiusMax(int radius);
    int radiusMax() const { return m_radius_max; }
    void setAngleMin(int degrees);
    int angleMin() const { return m_angle_min; }
    void setAngleMax(int degrees);
    int angleMax() const { return m_angle_max; }
    void setAngleSteps(int steps);
    int angleSteps() const { return m_angle_steps; }
    void setDistMax(int value);
    int distMax() const { return m_dist_max; }
    void setDistSteps(int steps);
    int distSteps() const { return m_dist_steps; }

    // Not owned; null for none. Only the arrow's setter runs updateSteps.
    void setImageBackground(TKAL::ImageItem* image) { m_image_background = image; }
    TKAL::ImageItem* imageBackground() const { return m_image_background; }
    void setImageArrow(TKAL::ImageItem* image);
    TKAL::ImageItem* imageArrow() const { return m_image_arrow; }
    void setImagePointer(TKAL::ImageItem* image) { m_image_pointer = image; }
    TKAL::ImageItem* imagePointer() const { return m_image_pointer; }

    // Members the data sets directly.
    void setAngleId(int id) { m_cur_angle_id = id; }
    void setDistId(int id) { m_cur_dist_id = id; }
    void setShowDuration(int frames) { m_show_duration = frames; }
    void setCenter(int x, int y)
    {
        m_center[0] = x;
        m_center[1] = y;
    }
    void setKeyMask(uint32_t keys) { m_key_mask = keys; }

    // The snapped angle (radians) and distance (pixels) of the last aim.
    double angle() const { return m_angle; }
    double radius() const { return m_radius; }
    bool dragging() const { return m_dragging; }
    bool aimed() const { return m_aimed; }
    int showCount() const { return m_show_count; }

protected:
    // The arrow (while shown after an aim), the background over it, and the
    // pointer image while dragging.
    void drawContent(TKAL::Canvas* canvas, int scene) override;

private:
    // Releases the keys when a drag is going on, and ends it.
    void endDrag();
    // One drag pass at (lx, ly) in the rectangle; true.
    bool aim(int lx, int ly);

    int32_t m_cur_angle_id = 0;
    int32_t m_cur_dist_id = 0;
    int32_t m_show_duration = -1;
    int m_center[2] = {0, 0};
    uint32_t m_key_mask = 0;
    TKAL::ImageItem* m_image_background = nullptr;
    TKAL::ImageItem* m_image_arrow = nullptr;
    TKAL::ImageItem* m_image_pointer = nullptr;
    int32_t m_angle_min = 0;
    int32_t m_angle_max = 360;
    int32_t m_angle_steps = 32;
    int32_t m_radius_min = 50;
    int32_t m_radius_max = 500;
    int32_t m_dist_max = 32;
    int32_t m_dist_steps = 32;
    double m_angle = 0;
    double m_radius = 0;
    double m_radius_step = 0;
    double m_value_step = 0;
    double m_window_min = 0;
    double m_window_max = 0;
    double m_angle_base = 0;
    double m_angle_step = 0;
    double m_arrow_scale = 0;
    int32_t m_show_count = 0;
    bool m_dragging = false;
    bool m_aimed = false;
    int m_press_pos[2] = {0, 0};
};

// The widget rows, then "cur_angle_id", "cur_dist_id", "image_background",
// "image_arrow", "image_pointer", "show_duration", "center", "radius_min",
// "radius_max", "angle_min", "angle_max", "angle_steps", "dist_max",
// "dist_steps", "key_mask" (game-key names). Items get a spring under the
// widget of their parent item.
class SpringWidget::Proto : public WidgetClassProto<SpringWidget> {
public:
    Proto();
    void declareAttributes() override;
};

// Registers, once, the "SpringWidget" tag and prototype (the widget base
// first). Part of the game's type registration.
void registerSpringWidgetTypes();

} // namespace G2
