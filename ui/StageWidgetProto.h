#pragma once
// Prototype "StageWidget" and its registration.

#include "engine/WorldScope.h"
#include "ui/StageWidget.h"
#include "ui/WidgetProto.h"

namespace G2 {

// The widget rows, then "level", "map_pos", "scene", "outside_color",
// "user_srcoll", "scroll_pause", "camera_min_vel", "camera_max_vel",
// "camera_accel", "zoom_step", "zoom_min". Items get a stage widget showing
// the world its scope lends at that moment (none: a widget without a
// world) under the widget of their parent item; the first item created
// looks up the "Scenes" enumeration below its root (again at later
// creations until it is found).
class StageWidget::Proto : public Widget::Proto {
public:
    // `scope` and `levels` are not owned, may be null and must outlive
    // their binding; every widget made gets the scope's world and the
    // levels.
    Proto(const WorldScope* scope, StageLevelSource* levels, TollbeckScript::Prototype& parent);
    // Widgets made from now on get these; those made before keep theirs.
    void bind(const WorldScope* scope, StageLevelSource* levels);

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;

protected:
    std::unique_ptr<Widget> createWidget(Widget* parent) const override;

private:
    const WorldScope* m_scope;
    StageLevelSource* m_levels;
};

// Registers, once, the tag and the prototype "StageWidget" (the widget base
// first), whose widgets show the world `scope` lends and take their levels
// from `levels`. Part of the game's type registration; a later call binds
// the prototype to the scope and levels it passes (a new run of the game in
// the process).
void registerStageWidget(const WorldScope* scope, StageLevelSource* levels);

} // namespace G2
