// Loading a resource list from a root file and "@" files into an item tree,
// resolving its references, and saving it back; the loader's error lines and
// the file context's records.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/ScriptItemBindings.h"
#include "foundation/BasicIO.h"
#include "foundation/LangText.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "foundation/XLog2.h"
#include "script/FSContext.h"
#include "script/FolderProto.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/ReferenceController.h"
#include "script/Scriptable.h"
#include "script/StoredController.h"
#include "script/SymbolProto.h"
#include "script/TextChunk.h"
#include "script/TextChunkProto.h"
#include "support/TempFolder.h"

#include "ObjectItemProto.h"

using namespace TollbeckScript;

namespace {

// The object of "RlNode" items: a number, one reference and a list.
struct NodeObject : Scriptable {
    // A numeric member that the "speed" class attribute reads and writes.
    float speed = 0;
    // Holds the target Item pointer as untyped storage for NodeTarget.
    void* target = nullptr;
    // The list that NodeFriends hands to the list controller to edit in place.
    ReferenceList friends;
};

// The object pointer arrives as void* aimed at the Scriptable base, so it is cast to Scriptable
// first and only then down to NodeObject.
NodeObject* nodeOf(void* object)
{
    return static_cast<NodeObject*>(static_cast<Scriptable*>(object));
}

// Reference families bound to members, as class controllers are.
class NodeTarget : public ReferenceController {
public:
    // Accepts only RlNode targets and keeps them in the object's target member.
    NodeTarget() : ReferenceController("RlNode") {}
    void set(Item*, void* object, const AttributeValue& v) override
    {
        // An item without an object ignores the set, and get reports null for it.
        if (object)
            nodeOf(object)->target = v.asPointer();
    }
    void get(Item*, void* object, AttributeValue& v) override { v.putPointer(object ? nodeOf(object)->target : nullptr); }
};

class NodeFriends : public RefListController {
public:
    // Accepts only RlText targets. get hands out the address of the object's list, so list edits
    // go straight into it, and set does nothing.
    NodeFriends() : RefListController("RlText") {}
    void set(Item*, void*, const AttributeValue&) override {}
    void get(Item*, void* object, AttributeValue& v) override
    {
        v.putPointer(object ? &nodeOf(object)->friends : nullptr);
    }
};

// Edits the target's parent once a target is assigned, as an editor hook
// might while later references along the same path are still queued.
using ParentEdit = void (*)(Item* parent);

// Runs the normal assign first, so the reference is already held, and then applies Edit to the
// target's parent.
template <ParentEdit Edit>
class EditingTarget : public NodeTarget {
public:
    void assign(Item* item, void* object, Item* target) override
    {
        NodeTarget::assign(item, object, target);
        if (target && target->parent())
            Edit(target->parent());
    }
};

template <ParentEdit Edit>
class EditingProto : public Prototype {
public:
    using Prototype::Prototype;
    // A function-local static, so every item of one instantiation shares the same controller.
    void declareAttributes() override
    {
        static EditingTarget<Edit> target;
        addAttribute("target", &target, 0, nullptr);
    }
    bool create(Item& item) override
    {
        item.attachObject(new NodeObject);
        return true;
    }
    void destroy(Item& item) override { delete item.detachObjects(); }
};

void renameParent(Item* parent)
{
    parent->setName("Moved");
}

// Into its sibling folder "B".
void moveParentIntoB(Item* parent)
{
    // Moves the parent into its sibling "B", which childNamed looks up under the grandparent.
    parent->moveTo(parent->parent()->childNamed("B"), -1);
}

class NodeProto : public Prototype {
public:
    // withObject decides whether create attaches a NodeObject. RlNoObject items get no object,
    // which the class-attribute tests depend on.
    NodeProto(const char* name, bool withObject) : Prototype(name, &Item::defaultPrototype(), 0), m_with_object(withObject) {}
    // Each attribute has a single static controller shared by all items of every NodeProto.
    void declareAttributes() override
    {
        static AC_Member_Scalar<&NodeObject::speed> speed("Number");
        static NodeTarget target;
        static NodeFriends friends;
        addAttribute("speed", &speed, 0, nullptr);
        addAttribute("target", &target, 0, nullptr);
        addAttribute("friends", &friends, 0, nullptr);
    }
    // create succeeds even when it attaches no object.
    bool create(Item& item) override
    {
        if (m_with_object)
            item.attachObject(new NodeObject);
        return true;
    }
    void destroy(Item& item) override { delete item.detachObjects(); }

private:
    bool m_with_object;
};

class RefusingProto : public Prototype {
public:
    using Prototype::Prototype;
    // Refusing creation makes newItem fail. The loader then logs a "Prototype::newItem" line and
    // leaves the item out.
    bool create(Item&) override { return false; }
};

// Defers a step from loadExtra; the step reads the node it was read from.
class DeferringProto : public Prototype {
public:
    using Prototype::Prototype;
    // Queues this item and its node with the context, but only during a load. afterResolve gets
    // that node back later.
    bool loadExtra(Item& item, const Properties& node, FSContext* context) override
    {
        if (context)
            context->deferLoad(&item, node);
        return true;
    }
    // Records the node's "note" value, or "?" when it has none, so the deferred-steps test can
    // check both the order and which node was used.
    void afterResolve(Item&, const Properties& node, FSContext*, Item*) override
    {
        seen.push_back(node.getString("note", "?"));
    }
    std::vector<std::string> seen;
};

// After loading, takes its sibling "Victim" out of the tree and drops it,
// as an editor hook might, while the sibling's reference is still queued.
class DroppingProto : public Prototype {
public:
    using Prototype::Prototype;
    // Removes and releases a sibling named "Victim", if there is one, after this item loads.
    void afterLoad(Item& item) override
    {
        Item* parent = item.parent();
        if (Item* victim = parent ? parent->childNamed("Victim") : nullptr) {
            parent->removeChild(victim);
            victim->release();
        }
    }
};

struct ListProtos {
    // The cast chooses the list constructor with a null list, so the folder names no child
    // classes.
    FolderProto folder{static_cast<const char* const*>(nullptr), "RlFolder", 0};
    SymbolProto symbol{"RlSymbol"};
    TextChunkProto text{"RlText", textChunkControllers()};
    NodeProto node{"RlNode", true};
    NodeProto noObject{"RlNoObject", false};
    Prototype stateClass{"State", &Item::defaultPrototype(), PROTO_HIDDEN}; // named only, never registered
    // Derives from the unregistered "State" class, so the "ref(State)" attribute declared in
    // NODES_TEXT accepts Goal.
    ObjectItemProto state{"RlState", &stateClass, 0};
    RefusingProto refusing{"RlRefusing", &Item::defaultPrototype(), 0};
    DeferringProto deferring{"RlDeferring", &Item::defaultPrototype(), 0};
    DroppingProto dropping{"RlDropping", &Item::defaultPrototype(), 0};
    // One EditingProto per edit: a rename of the target's parent, and a move of it into "B".
    EditingProto<renameParent> renaming{"RlRenaming", &Item::defaultPrototype(), 0};
    EditingProto<moveParentIntoB> moving{"RlMoving", &Item::defaultPrototype(), 0};

