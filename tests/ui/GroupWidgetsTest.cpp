// Widgets made of copies of a model: clone widgets rebuilt at each
// activation with a group index of their own, and widget groups showing one
// copy per row of a table.

#include "ImageFakes.h"
#include "ItemTree.h"
#include "WidgetFixture.h"
#include "foundation/AbstractTree.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/ReferenceController.h"
#include "support/MapValues.h"
#include "ui/CloneWidget.h"
#include "ui/GroupWidgetTypes.h"
#include "ui/LabelWidget.h"
#include "ui/WidgetGroupWidget.h"

using namespace WidgetFixture;
using G2::CloneWidget;
using G2::Widget;
using G2::WidgetGroupWidget;

namespace {

// Game value ids used as keys into the MapValues fake; each entry is looked up together with a
// group index, as in {kScoreId, 1}.
constexpr int32_t kScoreId = 4;
constexpr int32_t kShownId = 5;
constexpr int32_t kRowsId = 7;

// A table of int rows, or of sub-tables (type 32) when `tables` is set.
class Rows : public AbstractTree {
public:
    // The row count always comes from `values`, even when `tables` supplies the items. A table of
    // sub-tables therefore also needs as many placeholder values as it has sub-tables.
    int32_t count() const override { return static_cast<int32_t>(values.size()); }
    int32_t itemType(int32_t) const override { return tables.empty() ? static_cast<int32_t>(VALUE_INT) : 32; }
    // Returns the int at row i, or the sub-table pointer at row i when `tables` is non-empty; i is
    // not checked against the vectors, so callers stay below count().
    AttributeValue item(int32_t i) const override
    {
        AttributeValue value;
        if (tables.empty())
            value.put<int32_t>(values[static_cast<size_t>(i)]);
        else
            value.put<const AbstractTree*>(tables[static_cast<size_t>(i)]);
        return value;
    }

    std::vector<int32_t> values;
    std::vector<const AbstractTree*> tables;
};

// Records the int values bound to it.
class BoundProbe : public Widget {
public:
    explicit BoundProbe(G2::Node* parent) : Widget(parent) {}
    // Int values are appended in order, so a test reads the latest one with bound.back(); any
    // other type code goes to the base widget unchanged.
    void bindValue(int32_t typeCode, const AttributeValue& value) override
    {
        if (typeCode == VALUE_INT)
            bound.push_back(value.as<int32_t>());
        else
            Widget::bindValue(typeCode, value);
    }
    // Copies made by a clone or a widget group come out as BoundProbes too, which lets the tests
    // cast them back and read `bound`.
    std::unique_ptr<Widget> clone() const override { return cloneAs<BoundProbe>(); }
    std::vector<int32_t> bound;
};

class GroupWidgetsTest : public WidgetTest {
protected:
    // Registers the widget types before anything is built. It names kRowsId as an AbstractTree so
    // that setDataId(kRowsId) reads it as a table, and shows the 400 x 300 root so screen.draw()
    // reaches the widgets placed under it.
    GroupWidgetsTest()
    {
        registerTestTypes();
        G2::registerGroupWidgetTypes();
        values.nameObject("ROWS", kRowsId, AbstractTree::staticTypeTag());
        root->resizeTo(400, 300);
        screen.show(root.get());
    }

    UiFakes::MapValues values;
    UiFakes::TestLayer screen{640, 480};
    std::unique_ptr<Widget> root = makeRoot(400, 300);
};

// Reads getVisible() of each copy in copy order; hidden copies stay in the list, so the length
// counts copies, not rows.
std::vector<bool> visibility(const WidgetGroupWidget& group)
{
    std::vector<bool> out;
    for (Widget* copy : group.copies())
        out.push_back(copy->getVisible());
    return out;
}

} // namespace

// --- clone widgets ----------------------------------------------------------------------

