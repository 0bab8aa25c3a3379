#pragma once
// Prototype "StageWidget" and its registration.

#include "ui/StageWidget.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows, then "level", "map_pos", "scene", "outside_color",
// "user_srcoll", "scroll_pause", "camera_min_vel", "camera_max_vel",
// "camera_accel", "zoom_step", "zoom_min". Items get a stage widget showing
// the prototype's world under the widget of their parent item; the first
// item created looks up the "Scenes" enumeration below its root (again at
// later creations until it is found).
class StageWidget::Proto : public Widget::Proto {
public:
    // `world` and `levels` are not owned and may be null; every widget made
    // gets both.
    Proto(World* world, StageLevelSource* levels, TollbeckScript::Prototype& parent);
    // Widgets made from now on get these; those made before keep theirs.
    void bind(World* world, StageLevelSource* levels);

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;

protected:
    std::unique_ptr<Widget> createWidget(Widget* parent) const override;

private:
    World* m_world;
    StageLevelSource* m_levels;
};

// Registers, once, the tag and the prototype "StageWidget" (the widget base
// first), whose widgets show `world` and take their levels from `levels`.
// Part of the game's type registration; a later call gives the prototype
// the world and levels it passes (a new run of the game in the process).
void registerStageWidget(World* world, StageLevelSource* levels);

} // namespace G2
