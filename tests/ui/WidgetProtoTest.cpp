// Screens written in item text: the shared attribute rows, widgets made
// under the widget of their parent item, machine templates and nested
// machines, moves, edits and deletion.

#include <algorithm>

#include "WidgetFixture.h"
#include "engine/Game.h"
#include "foundation/Properties.h"
#include "platform/LFrame.h"
#include "script/AttributeController.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "support/MapValues.h"
#include "ui/WidgetMachine.h"
#include "ui/WidgetProto.h"

using namespace WidgetFixture;
using G2::Widget;
using TollbeckScript::Item;
using TollbeckScript::Prototype;

namespace {

// A focusable widget class of its own, declared the way every widget
// prototype derives from "Widget".
class FieldProto : public Widget::Proto {
public:
    // Derived from the registered Widget prototype, so it starts from the shared attribute rows.
    FieldProto() : Widget::Proto("UiField", Prototype::find("Widget")) {}
    void declareAttributes() override
    {
        Widget::Proto::declareAttributes();
        // Dropping style leaves this table one row shorter than Widget's, which the declaration
        // test checks.
        removeAttribute(findAttribute("style"));
    }

protected:
    std::unique_ptr<Widget> createWidget(Widget* parent) const override
    {
        // Each UiField item gets a focusable probe, so focus tests can find it.
        return std::make_unique<ProbeWidget>(parent, true);
    }
};

// The game's editor hooks, recorded.
class HookGame : public G2::Game {
public:
    int start(int, char**, uint32_t) override { return 0; }
    int finish(int code) override { return code; }
    void render() override {}
    // Each hook appends one line to calls, so a test compares the whole sequence of editor calls.
    void editWidget(G2::Widget* widget) override { calls.push_back(std::string("edit ") + widget->itemName()); }
    void widgetDeleted(G2::Widget*) override { calls.push_back("deleted"); }
    void editMachine(TollbeckScript::Machine* machine) override
    {
        // A null machine is recorded as "none".
        calls.push_back(std::string("machine ") + (machine ? machine->itemName() : "none"));
    }
    std::vector<std::string> calls;
};

// main names Frames:panel as its style and Machines:blink as its template; blink holds a UiCount
// and a nested WidgetMachine; main's items mix two widgets with a local WidgetMachine item.
const char* const kScreenText = R"TXT(
Frames = Item : {
  panel = LFrame : {
    width = 2
  }
}
Machines = Item : {
  blink = WidgetMachine : {
    first = UiCount : {
    }
    inner = WidgetMachine : {
      deep = UiCount : {
      }
    }
  }
}
Screens = Item : {
  main = Widget : {
    pos = "5,6"
    size = "300,200"
    style = "Frames:panel"
    flow = vertical
    border = 3
    machine = "Machines:blink"
    ok = UiField : {
      size = "40,20"
      expand = horizontal
      visible_id = 7
      ini_focus = 1
    }
    local = WidgetMachine : {
      only = UiCount : {
      }
    }
    cancel = UiField : {
      align = end
    }
  }
}
)TXT";

class WidgetProtoTest : public WidgetTest {
protected:
    WidgetProtoTest()
    {
        registerTestTypes();
        // Static, so every test of the suite registers the same prototype object.
        static FieldProto field;
        Prototype::registerPrototype(field);
        // The counting descriptor allows UiCount states and nested WidgetMachines, both of which
        // the screen text uses.
        Widget::Machine::setDescriptor(countingDescriptor());
        // A plain item holding everything loaded; the destructor releases it at the end of each
        // test.
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
    }
    ~WidgetProtoTest() override { root->release(); }

    void load(const char* text)
    {
        Properties tree;
        tree.readText(text);
        // Loading into the same root again adds items, as the move test does with a second text.
        ASSERT_TRUE(context.loadItem(root, tree));
    }
    template <class T> T* objectAt(const char* path) const
    {
        Item* item = root->findPath(path);
        // Null both for a path that finds nothing and for an object of another type.
        return item ? TollbeckScript::tagCast<T>(item->object()) : nullptr;
    }
    std::string savedAttribute(const char* path, const char* name)
    {
        Item* item = root->findPath(path);
        std::string out = "<none>";
        const int32_t i = item ? item->findAttribute(name) : -1;
        // The controller writes the value as saved text, read from the attribute's own context
        // when there is one and from the item's object otherwise.
        if (i >= 0)
            item->attributeController(i)->toText(item, item->attributeContext(i) ? item->attributeContext(i)
                                                                                  : item->object(),
                                                  out);
        return out;
    }

    TollbeckScript::FSContext context;
    Item* root = nullptr;
};

} // namespace