    ListProtos()
    {
        for (Prototype* p : std::initializer_list<Prototype*>{&folder, &symbol, &text, &node, &noObject, &state,
                                                              &refusing, &deferring, &dropping, &renaming, &moving})
            Prototype::registerPrototype(*p);
    }
};

ListProtos& protos()
{
    static ListProtos p;
    return p;
}

// First difference between two trees, "" when they are equal node by node.
std::string firstDifference(const Properties& a, const Properties& b, const std::string& at = "")
{
    if (a.count() != b.count())
        return at + ": " + std::to_string(a.count()) + " children against " + std::to_string(b.count());
    for (int32_t i = 0; i < a.count(); ++i) {
        const Property& x = *a.child(i);
        const Property& y = *b.child(i);
        std::string here = at + "/" + x.name();
        if (x.name() != y.name() || x.type() != y.type() || x.value() != y.value())
            return here + ": '" + x.name() + "' " + x.type() + " : '" + x.value() + "' against '" + y.name() +
                   "' " + y.type() + " : '" + y.value() + "'";
        std::string below = firstDifference(x, y, here);
        if (!below.empty())
            return below;
    }
    return "";
}

// Parses text into a tree with readText, for trees written inline in the tests.
Properties parse(const std::string& text)
{
    Properties tree;
    tree.readText(text.c_str());
    return tree;
}

class ResourceListTest : public ::testing::Test {
protected:
    // Calling protos() registers the classes before any load. The capture then records each Error
    // log line written during the test.
    void SetUp() override
    {
        protos();
        m_errors = std::make_unique<LogCapture>(LogLevel::Error);
    }
    void TearDown() override { m_errors.reset(); }

    const std::vector<std::string>& loggedErrors() const { return m_errors->lines(); }
    void clearLoggedErrors() { m_errors->clear(); }

    // Writes the text byte for byte and returns the path even if opening fails; the EXPECT reports
    // that case.
    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = dir.file(name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr) << path;
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        return path;
    }

    std::unique_ptr<Properties> read(const std::string& path) { return Properties::fromFile(path.c_str()); }

    // Replaces every "$DIR" by the folder.
    std::string inDir(std::string text)
    {
        // Each search starts again from the front, so every "$DIR" is replaced by the folder path.
        for (size_t at = text.find("$DIR"); at != std::string::npos; at = text.find("$DIR"))
            text.replace(at, 4, dir.path());
        return text;
    }

    TempFolder dir;
    // Each test gets its own file context, which loads, resolves and saves the trees.
    FSContext context;

private:
    std::unique_ptr<LogCapture> m_errors;
};

// The root file keeps its texts inline and points Nodes and Colors at "@" files. Only the root
// text needs inDir; the other files are written as they are.
const char* const ROOT_TEXT = R"TXT(
Texts = RlFolder : {
  Hello = RlText : {
    ltext = "en = Hello
es = Hola
"
  }
  Bye = RlText : {
    ltext = "en = Bye
"
  }
}
Nodes = RlFolder : "@$DIR/nodes.rc"
Colors = RlFolder : "@$DIR/colors.rc"
)TXT";

// In the writer's order: declarations, class attributes, own attributes,
// children.
const char* const NODES_TEXT = R"TXT(
First = RlNode : {
  __customize__ = {
    weight = Attribute : float {
      render = ValueRender : Number
      flags = 224
    }
    size = Attribute : "float[3]" {
      render = ValueRender : Vector
      flags = 224
    }
    goal = Attribute : "ref(State)" {
      render = ValueRender : Reference
      flags = 224
    }
  }
  speed = 1.5
  target = "Nodes:Second"
  friends = "Texts:Hello|Texts:Missing|Texts:Bye"
  weight = 2.5
  size = "1,2,3"
  goal = "Nodes:Goal"
}
Second = RlNode : {
  speed = 0
  target = "Texts:Hello"
  friends = ""
}
Goal = RlState : {
}
)TXT";

