#pragma once
// The stage widget: the screen element through which the game world is shown
// and run. It hands the world its level and camera settings when its screen
// becomes active, steps it every frame unless paused, and draws it under its
// own child widgets.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "ui/Widget.h"

namespace G2 {

class MapStack;
class World;

// Where a stage widget without a level of its own finds the one to play: the
// game's level catalogue, with the level selected to play next and the one
// being played. Implemented by the game; must outlive the stage widgets.
class StageLevelSource {
public:
    virtual ~StageLevelSource();
    // Null for none.
    virtual MapStack* selectedLevel() const = 0;
    virtual void setSelectedLevel(MapStack* level) = 0;
    virtual MapStack* playingLevel() const = 0;
    virtual void setPlayingLevel(MapStack* level) = 0;
};

// Every stage widget shows the same world, the one its prototype was given;
// the world, the level source and the level are referenced, never owned, and
// must outlive the widget. Without a world the widget draws only its frame
// and children. A copy (clone) is a plain widget: a second stage would step
// the one world twice a frame. Main thread only.
class StageWidget : public Widget {
public:
    class Proto;

    // Marked WIDGET_STAGE (the view is kept inside the map). `world` and
    // `levels` may be null.
    explicit StageWidget(Node* parent, World* world = nullptr, StageLevelSource* levels = nullptr);

    DECLARE_TYPE_TAG();

    // With NODE_ACTIVE clear only the world's finish runs. Otherwise the
    // widget activates, copies its settings into the world and, unless the
    // world already started a level this frame, chooses the level (its own,
    // else the selected one, which becomes the playing one and leaves the
    // selection, else the playing one), attaches it and activates the world
    // with `cause`.
    void activate(TollbeckScript::Condition* cause) override;
    // While NODE_ACTIVE: the widget, then the world (which ends its level).
    void deactivate() override;
    // The widget's machine and children; then, unless paused or the world
    // is held still, the world's view commit, pre-update pass and update
    // (while NODE_UPDATED is set). The world's paused flag follows both.
    void update() override;
    // While a world runs here (not paused): the keys a player acts on it
    // with, which then move no focus.
    uint32_t ownGameKeys() const override;

    // Null: the catalogue chooses.
    void setIniMap(MapStack* map) { m_level = map; }
    MapStack* iniMap() const { return m_level; }
    // A "Scenes" symbol; the world spawns placements of 1 << (scene % 32).
    void setScene(uint32_t scene) { m_scene = scene; }
    uint32_t scene() const { return m_scene; }
    // While true the world is drawn but neither stepped nor moved.
    void setPause(bool pause) { m_pause = pause; }
    bool pause() const { return m_pause; }
    World* world() const { return m_world; }

protected:
    // The world's camera and zoom for this rectangle, the view kept inside
    // the map while WIDGET_STAGE is set, then the world, at the inner origin.
    void drawContent(TKAL::Canvas* canvas, int scene) override;

private:
    // The level the world plays next (see activate).
    MapStack* chooseLevel();
    void copySettingsIntoWorld();

    uint32_t m_outside_color = 0;
    float m_zoom_step = 0.05f;
    float m_zoom_min = 1.0f;
    int32_t m_user_scroll = 0;
    uint32_t m_scroll_pause = 1500;
    float m_scroll_min_vel = 12.0f;
    float m_scroll_max_vel = 250.0f;
    float m_scroll_accel = 0.1f;
    uint32_t m_scene = 0;
    int32_t m_map_position[2] = {0, 0};
    World* m_world;
    StageLevelSource* m_levels;
    int32_t m_extra = 0;
    MapStack* m_level = nullptr;
    bool m_pause = false;
};

} // namespace G2