TEST_F(WidgetProtoTest, DeclaresTheSharedRowsInOrder)
{
    struct Row {
        const char* name;
        const char* editor;
        uint32_t flags;
        TypeWord type;
    };
    // The two-integer vector type of pos and size.
    const TypeWord pair = vectorTypeWord(VALUE_INT, 2);
    // Rows in declaration order; the flag words are compared as they stand.
    const Row rows[] = {
        {"pos", "VectorPad", 0x30, pair},           {"size", "VectorPad", 0x30, pair},
        {"focus_frame", "Reference", 0, VALUE_REF}, {"style", "Reference", 0x10, VALUE_REF},
        {"style_steps", "Number", 0x10, VALUE_UINT}, {"align", "Enum", 0, VALUE_INT},
        {"expand", "Enum", 0, VALUE_INT},           {"border", "NumberPad", 0x30, VALUE_INT},
        {"flow", "Enum", 0, VALUE_INT},             {"gravity", "Enum", 0, VALUE_INT},
        {"spacing", "NumberPad", 0x30, VALUE_INT},  {"visibility", "Bool", 0x30, VALUE_BOOL},
        {"visible_id", "EnumV", 0, VALUE_INT},      {"ini_focus", "Bool", 0x30, VALUE_BOOL},
        {"on_focus", "Bool", 0x20, VALUE_BOOL},     {"machine", "Reference", 0, VALUE_REF},
    };
    Prototype* widget = Prototype::find("Widget");
    ASSERT_NE(nullptr, widget);
    // The count is checked first so that the loop below never reads past rows.
    ASSERT_EQ(int32_t(std::size(rows)), widget->attributeCount());
    for (int32_t i = 0; i < widget->attributeCount(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.name, widget->attributeName(i));
        EXPECT_EQ(row.editor, widget->attributeController(i)->render().value());
        EXPECT_EQ(row.flags, widget->attributeFlags(i));
        EXPECT_EQ(row.type, widget->attributeController(i)->typeWord());
    }
    // Row 3, style, refers to frames; row 15, machine, to widget machines.
    EXPECT_STREQ("Frame", widget->attributeController(3)->referenceClassName());
    EXPECT_STREQ("WidgetMachine", widget->attributeController(15)->referenceClassName());

    struct Options {
        const char* attribute;
        std::vector<const char*> names;
    };
    const Options options[] = {{"align", {"center", "start", "end", "none"}},
                               {"expand", {"none", "horizontal", "vertical", "both"}},
                               {"flow", {"none", "horizontal", "vertical", "stack"}},
                               {"gravity", {"center", "start", "end"}}};
    // Each enum lists its names in value order, starting at 0.
    for (const Options& o : options) {
        const TollbeckScript::AttributeController* c = widget->attributeController(widget->findAttribute(o.attribute));
        for (int32_t v = 0; v < int32_t(o.names.size()); ++v) {
            int32_t value = -1;
            EXPECT_STREQ(o.names[v], c->enumEntry(v, value)) << o.attribute;
            EXPECT_EQ(v, value);
        }
    }

    EXPECT_EQ(0x1fu, widget->itemFlags() & 0x1f);
    EXPECT_EQ(nullptr, widget->parent());
    EXPECT_EQ(0u, widget->classFlags());
    Prototype* field = Prototype::find("UiField");
    // 15 rows against Widget's 16.
    EXPECT_EQ(widget->attributeCount() - 1, field->attributeCount()) << "the derived table drops \"style\"";
    EXPECT_STREQ("pos", field->attributeName(0));
    EXPECT_TRUE(field->isA("Widget"));

    Prototype* machine = Prototype::find("WidgetMachine");
    ASSERT_NE(nullptr, machine);
    EXPECT_EQ(0u, machine->classFlags() & TollbeckScript::PROTO_HIDDEN);
    EXPECT_EQ(0x9du | 0xfu, machine->itemFlags());
    EXPECT_TRUE(machine->isA("Automaton"));
    EXPECT_EQ(0, machine->attributeCount());
}