// A symbol whose saved key 7 must replace the free key it would otherwise take.
const char* const COLORS_TEXT = R"TXT(
Red = RlSymbol : {
  __key__ = 7
}
)TXT";

TEST_F(ResourceListTest, LoadsResolvesAndSavesBackTheSameText)
{
    std::string rootPath = write("root.rc", inDir(ROOT_TEXT));
    std::string nodesPath = write("nodes.rc", NODES_TEXT);
    write("colors.rc", COLORS_TEXT);

    // After the load, no error line is expected, and the context's base folder is the folder of
    // the root file.
    Item* root = context.load(rootPath.c_str(), "ROOT");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(loggedErrors().empty()) << loggedErrors().front();
    EXPECT_EQ(std::string(context.baseFolder()), dir.path());

    Item* first = root->findPath("Nodes:First");
    Item* second = root->findPath("Nodes:Second");
    Item* goal = root->findPath("Nodes:Goal");
    Item* hello = root->findPath("Texts:Hello");
    Item* bye = root->findPath("Texts:Bye");
    ASSERT_TRUE(first && second && goal && hello && bye);
    NodeObject* node = nodeOf(first->object());
    EXPECT_EQ(node->speed, 1.5f);
    // Second comes after First in the file, so this target can only be set after the whole file is
    // read.
    EXPECT_EQ(node->target, second); // a forward reference
    EXPECT_EQ(node->friends, (ReferenceList{hello, bye}));
    // Texts:Hello is an RlText, which NodeTarget refuses, so Second's target stays null.
    EXPECT_EQ(nodeOf(second->object())->target, nullptr); // incompatible class
    // Each count matches one held reference: Second from First's target, Hello from the friends
    // list, and Goal from the declared goal attribute.
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_EQ(hello->referenceCount(), 1);
    EXPECT_EQ(goal->referenceCount(), 1);

    int32_t weight = first->findAttribute("weight");
    ASSERT_NE(weight, -1);
    // A declared attribute keeps the 0xE0 flags (224 in the text).
    EXPECT_EQ(first->attributeFlags(weight), 0xE0u);
    AttributeValue value(VALUE_FLOAT);
    EXPECT_TRUE(first->getAttribute("weight", value));
    EXPECT_EQ(value.as<float>(), 2.5f);
    Item* goalTarget = nullptr;
    // The declared goal attribute keeps its own storage, so it is read with a null object.
    static_cast<ReferenceController*>(first->attributeController(first->findAttribute("goal")))
        ->target(first, nullptr, goalTarget);
    EXPECT_EQ(goalTarget, goal);
    EXPECT_EQ(root->findPath("Colors:Red")->key(), 7);
    EXPECT_NE(std::string(tagCast<TextChunk>(hello->object())->textData()).find("Hola"), std::string::npos);
    // The Nodes folder's file key maps back to the path of the file it was read from.
    EXPECT_EQ(context.fileName(root->findPath("Nodes")->fileKey()), dir.file("nodes.rc"));

    // Saved: the root names its "@" files again; the rewritten file matches
    // the text read, less the missing path and the incompatible target.
    context.markAllChanged();
    std::string savedPath = dir.file("saved.rc");
    ASSERT_TRUE(context.saveItem(root, savedPath.c_str(), nullptr));
    std::unique_ptr<Properties> savedRoot = read(savedPath);
    std::unique_ptr<Properties> savedNodes = read(nodesPath);
    ASSERT_TRUE(savedRoot && savedNodes);
    Properties expectedRoot = parse(inDir(ROOT_TEXT));
    EXPECT_EQ(firstDifference(*savedRoot, expectedRoot), "");
    std::string nodes = NODES_TEXT;
    // Removes the 14-character missing path from the list and empties Second's 22-character
    // refused target, giving the text the save should produce.
    nodes.replace(nodes.find("Texts:Missing|"), 14, "");
    nodes.replace(nodes.find("target = \"Texts:Hello\""), 22, "target = \"\"");
    EXPECT_EQ(firstDifference(*savedNodes, parse(nodes)), "");

    // Releasing the tree gives every target back: what we keep of it is
    // then held by us alone.
    std::vector<Item*> kept{second->retain(), goal->retain(), hello->retain(), bye->retain()};
    // reset drops the tree and leaves the context with no root.
    context.reset();
    EXPECT_EQ(context.root(), nullptr);
    for (Item* item : kept) {
        EXPECT_EQ(item->referenceCount(), 0) << item->name();
        item->release();
    }
}