TEST_F(GroupWidgetsTest, ClonesOfOneModelReadTheValuesOfTheirOwnGroup)
{
    // The model: a panel with a score read from value 4 and a mark shown
    // while value 5 is set.
    std::unique_ptr<Widget> model = makeRoot(100, 40);
    model->setFlow(G2::FLOW_VERTICAL);
    auto* score = new G2::LabelIntWidget(model.get());
    score->setValueId(kScoreId);
    Widget* mark = addChild(model.get(), 20, 20);
    mark->setVisibleId(kShownId);
    // Group 0 holds score 111 and the shown flag; group 1 holds only score 222, so nothing sets
    // value 5 for group 1.
    values.ints[{kScoreId, 0}] = 111;
    values.ints[{kScoreId, 1}] = 222;
    values.ints[{kShownId, 0}] = 1;

    // The first clone keeps the default group 0 and the second reads group 1, while both copy the
    // same model when the root activates.
    auto* first = new CloneWidget(root.get(), model.get());
    auto* second = new CloneWidget(root.get(), model.get());
    second->setGroup(1);
    second->placeAt(0, 100);
    root->activate(nullptr);
    screen.draw();
    // Two children each: a copy of the score label and a copy of the mark.
    ASSERT_EQ(2, first->childCount());
    ASSERT_EQ(2, second->childCount());
    auto* firstScore = TollbeckScript::tagCast<G2::LabelIntWidget>(first->firstChild());
    auto* secondScore = TollbeckScript::tagCast<G2::LabelIntWidget>(second->firstChild());
    ASSERT_NE(nullptr, firstScore);
    ASSERT_NE(nullptr, secondScore);
    EXPECT_NE(score, firstScore) << "a copy, not the model's own child";
    EXPECT_STREQ("111", firstScore->text());
    EXPECT_STREQ("222", secondScore->text());
    // The mark follows value 5 in its own group: set to 1 in group 0, never set in group 1.
    EXPECT_TRUE(first->lastChild()->isVisible());
    EXPECT_FALSE(second->lastChild()->isVisible());
    EXPECT_EQ(G2::FLOW_VERTICAL, first->flow()) << "the model's layout settings come along";
}

TEST_F(GroupWidgetsTest, EveryActivationStartsFromAFreshCopy)
{
    std::unique_ptr<Widget> model = makeRoot(100, 40);
    addChild(model.get(), 20, 20);
    // Built without a model but with a child of its own, so the check shows that activation
    // removes the existing children even when nothing replaces them.
    auto* clone = new CloneWidget(root.get());
    addChild(clone, 5, 5);
    clone->activate(nullptr);
    EXPECT_EQ(0, clone->childCount()) << "no model: the children go, nothing comes";

    clone->setModel(model.get());
    clone->activate(nullptr);
    // Kept so the check can show that the next activation builds a new copy instead of reusing
    // this one; the extra child added after it goes too, leaving one.
    G2::Node* copy = clone->firstChild();
    addChild(clone, 5, 5);
    clone->deactivate();
    clone->activate(nullptr);
    EXPECT_EQ(1, clone->childCount());
    EXPECT_NE(copy, clone->firstChild());

    // A model inside the clone is not copied into it (nor deleted by it).
    Widget* inner = addChild(clone, 30, 30);
    addChild(inner, 5, 5);
    // The model is now a child of the clone itself; after activation the count stays at two and
    // `inner` is still the clone's child. Making the clone its own model also leaves the count
    // unchanged.
    clone->setModel(inner);
    clone->activate(nullptr);
    EXPECT_EQ(2, clone->childCount());
    EXPECT_EQ(clone, inner->parent());
    clone->setModel(clone);
    clone->activate(nullptr);
    EXPECT_EQ(2, clone->childCount());

    // A copy of a clone widget is a plain widget.
    clone->setModel(model.get());
    clone->activate(nullptr);
    // clone() of a CloneWidget gives a widget tagged as a plain Widget that still holds the one
    // current copy.
    std::unique_ptr<Widget> plain = clone->clone();
    EXPECT_EQ(Widget::staticTypeTag(), plain->typeTag());
    EXPECT_EQ(1, plain->childCount());
}

// --- widget groups -----------------------------------------------------------------------