TEST_F(WidgetProtoTest, AScreenLoadsIntoATreeOfWidgetsMirroringItsItems)
{
    load(kScreenText);
    auto* main = objectAt<Widget>("Screens:main");
    auto* ok = objectAt<ProbeWidget>("Screens:main:ok");
    auto* cancel = objectAt<ProbeWidget>("Screens:main:cancel");
    ASSERT_TRUE(main && ok && cancel);

    EXPECT_EQ(nullptr, main->parent()) << "a widget under a folder is a root";
    // rectOf reads "x,y wxh"; pos places a root at once, with no layout pass in between.
    EXPECT_EQ("5,6 300x200", rectOf(main)) << "pos moves a root at once; size sets the current size";
    EXPECT_EQ(300, main->naturalWidth());
    EXPECT_EQ(G2::FLOW_VERTICAL, main->flow());
    EXPECT_EQ(3, main->border());
    EXPECT_EQ(objectAt<G2::LFrame>("Frames:panel"), static_cast<void*>(main->style()));
    EXPECT_EQ(objectAt<TollbeckScript::Machine>("Machines:blink"), main->machineTemplate());

    // main has three items but two children, because the local WidgetMachine item adds no node.
    ASSERT_EQ(2, main->childCount()) << "the machine template makes no node";
    EXPECT_EQ(ok, main->childAt(0));
    EXPECT_EQ(cancel, main->childAt(1));
    EXPECT_EQ(main, ok->parentWidget());
    EXPECT_EQ("0,0 40x20", rectOf(ok));
    EXPECT_EQ(G2::EXPAND_HORIZONTAL, ok->expand());
    EXPECT_EQ(7, ok->visibleId());
    EXPECT_TRUE(ok->iniFocus());
    EXPECT_EQ(G2::ALIGN_END, cancel->align());

    // Each attribute saves back the text it was loaded from, enums as names and references as
    // paths.
    EXPECT_EQ("5,6", savedAttribute("Screens:main", "pos"));
    EXPECT_EQ("vertical", savedAttribute("Screens:main", "flow"));
    EXPECT_EQ("horizontal", savedAttribute("Screens:main:ok", "expand"));
    EXPECT_EQ("Frames:panel", savedAttribute("Screens:main", "style"));
    EXPECT_EQ("Machines:blink", savedAttribute("Screens:main", "machine"));
    EXPECT_EQ("7", savedAttribute("Screens:main:ok", "visible_id"));
}

TEST_F(WidgetProtoTest, ANestedWidgetMachineItemBecomesAStateOfTheOuterMachine)
{
    load(kScreenText);
    auto* blink = objectAt<Widget::Machine>("Machines:blink");
    auto* inner = objectAt<Widget::Machine>("Machines:blink:inner");
    ASSERT_TRUE(blink && inner);
    EXPECT_EQ(nullptr, blink->context()) << "a template has no widget";
    EXPECT_EQ(nullptr, blink->machine());
    EXPECT_EQ(blink, inner->machine());
    // first is state 0 and inner state 1.
    ASSERT_EQ(2, blink->stateCount());
    EXPECT_EQ(inner, blink->state(1));
    EXPECT_EQ(1, inner->stateCount());

    // The screen runs a live copy, nested machine included.
    auto* main = objectAt<Widget>("Screens:main");
    // Activation copies blink together with its nested machine; state 1 of the copy is the nested
    // copy, bound to main.
    main->activate(nullptr);
    ASSERT_NE(nullptr, main->liveMachine());
    auto* liveInner = TollbeckScript::tagCast<Widget::Machine>(main->liveMachine()->state(1));
    ASSERT_NE(nullptr, liveInner);
    EXPECT_EQ(main, liveInner->context());
    main->deactivate();
}

TEST_F(WidgetProtoTest, ANestedMachineTheDescriptorRefusesIsNotMade)
{
    // Both lists end with a null entry.
    static const char* const states[] = {"UiCount", nullptr};
    static const char* const none[] = {nullptr};
    // UiCount is the only state type and the other list is empty, so the inner WidgetMachine item
    // is refused while blink keeps first.
    static const TollbeckScript::MachineDescriptor flat{"WidgetMachine", states, none};
    Widget::Machine::setDescriptor(&flat);
    load(kScreenText);
    auto* blink = objectAt<Widget::Machine>("Machines:blink");
    ASSERT_NE(nullptr, blink);
    EXPECT_EQ(1, blink->stateCount());
    EXPECT_EQ(nullptr, objectAt<Widget::Machine>("Machines:blink:inner"));
}

TEST_F(WidgetProtoTest, OnFocusReadsTrueOnlyForTheFocusedWidgetAndCannotBeWritten)
{
    load(kScreenText);
    Item* ok = root->findPath("Screens:main:ok");
    Item* cancel = root->findPath("Screens:main:cancel");
    G2::Node::setFocus(ok->object() ? TollbeckScript::tagCast<Widget>(ok->object()) : nullptr);
    AttributeValue value(VALUE_BOOL);
    ASSERT_TRUE(ok->getAttribute("on_focus", value));
    EXPECT_TRUE(value.asBool());
    ASSERT_TRUE(cancel->getAttribute("on_focus", value));
    EXPECT_FALSE(value.asBool());

    AttributeValue yes(VALUE_BOOL);
    yes.putBool(true);
    // The write reports success, yet the focus does not move to cancel.
    EXPECT_TRUE(cancel->setAttribute("on_focus", yes));
    EXPECT_NE(cancel->object(), static_cast<TollbeckScript::Scriptable*>(G2::Node::focused()));
}