TEST_F(ResourceListTest, LoaderErrorLines)
{
    // A starts as an RlFolder and B as an RlText. The cases below reload both into the same root.
    std::string rootPath = write("root.rc", "A = RlFolder : {}\nB = RlText : {}\n");
    Item* root = context.load(rootPath.c_str(), "ROOT");
    ASSERT_NE(root, nullptr);
    // Each case is one line of input and the prefix its single error line must start with.
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"A = RlText : { }", "'A#RlText', debe ser '#'"},
        {"C = Nope : { }", "Prototype 'Nope' no encontrado"},
        {"D = RlRefusing : { }", "Prototype::newItem 'D'"},
        {"B = RlText : { ltext = \"= =\" }", "'B@ltext': Error 1 "},
    };
    for (const Case& c : cases) {
        clearLoggedErrors();
        // Every case is followed by E, which must still load after the error.
        Properties tree = parse(std::string(c.text) + "\nE = RlFolder : { }\n");
        // loadItem still returns true when one child fails.
        EXPECT_TRUE(context.loadItem(root, tree));
        ASSERT_EQ(loggedErrors().size(), 1u) << c.text;
        // rfind with position 0 checks that the logged line starts with the expected prefix.
        EXPECT_EQ(loggedErrors()[0].rfind(c.line, 0), 0u) << loggedErrors()[0];
        EXPECT_NE(root->childNamed("E"), nullptr) << "the rest loads";
    }
    // The child A keeps its class, because the line asking for RlText was rejected. The refused D
    // never appears, and reloading reuses A, B and E, leaving three children.
    EXPECT_EQ(root->childNamed("A")->prototype().name(), std::string("RlFolder"));
    EXPECT_EQ(root->childNamed("D"), nullptr);
    EXPECT_EQ(root->childCount(), 3); // A, B, E: reloading reuses the children
}

TEST_F(ResourceListTest, BrokenFilesAreLoggedAndKeepTheirLine)
{
    write("good.rc", "G = RlFolder : {}\n");
    std::string bad = write("bad.rc", "X = RlFolder : { = = }\n");
    // The root names three "@" files: one good, one unparsable and one that does not exist. Tail
    // shows that loading goes on past them.
    std::string rootPath = write("root.rc", inDir("Good = RlFolder : \"@$DIR/good.rc\"\n"
                                                 "Bad = RlFolder : \"@$DIR/bad.rc\"\n"
                                                 "Gone = RlFolder : \"@$DIR/nothing.rc\"\n"
                                                 "Tail = RlFolder : {}\n"));
    Item* root = context.load(rootPath.c_str(), "ROOT");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->findPath("Good:G"), nullptr);
    // Unparsable or unreadable: created, empty, still naming its file.
    for (const char* name : {"Bad", "Gone"}) {
        ASSERT_NE(root->childNamed(name), nullptr) << name;
        EXPECT_EQ(root->childNamed(name)->childCount(), 0) << name;
        // A negative file key means the child holds no file.
        EXPECT_LT(root->childNamed(name)->fileKey(), 0) << name;
    }
    EXPECT_NE(root->childNamed("Tail"), nullptr);
    // Only the unparsable file logs an error, naming its path. The missing file is passed over
    // without an error line.
    ASSERT_EQ(loggedErrors().size(), 1u);
    EXPECT_NE(loggedErrors()[0].find(bad), std::string::npos) << loggedErrors()[0];
    EXPECT_NE(loggedErrors()[0].find("Error"), std::string::npos) << loggedErrors()[0];

    // Saving keeps the broken file's "@" line and leaves the file to be mended.
    context.markAllChanged();
    std::string savedPath = dir.file("saved.rc");
    ASSERT_TRUE(context.saveItem(root, savedPath.c_str(), nullptr));
    std::unique_ptr<Properties> saved = read(savedPath);
    ASSERT_TRUE(saved);
    ASSERT_NE(saved->find("Bad"), nullptr);
    // The saved root names the broken file again with "@" and its path.
    EXPECT_EQ(saved->find("Bad")->value(), "@" + bad);
    // The broken file was not rewritten, so reading it still throws.
    EXPECT_THROW(read(bad), PropertiesParser::Error) << "the broken text is still there";

    // A broken or missing root answers null and keeps the tree held so far.
    clearLoggedErrors();
    // Three failed root loads log two lines between them and all return null. The tree and the
    // file records from the earlier load stay in place.
    EXPECT_EQ(context.load(bad.c_str(), "ROOT"), nullptr);
    EXPECT_EQ(context.load(dir.file("nothing.rc").c_str(), "ROOT"), nullptr);
    EXPECT_EQ(context.load("", "ROOT"), nullptr);
    EXPECT_EQ(context.root(), root);
    EXPECT_EQ(loggedErrors().size(), 2u);
    EXPECT_NE(context.findFile(dir.file("good.rc").c_str()), 0);
}

TEST_F(ResourceListTest, UnreadableOwnFileKeepsItsLineAndIsNeverWritten)
{
    // gone.rc is never created.
    std::string gone = dir.file("gone.rc");
    std::string text = "Gone = RlFolder : \"@" + gone + "\"\nTail = RlFolder : {}\n";
    std::string rootPath = write("root.rc", text);
    Item* root = context.load(rootPath.c_str(), "ROOT");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->childNamed("Gone"), nullptr);
    EXPECT_EQ(root->childNamed("Gone")->childCount(), 0);

    // Saved twice, even with every file marked changed: the "@" line comes
    // back each time and no empty file takes the missing one's place.
    context.markAllChanged();
    std::string savedPath = dir.file("saved.rc");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(context.saveItem(root, savedPath.c_str(), nullptr));
        std::unique_ptr<Properties> saved = read(savedPath);
        ASSERT_TRUE(saved);
        EXPECT_EQ(firstDifference(*saved, parse(text)), "") << round;
        // access returns nonzero while the file is absent.
        EXPECT_NE(::access(gone.c_str(), F_OK), 0) << round;
        ASSERT_NE(context.loadInto(root, savedPath.c_str()), nullptr);
    }
}

