/*
 * Runs a referenced World through a screen widget. activate copies the camera settings into the
 * world and picks its level through chooseLevel, from the widget's own level or from the
 * StageLevelSource. update sets the world's paused flag and steps the world each frame, and
 * drawContent fits the world's view to the rectangle and draws it. Every path checks m_world
 * first, so a widget without one behaves as a plain widget.
 */
#include "ui/StageWidget.h"

#include "engine/KeyBindings.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"

namespace G2 {

StageLevelSource::~StageLevelSource() = default;

StageWidget::StageWidget(Node* parent, World* world, StageLevelSource* levels)
    : Widget(parent), m_world(world), m_levels(levels)
{
    setFlags(WIDGET_STAGE);
}

DEFINE_TYPE_TAG(StageWidget, Widget, "StageWidget")

void StageWidget::activate(TollbeckScript::Condition* cause)
{
    if (!hasFlags(NODE_ACTIVE)) {
        if (m_world)
            m_world->finish();
        return;
    }
    Widget::activate(cause);
    if (!m_world)
        return;
    copySettingsIntoWorld();
    // A level started in this frame and not drawn yet stays.
    if (m_world->hasFlags(WORLD_STARTED))
        return;
    m_world->setView(chooseLevel());
    m_world->activate(cause);
}

void StageWidget::copySettingsIntoWorld()
{
    // The modulo keeps the shift under 32: scene 33 gives 1u << 1, a mask of 2.
    m_world->setSceneMask(1u << (m_scene % 32));
    WorldViewSettings& view = m_world->viewSettings();
    view.m_zoom_min = m_zoom_min;
    view.m_zoom_step = m_zoom_step;
    view.m_user_scroll = m_user_scroll;
    view.m_scroll_pause = static_cast<float>(m_scroll_pause);
    view.m_scroll_min_vel = m_scroll_min_vel;
    view.m_scroll_max_vel = m_scroll_max_vel;
    view.m_scroll_accel = m_scroll_accel;
    view.m_outside_color = m_outside_color;
    view.m_map_position[0] = m_map_position[0];
    view.m_map_position[1] = m_map_position[1];
}

MapStack* StageWidget::chooseLevel()
{
    if (m_level || !m_levels)
        return m_level;
    if (MapStack* selected = m_levels->selectedLevel()) {
        // The selection is consumed: it becomes the playing level and is cleared, so the next
        // activation replays it through playingLevel.
        m_levels->setPlayingLevel(selected);
        m_levels->setSelectedLevel(nullptr);
        return selected;
    }
    return m_levels->playingLevel();
}

void StageWidget::deactivate()
{
    if (!hasFlags(NODE_ACTIVE))
        return;
    Widget::deactivate();
    if (m_world)
        m_world->deactivate();
}

void StageWidget::update()
{
    Widget::update();
    if (!m_world)
        return;
    // Paused first, so each early return leaves the world paused; when neither pause applies, the
    // world stays unpaused even if NODE_UPDATED is clear and nothing is stepped.
    m_world->setPaused(1);
    if (m_pause || m_world->heldStill())
        return;
    m_world->setPaused(0);
    if (!hasFlags(NODE_UPDATED))
        return;
    // The view is committed before the pre-update and update passes run.
    m_world->commitView();
    m_world->preUpdate();
    m_world->update();
}

uint32_t StageWidget::ownGameKeys() const
{
    // The fire keys that charge and aim the creature's jumps, and the keys
    // that move and zoom the view.
    constexpr uint32_t kWorldKeys = FIRE_UP | FIRE_DOWN | FIRE_LEFT | FIRE_RIGHT | VIEW_UP | VIEW_DOWN | VIEW_LEFT |
                                    VIEW_RIGHT | ZOOM_IN | ZOOM_OUT;
    return m_world && !m_pause ? kWorldKeys : 0;
}

void StageWidget::drawContent(TKAL::Canvas* canvas, int)
{
    if (!m_world)
        return;
    m_world->updateView(rect(), m_extra);
    if (hasFlags(WIDGET_STAGE))
        m_world->clampView(rect(), m_extra);
    m_world->draw(canvas, 0, 0, m_extra);
}

} // namespace G2