TEST_F(WidgetProtoTest, MovingAnItemMovesItsWidget)
{
    load(kScreenText);
    // A second widget root with two widget children, loaded into the same root item.
    load(R"TXT(
Other = Widget : {
  a = Widget : {
  }
  b = Widget : {
  }
}
)TXT");
    auto* other = objectAt<Widget>("Other");
    Item* cancelItem = root->findPath("Screens:main:cancel");
    auto* cancel = objectAt<Widget>("Screens:main:cancel");

    // Other holds a and b, so index 1 puts cancel before b, giving a, cancel, b.
    ASSERT_TRUE(cancelItem->moveTo(root->findPath("Other"), 1));
    EXPECT_EQ(other, cancel->parentWidget());
    EXPECT_EQ(cancel, other->childAt(1)) << "before the widget child at the index";
    EXPECT_EQ(3, other->childCount());

    // Index 7 is past Other's three children, so cancel goes last.
    ASSERT_TRUE(cancelItem->moveTo(root->findPath("Other"), 7));
    EXPECT_EQ(cancel, other->lastChild()) << "last past the end";

    // Frames is not a widget item, so cancel becomes a root and Other is back to a and b.
    ASSERT_TRUE(cancelItem->moveTo(root->findPath("Frames"), 0));
    EXPECT_EQ(nullptr, cancel->parent()) << "out of every widget";
    EXPECT_EQ(2, other->childCount());
}

TEST_F(WidgetProtoTest, DeletingItemsDeletesTheirWidgetsAndTellsTheGame)
{
    HookGame game;
    UiFakes::MapValues values; // visible_id 7 reads 0 here
    load(kScreenText);
    auto* main = objectAt<Widget>("Screens:main");
    Item* okItem = root->findPath("Screens:main:ok");
    // Removing and releasing the ok item deletes its widget and calls widgetDeleted once.
    root->findPath("Screens:main")->removeChild(okItem);
    okItem->release();
    EXPECT_EQ(1, main->childCount());
    EXPECT_EQ(std::vector<std::string>({"deleted"}), game.calls);

    // The whole screen, with its own machine template; LeakSanitizer
    // watches that the template goes too.
    Item* screens = root->findPath("Screens");
    // Releasing Screens adds a single entry for the whole screen.
    root->removeChild(screens);
    screens->release();
    EXPECT_EQ(std::vector<std::string>({"deleted", "deleted"}), game.calls);

    // A template the widget itself refers to goes with it as well.
    load(R"TXT(
Solo = Widget : {
  machine = "Solo:own"
  own = WidgetMachine : {
    only = UiCount : {
    }
  }
}
)TXT");
    auto* solo = objectAt<Widget>("Solo");
    ASSERT_NE(nullptr, solo);
    // The machine attribute may name a child item of the widget's own item.
    EXPECT_EQ(objectAt<TollbeckScript::Machine>("Solo:own"), solo->machineTemplate());
    Item* soloItem = root->findPath("Solo");
    root->removeChild(soloItem);
    soloItem->release();
}

TEST_F(WidgetProtoTest, EditingAScreenFocusesItsFirstFocusableWidget)
{
    HookGame game;
    load(kScreenText);
    Item* main = root->findPath("Screens:main");
    // "ok" is hidden by its unset game value: "cancel" comes first.
    auto* cancelWidget = objectAt<Widget>("Screens:main:cancel");
    // Editing a screen item calls editWidget and focuses its first focusable widget that is
    // visible.
    main->prototype().edit(*main);
    EXPECT_EQ(cancelWidget, G2::Node::focused());
    Item* cancel = root->findPath("Screens:main:cancel");
    // cancel sits under another widget, so editing it adds no call.
    cancel->prototype().edit(*cancel); // not a screen: nothing
    Item* blink = root->findPath("Machines:blink");
    // Editing a machine item calls editMachine with that machine.
    blink->prototype().edit(*blink);
    EXPECT_EQ(std::vector<std::string>({"edit main", "machine blink"}), game.calls);
    EXPECT_EQ(cancelWidget, G2::Node::focused());
    EXPECT_STREQ(":widget", main->prototype().editorIcon(main));

    std::vector<Prototype*> offered;
    // The prototypes offered as children of a screen are all widget classes.
    main->prototype().childPrototypes(*main, offered);
    // Other suites of the run may have registered more widget classes.
    std::vector<std::string> names;
    for (Prototype* p : offered) {
        names.push_back(p->name());
        EXPECT_TRUE(p->isA("Widget")) << p->name();
    }
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "UiField"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "Widget"));

    std::vector<Prototype*> states;
    // Under the counting descriptor blink may hold UiCount states and nested WidgetMachines,
    // offered in that order.
    static_cast<Widget::Machine::Proto&>(blink->prototype()).statePrototypes(*blink, states);
    ASSERT_EQ(2u, states.size());
    EXPECT_STREQ("UiCount", states[0]->name());
    EXPECT_STREQ("WidgetMachine", states[1]->name());
}