TEST_F(ResourceListTest, AMendedOwnFileIsReadByTheNextLoad)
{
    std::string own = dir.file("own.rc");
    std::string rootPath = write("root.rc", "Own = RlFolder : \"@" + own + "\"\n");
    // The first pass leaves own.rc absent and the second makes it unparsable. Either way Own loads
    // empty and without a file key.
    for (const char* broken : {"", "X = RlFolder : { = = }\n"}) {
        SCOPED_TRACE(*broken ? "unparsable" : "missing");
        std::remove(own.c_str());
        if (*broken)
            write("own.rc", broken);
        Item* root = context.load(rootPath.c_str(), "ROOT");
        ASSERT_NE(root, nullptr);
        Item* child = root->childNamed("Own");
        EXPECT_EQ(child->childCount(), 0);
        EXPECT_LT(child->fileKey(), 0);

        // Once the file is mended, loadInto reads it, and Own now holds its file under a positive
        // key.
        write("own.rc", "Inner = RlFolder : {}\n");
        ASSERT_EQ(context.loadInto(root, rootPath.c_str()), root);
        EXPECT_NE(root->findPath("Own:Inner"), nullptr);
        EXPECT_GT(child->fileKey(), 0);
        EXPECT_EQ(context.fileName(child->fileKey()), own);

        // Held now: the next load leaves it to its holder, and a save
        // rewrites it from what the holder read.
        write("own.rc", "Other = RlFolder : {}\n");
        ASSERT_EQ(context.loadInto(root, rootPath.c_str()), root);
        // The changed file is not read again while Own holds it, and the save writes back the
        // Inner read earlier.
        EXPECT_EQ(root->findPath("Own:Other"), nullptr);
        context.markAllChanged();
        ASSERT_TRUE(context.saveItem(root, dir.file("saved.rc").c_str(), nullptr));
        std::unique_ptr<Properties> saved = read(own);
        ASSERT_TRUE(saved);
        EXPECT_NE(saved->find("Inner"), nullptr);
    }
}

TEST_F(ResourceListTest, ReloadingAListHoldsTheNewTargetsOnly)
{
    Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
    Properties first = parse("A = RlText : {}\nB = RlText : {}\nN = RlNode : { friends = \"A|B\" }\n");
    // Loading the same tree twice must not count references twice: A and B stay at 1 each.
    ASSERT_TRUE(context.loadItem(root, first));
    ASSERT_TRUE(context.loadItem(root, first));
    Item* a = root->childNamed("A");
    Item* b = root->childNamed("B");
    NodeObject* n = nodeOf(root->childNamed("N")->object());
    EXPECT_EQ(n->friends, (ReferenceList{a, b}));
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(b->referenceCount(), 1);

    // Reloading N with friends "B" releases A and holds only B.
    ASSERT_TRUE(context.loadItem(root, parse("N = RlNode : { friends = B }\n")));
    EXPECT_EQ(n->friends, (ReferenceList{b}));
    EXPECT_EQ(a->referenceCount(), 0);
    EXPECT_EQ(b->referenceCount(), 1);
    root->release();
}

TEST_F(ResourceListTest, EmptyPathsNameNothing)
{
    // Each tree holds a child with an empty name, which an empty path, or an
    // empty piece of a list, must not find.
    struct Case {
        const char* text;
        const char* target; // path of N's target, "" for none
        const char* friends;
    } cases[] = {
        {"\"\" = RlText : {}\nT = RlText : {}\nN = RlNode : { friends = \"|T||T|\" }\n", "", "T|T"},
        {"\"\" = RlText : {}\nN = RlNode : { friends = \"||\" }\n", "", ""},
        {"\"\" = RlNode : {}\nN = RlNode : { target = \"\" }\n", "", ""},
        {"\"\" = RlNode : {}\nN = RlNode : { target = \"@speed\" }\n", "", ""},
    };
    for (const Case& c : cases) {
        Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
        Properties tree = parse(c.text);
        ASSERT_TRUE(context.loadItem(root, tree)) << c.text;
        ASSERT_NE(root->childNamed(""), nullptr) << c.text;
        Item* n = root->childNamed("N");
        std::string target;
        n->attributeController(n->findAttribute("target"))->toText(n, n->object(), target);
        std::string friends;
        n->attributeController(n->findAttribute("friends"))->toText(n, n->object(), friends);
        EXPECT_EQ(target, c.target) << c.text;
        EXPECT_EQ(friends, c.friends) << c.text;
        // In every case, the child with the empty name is never referenced.
        EXPECT_EQ(root->childNamed("")->referenceCount(), 0) << c.text;
        root->release();
    }
}

