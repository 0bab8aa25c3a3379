// The prototypes of the widgets that organise other widgets, and their
// registration.

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "foundation/AbstractTree.h"
#include "ui/ButtonGroupWidget.h"
#include "ui/CloneWidget.h"
#include "ui/GroupWidgetTypes.h"
#include "ui/StackWidget.h"
#include "ui/WidgetGroupWidget.h"
#include "ui/WidgetTypes.h"

namespace G2 {

namespace {

// Models are widget items, offered from the screens folder.
constexpr const char* kModelClass = "Widget";
constexpr const char* kModelScope = "SCREENS";

} // namespace

// --- button group --------------------------------------------------------------------------

ButtonGroupWidget::Proto::Proto() : WidgetClassProto("ButtonGroupWidget", &widgetPrototype()) {}

void ButtonGroupWidget::Proto::declareAttributes()
{
    Widget::Proto::declareAttributes();
    static AC_Method_GameIntEnum<&ButtonGroupWidget::setCurrentId, &ButtonGroupWidget::currentId> currentId;
    addAttribute("current_id", &currentId, 0, nullptr);
}

// --- stack -------------------------------------------------------------------------------------

StackWidget::Proto::Proto() : WidgetClassProto("StackWidget", &widgetPrototype()) {}

void StackWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    static AC_Method_Reference<&StackWidget::setController, &StackWidget::controller> controller("ButtonGroupWidget");
    static AC_Method_Scalar<&StackWidget::setCurrent, &StackWidget::current> current("Number");
    addAttribute("controller", &controller, 0, nullptr);
    addAttribute("current", &current, 0, nullptr);
}

// --- clone widget ----------------------------------------------------------------------

CloneWidget::Proto::Proto() : WidgetClassProto("CloneWidget", &widgetPrototype()) {}

void CloneWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    static AC_Method_Reference<&CloneWidget::setModel, &CloneWidget::model> model(kModelClass, kModelScope);
    static AC_Method_Scalar<&CloneWidget::setGroup, &CloneWidget::group> group("Number");
    addAttribute("model", &model, 0, nullptr);
    addAttribute("group", &group, 0, nullptr);
}

void CloneWidget::Proto::childPrototypes(const TollbeckScript::Item&, std::vector<TollbeckScript::Prototype*>&)
{
}

// --- widget group ------------------------------------------------------------------------

WidgetGroupWidget::Proto::Proto() : WidgetClassProto("WidgetGroupWidget", &widgetPrototype()) {}

void WidgetGroupWidget::Proto::declareAttributes()
{
    Widget::Proto::declareAttributes();
    static TollbeckScript::AC_Method_Reference<&WidgetGroupWidget::setModel, &WidgetGroupWidget::model> model(
        kModelClass, kModelScope);
    static AC_Method_GameObjEnum<&WidgetGroupWidget::setDataId, &WidgetGroupWidget::dataId> dataId(
        AbstractTree::staticTypeTag());
    addAttribute("model", &model, 0, nullptr);
    addAttribute("data_id", &dataId, 0, nullptr);
}

// --- registration ---------------------------------------------------------------------------

void registerGroupWidgetTypes()
{
    static ButtonGroupWidget::Proto buttonGroup;
    static StackWidget::Proto stack;
    static CloneWidget::Proto clone;
    static WidgetGroupWidget::Proto widgetGroup;
    registerWidgetFamily({&ButtonGroupWidget::staticTypeTag, &StackWidget::staticTypeTag,
                          &CloneWidget::staticTypeTag, &WidgetGroupWidget::staticTypeTag},
                         {&buttonGroup, &stack, &clone, &widgetGroup});
}

} // namespace G2
