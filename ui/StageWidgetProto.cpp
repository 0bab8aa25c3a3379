/*
 * Builds the "StageWidget" prototype. Its attribute rows map data keys onto StageWidget setters
 * and members, and create prepares the scene names before the base creates the item. createWidget
 * makes each widget with the world the scope lends at that moment, and registerStageWidget
 * registers the prototype once and rebinds it on later calls.
 */
#include "ui/StageWidgetProto.h"

#include "bindings/AC_Token.h"
#include "bindings/AttributeRows.h"
#include "engine/maps/MapStack.h"
#include "foundation/Contract.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {

using SceneToken = TollbeckScript::AC_Method_Token_Enum<&StageWidget::setScene, &StageWidget::scene>;

} // namespace

StageWidget::Proto::Proto(const WorldScope* scope, StageLevelSource* levels, TollbeckScript::Prototype& parent)
    : Widget::Proto("StageWidget", &parent), m_scope(scope), m_levels(levels)
{
}

void StageWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Base rows first, so the widget keys come before these.
    Widget::Proto::declareAttributes();
    using S = StageWidget;
    static constexpr AttributeRow kRows[] = {
        {"level", referenceAccessor<&S::setIniMap, &S::iniMap>, "MapStack"},
        {"map_pos", memberVector<&S::m_map_position>, "Vector"},
        {"scene", &sharedController<SceneToken>},
        {"outside_color", member<&S::m_outside_color>, "Color"},
        // The data's own spelling.
        {"user_srcoll", member<&S::m_user_scroll>, "Number"},
        {"scroll_pause", member<&S::m_scroll_pause>, "Number"},
        {"camera_min_vel", member<&S::m_scroll_min_vel>, "Number"},
        {"camera_max_vel", member<&S::m_scroll_max_vel>, "Number"},
        {"camera_accel", member<&S::m_scroll_accel>, "Number"},
        {"zoom_step", member<&S::m_zoom_step>, "Number"},
        {"zoom_min", member<&S::m_zoom_min>, "Number"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

bool StageWidget::Proto::create(TollbeckScript::Item& item)
{
    // The same shared controller serves the "scene" row, so scene symbols resolve against the
    // enumeration found here.
    TollbeckScript::sharedController<SceneToken>().findEnumeration(item, TollbeckScript::symbols::SCENES);
    return Widget::Proto::create(item);
}

std::unique_ptr<Widget> StageWidget::Proto::createWidget(Widget* parent) const
{
    // A null scope gives a widget without a world.
    return std::make_unique<StageWidget>(parent, m_scope ? m_scope->lentWorld() : nullptr, m_levels);
}

void StageWidget::Proto::bind(const WorldScope* scope, StageLevelSource* levels)
{
    // Widgets already made keep the world and levels they were built with.
    m_scope = scope;
    m_levels = levels;
}

void registerStageWidget(const WorldScope* scope, StageLevelSource* levels)
{
    // Set on the first call; a later call finds it and only rebinds.
    static StageWidget::Proto* registered = nullptr;
    if (registered) {
        registered->bind(scope, levels);
        return;
    }
    // The widget types come first, so the "Widget" prototype exists for the lookup and the
    // contract below.
    registerWidgetTypes();
    StageWidget::staticTypeTag();
    TollbeckScript::Prototype* widget = TollbeckScript::Prototype::find("Widget");
    VORLA_CONTRACT(widget != nullptr);
    // A function-local static, built on the first call only and kept for the run.
    static StageWidget::Proto prototype(scope, levels, *widget);
    registered = &prototype;
    TollbeckScript::Prototype::registerPrototype(prototype);
}

} // namespace G2