TEST_F(GroupWidgetsTest, ShowsOneCopyPerRowAndKeepsCopiesWhenRowsGo)
{
    Rows rows;
    rows.values = {10, 20, 30};
    // Stored under group 0 of kRowsId, the id the fixture names as a table.
    values.objects[{kRowsId, 0}] = &rows;
    // A parentless model on the stack; the group only copies it, and through clone() each copy is
    // a BoundProbe.
    BoundProbe model(nullptr);
    auto* group = new WidgetGroupWidget(root.get());
    group->setModel(&model);
    group->setDataId(kRowsId);

    screen.draw();
    ASSERT_EQ(3u, group->copies().size());
    EXPECT_EQ(3, group->rows());
    EXPECT_EQ(3, group->childCount());
    EXPECT_EQ(std::vector<bool>({true, true, true}), visibility(*group));
    // Each copy got the int of its own row through bindValue: row 0 gives 10, row 1 gives 20, row
    // 2 gives 30.
    std::vector<int32_t> bound;
    for (Widget* copy : group->copies())
        bound.push_back(static_cast<BoundProbe*>(copy)->bound.back());
    EXPECT_EQ(std::vector<int32_t>({10, 20, 30}), bound);
    Widget* firstCopy = group->copies()[0];

    // Shrinking to one row rebinds the first copy to 11 and hides the other two instead of
    // deleting them, so childCount stays 3.
    rows.values = {11};
    screen.draw();
    EXPECT_EQ(1, group->rows());
    EXPECT_EQ(std::vector<bool>({true, false, false}), visibility(*group)) << "copies 2 and 3 stay, hidden";
    EXPECT_EQ(3, group->childCount());
    EXPECT_EQ(11, static_cast<BoundProbe*>(firstCopy)->bound.back());

    // Growing to five rows reuses the three existing copies and adds two.
    rows.values = {1, 2, 3, 4, 5};
    screen.draw();
    EXPECT_EQ(5, group->rows());
    EXPECT_EQ(std::vector<bool>({true, true, true, true, true}), visibility(*group));
    EXPECT_EQ(firstCopy, group->copies()[0]) << "copies are made for new rows only";

    // No rows: every copy hidden; a new model: the copies go.
    values.objects.clear();
    // With the objects cleared, kRowsId reads as no table: zero rows, and all five copies are kept
    // but hidden. Setting the model again, even the same one, drops every copy.
    screen.draw();
    EXPECT_EQ(0, group->rows());
    EXPECT_EQ(std::vector<bool>(5, false), visibility(*group));
    group->setModel(&model);
    EXPECT_TRUE(group->copies().empty());
    EXPECT_EQ(0, group->childCount());
}

TEST_F(GroupWidgetsTest, AValueTheTableDoesNotListAsATableGivesNoRows)
{
    // An image item, or a table under an id not listed as one.
    ImageFakes::FixedImage picture(4, 4);
    ImageFakes::FixedItem item(&picture);
    Rows rows;
    rows.values = {1, 2};
    // Id 8 is named as an image item and holds one; id 9 holds a real table but is never named, so
    // neither gives rows or copies.
    values.nameObject("IMAGE", 8, TKAL::ImageItem::staticTypeTag());
    values.objects[{8, 0}] = static_cast<TollbeckScript::Scriptable*>(&item);
    values.objects[{9, 0}] = static_cast<AbstractTree*>(&rows);
    BoundProbe model(nullptr);
    auto* group = new WidgetGroupWidget(root.get());
    group->setModel(&model);
    for (int32_t id : {8, 9}) {
        group->setDataId(id);
        screen.draw();
        EXPECT_EQ(0, group->rows()) << id;
        EXPECT_TRUE(group->copies().empty()) << id;
    }
}

TEST_F(GroupWidgetsTest, ATableRowHandsItsCellsToTheCopysChildren)
{
    // `rows` serves its two sub-tables as items, and its values {0, 0} exist only to give it a
    // count of two.
    Rows first, second, rows;
    first.values = {1, 2};
    second.values = {3, 4};
    rows.tables = {&first, &second};
    rows.values = {0, 0};
    // A plain model owning two BoundProbe children; each copy gets copies of both, and a row's
    // cells go to them in child order.
    Widget model(nullptr);
    new BoundProbe(&model);
    new BoundProbe(&model);
    auto* group = new WidgetGroupWidget(root.get());
    group->setModel(&model);
    group->setData(&rows);
    screen.draw();
    ASSERT_EQ(2u, group->copies().size());
    std::vector<int32_t> cells;
    for (Widget* copy : group->copies())
        for (G2::Node* cell = copy->firstChild(); cell; cell = cell->nextSibling())
            cells.push_back(static_cast<BoundProbe*>(cell)->bound.back());
    // Row 0 hands cells 1 and 2 to the first copy's two children, and row 1 hands 3 and 4 to the
    // second copy's children.
    EXPECT_EQ(std::vector<int32_t>({1, 2, 3, 4}), cells);
}

TEST_F(GroupWidgetsTest, TheCopyListFollowsTheTreeThatOwnsTheCopies)
{
    Rows rows;
    rows.values = {1, 2};
    BoundProbe model(nullptr);
    auto* group = new WidgetGroupWidget(root.get());
    group->setModel(&model);
    group->setData(&rows);
    screen.draw();
    // Someone else deletes a copy: it leaves the list, and the row gets a
    // new one at the next draw.
    delete group->copies()[0];
    // The deleted copy has left the list, and this draw makes a fresh copy for row 0 bound to 1,
    // so the list and the child count are both back to two.
    screen.draw();
    ASSERT_EQ(2u, group->copies().size());
    EXPECT_EQ(2, group->childCount());
    EXPECT_EQ(1, static_cast<BoundProbe*>(group->copies()[0])->bound.back());
    // Moved out of the group: no longer one of its copies.
    Widget* moved = group->copies()[1];
    // Reparenting to the root takes the copy out of the group's list, and the next draw makes a
    // new copy for row 1.
    moved->setParent(root.get());
    screen.draw();
    EXPECT_EQ(2u, group->copies().size());
    EXPECT_NE(moved, group->copies()[1]);
    // clear() removes only the group's own children; the moved copy stays under the root.
    group->clear();
    EXPECT_EQ(0, group->childCount());
    EXPECT_EQ(root.get(), moved->parent());
}

