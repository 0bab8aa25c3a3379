// The prototypes of the widgets that organise other widgets, and their
// registration.

#include "bindings/AC_GameEnum.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AttributeRows.h"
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
// Shared by the "model" rows of the clone widget and the widget group, which both pass this class
// and this scope to their reference accessors.
constexpr const char* kModelScope = "SCREENS";

} // namespace

// --- button group --------------------------------------------------------------------------

ButtonGroupWidget::Proto::Proto() : WidgetClassProto("ButtonGroupWidget", &widgetPrototype()) {}

// Declares the widget's own rows first, so "current_id" follows them; the row reads and writes
// through currentId and setCurrentId as a game integer enum.
void ButtonGroupWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    // As a static constexpr, the table is built at compile time and lives for the whole program,
    // not only for this call.
    static constexpr AttributeRow kRows[] = {
        {"current_id",
         &sharedController<AC_Method_GameIntEnum<&ButtonGroupWidget::setCurrentId, &ButtonGroupWidget::currentId>>},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// --- stack -------------------------------------------------------------------------------------

StackWidget::Proto::Proto() : WidgetClassProto("StackWidget", &widgetPrototype()) {}

// After the widget rows come "controller", a reference restricted to ButtonGroupWidget items, and
// "current", a plain number.
void StackWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    static constexpr AttributeRow kRows[] = {
        {"controller", referenceAccessor<&StackWidget::setController, &StackWidget::controller>, "ButtonGroupWidget"},
        {"current", accessor<&StackWidget::setCurrent, &StackWidget::current>, "Number"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// --- clone widget ----------------------------------------------------------------------

CloneWidget::Proto::Proto() : WidgetClassProto("CloneWidget", &widgetPrototype()) {}

// After the widget rows come "model", a reference to a Widget item from the SCREENS scope, and
// "group", a plain number.
void CloneWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    static constexpr AttributeRow kRows[] = {
        {"model", referenceAccessor<&CloneWidget::setModel, &CloneWidget::model>, kModelClass, kModelScope},
        {"group", accessor<&CloneWidget::setGroup, &CloneWidget::group>, "Number"},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// Adds nothing to the list, so this prototype offers no prototypes for child items of a clone
// widget.
void CloneWidget::Proto::childPrototypes(const TollbeckScript::Item&, std::vector<TollbeckScript::Prototype*>&)
{
}

// --- widget group ------------------------------------------------------------------------

WidgetGroupWidget::Proto::Proto() : WidgetClassProto("WidgetGroupWidget", &widgetPrototype()) {}

void WidgetGroupWidget::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    Widget::Proto::declareAttributes();
    using G = WidgetGroupWidget;
    using DataId = AC_Method_GameObjEnum<&G::setDataId, &G::dataId>;
    // "data_id" is a game object enum whose controller is tagged with the AbstractTree type tag,
    // as the image widget's "image_id" is tagged with the image item's.
    static constexpr AttributeRow kRows[] = {
        {"model", referenceAccessor<&G::setModel, &G::model>, kModelClass, kModelScope},
        {"data_id", &taggedController<DataId, &AbstractTree::staticTypeTag>},
    };
    declareAttributeRows(*this, attributeRows(kRows));
}

// --- registration ---------------------------------------------------------------------------

void registerGroupWidgetTypes()
{
    // As function statics, the prototypes are built at the first call and live until exit, so the
    // addresses handed to registerWidgetFamily stay valid.
    static ButtonGroupWidget::Proto buttonGroup;
    static StackWidget::Proto stack;
    static CloneWidget::Proto clone;
    static WidgetGroupWidget::Proto widgetGroup;
    // Tags and prototypes go in as two lists in the same order, each tag at the position of its
    // prototype.
    registerWidgetFamily({&ButtonGroupWidget::staticTypeTag, &StackWidget::staticTypeTag,
                          &CloneWidget::staticTypeTag, &WidgetGroupWidget::staticTypeTag},
                         {&buttonGroup, &stack, &clone, &widgetGroup});
}

} // namespace G2
