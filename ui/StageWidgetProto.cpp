#include "ui/StageWidgetProto.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Token.h"
#include "engine/maps/MapStack.h"
#include "foundation/Contract.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {

using SceneToken = TollbeckScript::AC_Method_Token_Enum<&StageWidget::setScene, &StageWidget::scene>;

SceneToken& sceneToken()
{
    static SceneToken token;
    return token;
}

} // namespace

StageWidget::Proto::Proto(World* world, StageLevelSource* levels, TollbeckScript::Prototype& parent)
    : Widget::Proto("StageWidget", &parent), m_world(world), m_levels(levels)
{
}

void StageWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    static AC_Method_Reference<&StageWidget::setIniMap, &StageWidget::iniMap> level("MapStack");
    static AC_Member_Vector<&StageWidget::m_map_position> mapPosition("Vector");
    static AC_Member_Scalar<&StageWidget::m_outside_color> outsideColor("Color");
    static AC_Member_Scalar<&StageWidget::m_user_scroll> userScroll("Number");
    static AC_Member_Scalar<&StageWidget::m_scroll_pause> scrollPause("Number");
    static AC_Member_Scalar<&StageWidget::m_scroll_min_vel> minVel("Number");
    static AC_Member_Scalar<&StageWidget::m_scroll_max_vel> maxVel("Number");
    static AC_Member_Scalar<&StageWidget::m_scroll_accel> accel("Number");
    static AC_Member_Scalar<&StageWidget::m_zoom_step> zoomStep("Number");
    static AC_Member_Scalar<&StageWidget::m_zoom_min> zoomMin("Number");
    addAttribute("level", &level, 0, nullptr);
    addAttribute("map_pos", &mapPosition, 0, nullptr);
    addAttribute("scene", &sceneToken(), 0, nullptr);
    addAttribute("outside_color", &outsideColor, 0, nullptr);
    // The data's own spelling.
    addAttribute("user_srcoll", &userScroll, 0, nullptr);
    addAttribute("scroll_pause", &scrollPause, 0, nullptr);
    addAttribute("camera_min_vel", &minVel, 0, nullptr);
    addAttribute("camera_max_vel", &maxVel, 0, nullptr);
    addAttribute("camera_accel", &accel, 0, nullptr);
    addAttribute("zoom_step", &zoomStep, 0, nullptr);
    addAttribute("zoom_min", &zoomMin, 0, nullptr);
}

bool StageWidget::Proto::create(TollbeckScript::Item& item)
{
    sceneToken().findEnumeration(item, TollbeckScript::symbols::SCENES);
    return Widget::Proto::create(item);
}

std::unique_ptr<Widget> StageWidget::Proto::createWidget(Widget* parent) const
{
    return std::make_unique<StageWidget>(parent, m_world, m_levels);
}

void StageWidget::Proto::bind(World* world, StageLevelSource* levels)
{
    m_world = world;
    m_levels = levels;
}

void registerStageWidget(World* world, StageLevelSource* levels)
{
    static StageWidget::Proto* registered = nullptr;
    if (registered) {
        registered->bind(world, levels);
        return;
    }
    registerWidgetTypes();
    StageWidget::staticTypeTag();
    TollbeckScript::Prototype* widget = TollbeckScript::Prototype::find("Widget");
    VORLA_CONTRACT(widget != nullptr);
    static StageWidget::Proto prototype(world, levels, *widget);
    registered = &prototype;
    TollbeckScript::Prototype::registerPrototype(prototype);
}

} // namespace G2