TEST_F(ResourceListTest, DeclarationsBlockBuildsOnlyStorableAttributes)
{
    // Only "Attribute" nodes of a storable type declare anything; a declared
    // flag word is not read; values of undeclared names are ignored quietly.
    Properties tree = parse("__customize__ = {\n"
                            "  a = Attribute : int { flags = 0 }\n"
                            "  b = Other : int\n"
                            "  c = Attribute : bool\n"
                            "}\n"
                            "a = 3\nb = 4\nc = 1\nunknown = 5\n");
    Item* item = Item::defaultPrototype().newItem(nullptr, "S", nullptr);
    ASSERT_TRUE(context.loadItem(item, tree));
    EXPECT_TRUE(loggedErrors().empty());
    int32_t a = item->findAttribute("a");
    ASSERT_NE(a, -1);
    // The flags 0 given in the text are not read; the declared attribute gets 0xE0.
    EXPECT_EQ(item->attributeFlags(a), 0xE0u);
    EXPECT_EQ(item->findAttribute("b"), -1);
    EXPECT_EQ(item->findAttribute("c"), -1);
    AttributeValue value(VALUE_INT);
    ASSERT_TRUE(item->getAttribute("a", value));
    EXPECT_EQ(value.as<int32_t>(), 3);

    Property saved("S", "", "");
    ASSERT_TRUE(item->save(saved, &context, nullptr));
    // The save writes the declaration with its render and 224 flags and the value of a only. b, c
    // and unknown are not written.
    EXPECT_EQ(firstDifference(saved, parse("__customize__ = {\n"
                                           "  a = Attribute : int { render = ValueRender : Number; flags = 224 }\n"
                                           "}\n"
                                           "a = 3\n")),
              "");
    item->release();
}

TEST_F(ResourceListTest, ReloadingAddsNoSecondDeclaration)
{
    // The second file changes n from int to string. The reload must replace the declaration in
    // place, leaving the attribute count as it was.
    std::string path = write("item.rc", "__customize__ = { w = Attribute : float {} n = Attribute : int {} }\n"
                                         "w = 4\nn = 2\n");
    Item* item = protos().symbol.newItem(nullptr, "S", nullptr);
    ASSERT_EQ(context.loadInto(item, path.c_str()), item);
    int32_t count = item->attributeCount();
    write("item.rc", "__customize__ = { w = Attribute : float {} n = Attribute : string {} }\nw = 5\nn = x\n");
    ASSERT_EQ(context.loadInto(item, path.c_str()), item);
    EXPECT_EQ(item->attributeCount(), count);
    std::string text;
    item->attributeController(item->findAttribute("w"))->toText(item, nullptr, text);
    EXPECT_EQ(text, "5");
    int32_t n = item->findAttribute("n");
    EXPECT_EQ(item->attributeController(n)->typeWord(), static_cast<TypeWord>(VALUE_STRING));
    // loadInto returns null for a file that does not exist.
    EXPECT_EQ(context.loadInto(item, dir.file("none.rc").c_str()), nullptr);
    item->release();
}

TEST_F(ResourceListTest, SecondChildOfTheSameFileKeepsItsPath)
{
    // Both children name shared.rc. The first holds the file and loads Inner, while the second
    // stays empty.
    write("shared.rc", "Inner = RlFolder : {}\n");
    std::string rootPath = write("root.rc", inDir("One = RlFolder : \"@$DIR/shared.rc\"\n"
                                                 "Two = RlFolder : \"@$DIR/shared.rc\"\n"));
    Item* root = context.load(rootPath.c_str(), "ROOT");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->findPath("One:Inner"), nullptr);
    EXPECT_EQ(root->childNamed("Two")->childCount(), 0);

    context.markAllChanged();
    std::string savedPath = dir.file("saved.rc");
    ASSERT_TRUE(context.saveItem(root, savedPath.c_str(), nullptr));
    std::unique_ptr<Properties> saved = read(savedPath);
    ASSERT_TRUE(saved);
    EXPECT_EQ(firstDifference(*saved, parse(inDir("One = RlFolder : \"@$DIR/shared.rc\"\n"
                                                  "Two = RlFolder : \"@$DIR/shared.rc\"\n"))),
              "");
    std::unique_ptr<Properties> shared = read(dir.file("shared.rc"));
    ASSERT_TRUE(shared);
    // The save keeps both "@" lines but writes the file only from the child that holds it.
    EXPECT_NE(shared->find("Inner"), nullptr) << "the empty second child must not overwrite the file";

    // Read again into the same tree, the first child still holds the file.
    Item* one = root->childNamed("One");
    int32_t key = one->fileKey();
    ASSERT_EQ(context.loadInto(root, rootPath.c_str()), root);
    // A second load leaves the key with One, and Two still holds no file.
    EXPECT_EQ(one->fileKey(), key);
    EXPECT_LT(root->childNamed("Two")->fileKey(), 0);
}

TEST_F(ResourceListTest, FailedWriteOfAnOwnFileIsReported)
{
    std::string sub = dir.file("sub");
    // Removing the file and its folder after the load makes a rewrite of own.rc fail.
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    std::string own = sub + "/own.rc";
    write("sub/own.rc", "Inner = RlFolder : {}\n");
    std::string rootPath = write("root.rc", "Own = RlFolder : \"@" + own + "\"\nTail = RlFolder : {}\n");
    Item* root = context.load(rootPath.c_str(), "ROOT");
    ASSERT_NE(root, nullptr);
    std::remove(own.c_str());
    ASSERT_EQ(::rmdir(sub.c_str()), 0);

    // Unchanged files are not rewritten, so nothing fails.
    std::string savedPath = dir.file("saved.rc");
    // Nothing is marked changed, so own.rc is not rewritten and the save succeeds.
    EXPECT_TRUE(context.saveItem(root, savedPath.c_str(), nullptr));
    clearLoggedErrors();
    // Marking only Own's file changed forces a rewrite into the missing folder. The save then
    // fails with one error naming the file.
    context.markChanged(root->childNamed("Own")->fileKey());
    EXPECT_FALSE(context.saveItem(root, savedPath.c_str(), nullptr));
    ASSERT_EQ(loggedErrors().size(), 1u);
    EXPECT_NE(loggedErrors()[0].find(own), std::string::npos);
    // The root itself is still written, naming the file.
    std::unique_ptr<Properties> saved = read(savedPath);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->find("Own")->value(), "@" + own);
}