TEST_F(GroupWidgetsTest, ACopiedWidgetGroupMakesItsOwnCopies)
{
    Rows rows;
    rows.values = {1, 2, 3};
    values.objects[{kRowsId, 0}] = &rows;
    BoundProbe model(nullptr);
    auto* group = new WidgetGroupWidget(root.get());
    group->setModel(&model);
    group->setDataId(kRowsId);
    // Not a copy, so after the draw the group has four children: three row copies plus this one.
    addChild(group, 8, 8); // a child of its own, not a row
    screen.draw();
    ASSERT_EQ(4, group->childCount());

    // The clone shares the model pointer and the data id but brings over only the own child; the
    // row copies stay behind.
    std::unique_ptr<Widget> copy = group->clone();
    auto* copied = TollbeckScript::tagCast<WidgetGroupWidget>(copy.get());
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(&model, copied->model());
    EXPECT_EQ(kRowsId, copied->dataId());
    EXPECT_EQ(1, copied->childCount()) << "only the child that is no row copy";
    // Once the clone is in the shown tree, the next draw makes its three row copies.
    copy->setParent(root.get());
    screen.draw();
    EXPECT_EQ(4, copied->childCount());
    EXPECT_EQ(3u, copied->copies().size());
    // setParent gave the root ownership, so the unique_ptr lets go to avoid deleting the widget
    // twice.
    copy.release(); // the tree owns it now

    Widget plain(nullptr);
    // copyFrom returns false for a source that is not a widget group.
    EXPECT_FALSE(copied->copyFrom(plain));
}

TEST_F(GroupWidgetsTest, AModelHoldingItsGroupMakesNoCopies)
{
    Rows rows;
    rows.values = {1};
    Widget model(nullptr);
    // The group is a child of its own model, so copying the model would copy the group into
    // itself; after two draws no copy exists and rows() stays 0.
    auto* group = new WidgetGroupWidget(&model);
    group->setModel(&model);
    group->setData(&rows);
    // A separate layer shows the model, since the model is not under the fixture's root.
    UiFakes::TestLayer other;
    other.show(&model);
    other.draw();
    other.draw();
    EXPECT_TRUE(group->copies().empty());
    EXPECT_EQ(0, group->rows());
}

TEST_F(GroupWidgetsTest, ThePrototypesAddModelGroupAndDataRows)
{
    // Each prototype adds exactly these two rows straight after the rows Widget declares, in this
    // order.
    expectRows(*TollbeckScript::Prototype::find("CloneWidget"), widgetRowCount(),
               {{"model", "Reference", 0, VALUE_REF}, {"group", "Number", 0, VALUE_INT}});
    expectRows(*TollbeckScript::Prototype::find("WidgetGroupWidget"), widgetRowCount(),
               {{"model", "Reference", 0, VALUE_REF}, {"data_id", "EnumV", 0, VALUE_INT}});
    for (const char* name : {"CloneWidget", "WidgetGroupWidget"}) {
        SCOPED_TRACE(name);
        TollbeckScript::Prototype* proto = TollbeckScript::Prototype::find(name);
        EXPECT_STREQ("Widget", proto->parent()->name());
        // Each prototype makes an item whose object carries that prototype's own type tag; the
        // item is released at the end of each pass.
        TollbeckScript::Item* item = proto->newItem(nullptr, "made", nullptr);
        ASSERT_NE(nullptr, item);
        EXPECT_STREQ(name, item->object()->typeTag()->name());
        std::vector<TollbeckScript::Prototype*> offered;
        // CloneWidget must offer no child prototypes, while WidgetGroupWidget must offer at least
        // one.
        proto->childPrototypes(*item, offered);
        EXPECT_EQ(std::string(name) == "CloneWidget", offered.empty()) << "a clone's children come from its model";
        item->release();
    }
    // The model reference offers the widget items of the screens folder.
    TollbeckScript::Prototype* clone = TollbeckScript::Prototype::find("CloneWidget");
    auto* reference = static_cast<TollbeckScript::ReferenceController*>(
        clone->attributeController(clone->findAttribute("model")));
    EXPECT_STREQ("Widget", reference->className());
    EXPECT_STREQ("SCREENS", reference->scopeName());
}