TEST_F(ResourceListTest, ClassAttributesOfAnItemWithoutObjectAreLeftAlone)
{
    // X is created without an object, so its class attributes neither take values nor resolve
    // references. Y stays unreferenced, and X saves with no children.
    Properties tree = parse("X = RlNoObject : { speed = 3; target = Y; friends = \"Y|Y\" }\nY = RlNode : {}\n");
    Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
    EXPECT_TRUE(context.loadItem(root, tree));
    Item* x = root->childNamed("X");
    ASSERT_NE(x, nullptr);
    AttributeValue v(VALUE_FLOAT);
    EXPECT_FALSE(x->getAttribute("speed", v));
    EXPECT_FALSE(x->setAttribute("speed", v));
    EXPECT_EQ(root->childNamed("Y")->referenceCount(), 0);
    Property saved("X", "", "");
    EXPECT_TRUE(x->save(saved, &context, nullptr));
    EXPECT_EQ(saved.count(), 0);
    root->release();
}

TEST_F(ResourceListTest, ADeclaredAttributeTakesTheValueBeforeAClassAttributeOfItsName)
{
    // An item's own attributes are looked up before its class's, and hold
    // their values whether or not the item has the object the class's need.
    for (const char* type : {"RlNode", "RlNoObject"}) {
        Properties tree = parse(std::string("X = ") + type +
                                " : {\n  __customize__ = { speed = Attribute : int {} }\n  speed = 4\n}\n");
        Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
        ASSERT_TRUE(context.loadItem(root, tree)) << type;
        Item* x = root->childNamed("X");
        ASSERT_NE(x, nullptr) << type;
        // An item's own attributes take indices past its class's, and this index shows the
        // declared "speed" is the one found.
        EXPECT_GE(x->findAttribute("speed"), x->prototype().attributeCount()) << type;
        AttributeValue value(VALUE_INT);
        ASSERT_TRUE(x->getAttribute("speed", value)) << type;
        EXPECT_EQ(value.as<int32_t>(), 4) << type;
        // The value 4 goes to the declared attribute, so the class member on the object stays 0.
        if (x->object()) {
            EXPECT_EQ(nodeOf(x->object())->speed, 0.0f) << type;
        }
        root->release();
    }
}

TEST_F(ResourceListTest, AReferenceAfterAnEditAlongItsPathFindsNothing)
{
    // Both paths lead through "A"; resolving the first renames "A" or moves
    // it away, so the second, resolved after it, must no longer find its
    // target.
    struct Case {
        const char* type;
        const char* movedT1; // where T1 lies after the edit
    } cases[] = {{"RlRenaming", "Moved:T1"}, {"RlMoving", "B:A:T1"}};
    for (const Case& c : cases) {
        Properties tree = parse(std::string("A = RlFolder : { T1 = RlNode : {} T2 = RlNode : {} }\nB = RlFolder : {}\n") +
                                "X1 = " + c.type + " : { target = \"A:T1\" }\n" + "X2 = " + c.type +
                                " : { target = \"A:T2\" }\n");
        Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
        ASSERT_TRUE(context.loadItem(root, tree)) << c.type;
        Item* t1 = root->findPath(c.movedT1);
        ASSERT_NE(t1, nullptr) << c.type;
        // X1 resolves before the edit and holds T1 wherever it now lies. X2 resolves after the
        // edit and its "A:T2" path finds nothing.
        EXPECT_EQ(nodeOf(root->childNamed("X1")->object())->target, t1) << c.type;
        EXPECT_EQ(nodeOf(root->childNamed("X2")->object())->target, nullptr) << c.type;
        root->release();
    }
}

TEST_F(ResourceListTest, FoldersAndTextsLeaveTheirChildrenTheirObjects)
{
    // Folder and text-chunk objects own nothing: destroying them must neither
    // leak their children's objects nor take them from a child kept alive.
    Properties tree = parse("F = RlFolder : { T = RlText : { K = RlText : {} } U = RlText : {} }\n");
    Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
    EXPECT_TRUE(context.loadItem(root, tree));
    Item* kept = root->findPath("F:U")->retain();
    root->release();
    EXPECT_EQ(kept->parent(), nullptr);
    ASSERT_NE(tagCast<TextChunk>(kept->object()), nullptr);
    EXPECT_EQ(kept->object()->item(), kept);
    kept->release();
}

TEST_F(ResourceListTest, QueuedReferencesKeepTheirItemsAlive)
{
    // Victim comes before Drop, so its queued reference is still waiting when Drop's afterLoad
    // releases it. The reference must keep Victim alive, and dropping it must give Target back its
    // count.
    Properties tree = parse("Victim = RlNode : { target = Target }\nDrop = RlDropping : {}\nTarget = RlNode : {}\n");
    Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
    EXPECT_TRUE(context.loadItem(root, tree));
    EXPECT_EQ(root->childNamed("Victim"), nullptr);
    // The dropped item took its resolved reference along when it went.
    EXPECT_EQ(root->childNamed("Target")->referenceCount(), 0);
    root->release();
}

TEST_F(ResourceListTest, DeferredStepsReadNodesOfOwnFilesAfterTheLoad)
{
    // protos() is shared across tests, so the record left by earlier loads is cleared.
    protos().deferring.seen.clear();
    write("deferred.rc", "note = inside\n");
    std::string rootPath = write("root.rc", inDir("D = RlDeferring : \"@$DIR/deferred.rc\"\n"
                                                 "E = RlDeferring : { note = inline }\n"));
    ASSERT_NE(context.load(rootPath.c_str(), "ROOT"), nullptr);
    // Deferred steps run after the load in file order. D's step gets the top node of its own file
    // ("inside"), and E's gets its inline node ("inline").
    EXPECT_EQ(protos().deferring.seen, (std::vector<std::string>{"inside", "inline"}));
}

TEST_F(ResourceListTest, FileRecordsReferencesAndTexts)
{
    std::string rootPath = write("root.rc", inDir(ROOT_TEXT));
    write("nodes.rc", NODES_TEXT);
    write("colors.rc", COLORS_TEXT);
    Item* root = context.load(rootPath.c_str(), "ROOT");
    ASSERT_NE(root, nullptr);

    // Referenced from an item in a file held unchanged.
    Item* second = root->findPath("Nodes:Second");
    // First is read from nodes.rc, while Hello lies in the root file itself.
    EXPECT_TRUE(root->findPath("Nodes:First")->isFileLoaded(&context));
    EXPECT_FALSE(root->findPath("Texts:Hello")->isFileLoaded(&context));
    // Second's reference from First counts only while nodes.rc is unchanged; marking every file
    // changed makes it no longer count.
    EXPECT_TRUE(root->isReferencedFrom(second, &context));
    context.markAllChanged();
    EXPECT_FALSE(root->isReferencedFrom(second, &context));

    Properties texts;
    // One entry per text chunk, keyed by its path. Importing updates Bye, and the entry for a path
    // that does not exist is ignored.
    EXPECT_EQ(context.exportTexts(texts), 2);
    ASSERT_NE(texts.find("Texts:Hello"), nullptr);
    EXPECT_EQ(texts.find("Texts:Hello")->getString("es", ""), std::string("Hola"));
    context.importTexts(parse("\"Texts:Bye\" = { en = Adios }\nNowhere = { en = x }\n"));
    TextChunk* bye = tagCast<TextChunk>(root->findPath("Texts:Bye")->object());
    EXPECT_NE(std::string(bye->textData()).find("Adios"), std::string::npos);

    int32_t key = root->childNamed("Nodes")->fileKey();
    // Registering a file that is already known returns 0. A new one gets a key above the existing
    // ones, and it can be unregistered only once.
    EXPECT_EQ(context.registerFile(dir.file("nodes.rc").c_str()), 0);
    int32_t fresh = context.registerFile("other.rc");
    EXPECT_GT(fresh, key);
    EXPECT_TRUE(context.unregisterFile(fresh));
    EXPECT_FALSE(context.unregisterFile(fresh));
    context.reset();
    // After reset the old key names no file and counts as unchanged.
    EXPECT_EQ(context.fileName(key), "");
    EXPECT_TRUE(context.isUnchanged(key));
}

TEST_F(ResourceListTest, AValueTextReadOnlyInPartIsNotedAndKeepsWhatWasRead)
{
    // The texts of languages of a text chunk, as the data holds them: one
    // quoted text over several lines.
    const struct {
        const char* name;
        std::string languages;
        bool damaged;
        const char* english;
    } cases[] = {
        {"whole", "en = Options\nes = Opciones\n", false, "Options"},
        {"a NUL line", std::string("en = Options\n\0\nes = Opciones\n", 29), true, "Options"},
        {"a stray brace", "en = Options\n}\nes = Opciones\n", true, "Options"},
        {"an open quote", "en = \"Options\nes = Opciones\n", true, "Options\nes = Opciones\n"},
        {"a syntax error", "en = = Options\n", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string quoted;
        // Inner quotes are escaped so that each case stays one quoted value across its lines.
        for (char ch : c.languages)
            quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        const std::string text = "T = RlText : {\n  ltext = \"" + quoted + "\"\n}\n";
        SBufIO stream(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
        Properties tree;
        PropertiesParser parser(stream);
        // The outer parse must succeed in every case; any damage is found only when the ltext
        // value is loaded.
        ASSERT_TRUE(parser.parse(tree));
        Item* root = Item::defaultPrototype().newItem(nullptr, "R", nullptr);
        context.setRoot(root);
        EXPECT_TRUE(context.loadItem(root, tree));
        // A damaged value is recorded under its item path and attribute name, "T@ltext".
        if (c.damaged)
            EXPECT_EQ(context.damagedValues(), std::vector<std::string>{"T@ltext"});
        else
            EXPECT_TRUE(context.damagedValues().empty());
        auto* chunk = tagCast<TextChunk>(root->findPath("T")->object());
        ASSERT_NE(chunk, nullptr);
        // Languages are keyed by their packed code. When "en" is missing, the check compares
        // against "".
        const auto english = chunk->langText().texts().find(packLanguageCode("en"));
        EXPECT_EQ(english == chunk->langText().texts().end() ? "" : english->second, c.english)
            << "what was read stays";
    }
    // reset also clears the record of damaged values.
    context.reset();
    EXPECT_TRUE(context.damagedValues().empty());
}

} // namespace
