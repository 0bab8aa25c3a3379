/*
 * Builds Properties trees through add and append calls or by parsing text with readText, then
 * checks the results against dumpTree's compact text form. In that form children are joined by
 * semicolons, a type sits before its value after a colon, and nested children appear in braces.
 * The tests cover name lookup and removal, typed getters, typed setters, hex binary encoding,
 * colon-separated path lookup, merging through copyFrom and merge, the item and visitor interface,
 * and deep copies. A present child whose text holds no number yields 0, and only an absent child
 * yields the caller's default. Each test builds its own trees, so no state is shared between
 * tests.
 */
#include "foundation/Properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PropertiesDump.h"

namespace {

// Returns the parsed tree by value, so each test can build its fixture in one expression.
Properties parsed(const char* text)
{
    Properties tree;
    tree.readText(text);
    return tree;
}

TEST(PropertiesAdd, NamedChildrenAreUniqueAnonymousOnesAppend)
{
    Properties tree;
    Property& a = tree.add("a", "t", "1");
    EXPECT_EQ("1", a.value());
    // An existing name returns that child unchanged.
    Property& again = tree.add("a", "other", "2", "x = 1");
    EXPECT_EQ("t", again.type());
    EXPECT_EQ("1", again.value());
    EXPECT_EQ(0, again.count());
    // Both an empty name and a null name create an anonymous child, and each such call appends a
    // new one.
    tree.add("", "", "v1");
    tree.add(nullptr, nullptr, "v2");
    // The fourth argument is parsed as child text, and $x reads the sibling x defined before it,
    // so y also becomes 1.
    tree.add("b", "", "", "x = 1; y = $x");
    EXPECT_EQ("a=t:1;=v1;=v2;b={x=1;y=1}", dumpTree(tree));

    EXPECT_EQ(0, tree.indexOf("a"));
    EXPECT_EQ(-1, tree.indexOf("A"));  // case-sensitive
    // Anonymous children cannot be reached by name, so an empty or null name finds nothing.
    EXPECT_EQ(-1, tree.indexOf(""));
    EXPECT_EQ(-1, tree.indexOf(nullptr));
    EXPECT_EQ(nullptr, tree.find(""));
    // remove returns the removed child's index: b was fourth after a, v1 and v2, so it gives 3,
    // and it gives -1 once b is gone.
    EXPECT_EQ(3, tree.remove("b"));
    EXPECT_EQ(-1, tree.remove("b"));
    // Index 1 is the v1 child; index 7 is past the end and leaves the tree unchanged.
    tree.removeAt(1);
    tree.removeAt(7);
    EXPECT_EQ("a=t:1;=v2", dumpTree(tree));
    tree.clear();
    EXPECT_EQ(0, tree.count());
}

TEST(PropertiesByPosition, ChildValuesAndDefaults)
{
    // Integer reads take leading decimal digits and stop at the first other character: "42abc"
    // gives 42 and "0x10" gives 0. Index 4 is past the four children and -1 is before them, so
    // only those fall back to -1.
    Properties tree = parsed("n = 42abc; d = ' 2.5e1'; w = abc; h = 0x10");
    EXPECT_EQ(42, tree.childInt(0, -1));
    EXPECT_DOUBLE_EQ(25.0, tree.childDouble(1, -1));
    EXPECT_EQ(0, tree.childInt(2, -1));
    EXPECT_EQ(0, tree.childInt(3, -1));  // decimal only
    EXPECT_DOUBLE_EQ(0.0, tree.childDouble(2, -1));
    EXPECT_EQ(-1, tree.childInt(4, -1));
    EXPECT_DOUBLE_EQ(-1.0, tree.childDouble(-1, -1));
    EXPECT_STREQ("abc", tree.childValue(2, "def"));
    EXPECT_STREQ("def", tree.childValue(9, "def"));
    EXPECT_EQ(nullptr, tree.child(4));
    EXPECT_EQ(nullptr, tree.child(-1));
}

TEST(PropertiesTypedGetters, ConvertOrFallBack)
{
    // Named getInt skips spaces, takes a sign and a 0x prefix, so ' -0x1F rest' gives -31, and
    // getUInt wraps "-1" to 0xFFFFFFFF. getHex64 reads bare hex digits, so "1f" gives 31 and
    // sixteen F digits set all bits, which is -1 when signed.
    Properties tree = parsed(
        "i = ' -0x1F rest'; u = -1; s = abc; d = '1.5e3;'; h = 1f; neg = FFFFFFFFFFFFFFFF; "
        "e = ''; big = 1e999");
    EXPECT_EQ(-31, tree.getInt("i", 7));
    EXPECT_EQ(0xFFFFFFFFu, tree.getUInt("u", 7));
    EXPECT_EQ(0, tree.getInt("s", 7));  // present without a number
    EXPECT_EQ(7, tree.getInt("missing", 7));
    EXPECT_EQ(7u, tree.getUInt("missing", 7));
    EXPECT_DOUBLE_EQ(1500.0, tree.getDouble("d", 9));
    EXPECT_DOUBLE_EQ(0.0, tree.getDouble("s", 9));
    EXPECT_DOUBLE_EQ(9.0, tree.getDouble("missing", 9));
    EXPECT_EQ(HUGE_VAL, tree.getDouble("big", 9));  // too large is infinite, not 0
    EXPECT_EQ(31, tree.getHex64("h", 0));
    EXPECT_EQ(-1, tree.getHex64("neg", 0));
    EXPECT_EQ(~0ull, tree.getUHex64("neg", 0));
    EXPECT_EQ(5u, tree.getUHex64("missing", 5));
    EXPECT_EQ(-5, tree.getHex64("missing", -5));
    // An empty but present value is returned as is, not replaced by the default.
    EXPECT_STREQ("", tree.getString("e", "def"));
    EXPECT_STREQ("def", tree.getString("missing", "def"));
}

TEST(PropertiesTypedGetters, Lists)
{
    Properties tree = parsed("v = '(1, -2, 0x3)'; f = '(1.5 -2e1 x 3'; n = 'Angle|Position|Zoom'");
    int32_t ints[5] = {9, 9, 9, 9, 9};
    // Only three numbers are present, yet all five slots are written, with 0 after the last value,
    // and the call returns the full count of 5.
    EXPECT_EQ(5, tree.getInts("v", ints, 5));
    EXPECT_EQ((std::vector<int32_t>{1, -2, 3, 0, 0}), std::vector<int32_t>(ints, ints + 5));

    double doubles[4] = {};
    // The stray x is skipped and no closing parenthesis is needed, so 1.5, -20 and 3 are read; a
    // capacity of 2 stops after two.
    EXPECT_EQ(3, tree.getDoubles("f", doubles, 4));
    EXPECT_DOUBLE_EQ(-20.0, doubles[1]);
    EXPECT_DOUBLE_EQ(3.0, doubles[2]);
    EXPECT_EQ(2, tree.getDoubles("f", doubles, 2));
    EXPECT_EQ(0, tree.getDoubles("missing", doubles, 2));

    static const char* const names[] = {"Position", "Angle", nullptr};
    int32_t indices[4] = {};
    // Each '|'-separated word is looked up in the null-terminated names table: Angle is 1,
    // Position is 0, and Zoom is not in the table, so it is dropped and 2 entries result.
    EXPECT_EQ(2, tree.getNamedIndices("n", indices, 4, names));
    EXPECT_EQ(1, indices[0]);
    EXPECT_EQ(0, indices[1]);
    EXPECT_EQ(0, tree.getNamedIndices("missing", indices, 4, names));
}

TEST(PropertiesTypedSetters, ReplaceOnlyTheValue)
{
    Properties tree = parsed("a = color : red { x = 1 }");
    // setInt on an existing child changes only its value, keeping the color type and the x child.
    EXPECT_TRUE(tree.setInt("a", 5));
    EXPECT_EQ("a=color:5{x=1}", dumpTree(tree));

    Properties t;
    // On names not yet present the setters append new children in call order. 1e21 prints as
    // 1e+21, and hex setters write sixteen zero-padded uppercase digits.
    t.setInt("i", -7);
    t.setUInt("u", 4000000000u);
    t.setDouble("d", 0.5);
    t.setDouble("big", 1e21);
    t.setString("s", "hello world");
    t.setHex64("h", 31);
    t.setUHex64("uh", 0xFEDCBA9876543210ull);
    EXPECT_EQ("i=-7;u=4000000000;d=0.5;big=1e+21;s=hello world;h=000000000000001F;"
              "uh=FEDCBA9876543210",
              dumpTree(t));
    EXPECT_EQ(31, t.getHex64("h", 0));
    t.setHex64("h", -2);
    EXPECT_EQ(-2, t.getHex64("h", 0));
    EXPECT_EQ(0xFEDCBA9876543210ull, t.getUHex64("uh", 0));
}

TEST(PropertiesBinary, HexPairsBothWays)
{
    Properties tree;
    // Each byte is stored as two uppercase hex digits, so 0x01 and 0xAB become "01AB".
    tree.setBinary("b", std::string("\x01\xAB", 2));
    EXPECT_STREQ("01AB", tree.getString("b", ""));
    EXPECT_EQ(std::string("\x01\xAB", 2), tree.getBinary("b"));

    // All 256 byte values survive the round trip, including zero and the high bytes.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    tree.setBinary("all", all);
    EXPECT_EQ(all, tree.getBinary("all"));

    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"ab", "\xAB"},
        {"aBc", std::string("\xAB\xC0", 2)},  // odd last digit is the high half
        {"zz", std::string(1, '\0')},         // non-digits count as 0
        {"", ""},
    };
    for (const Case& c : cases) {
        tree.setString("x", c.text);
        EXPECT_EQ(c.bytes, tree.getBinary("x")) << c.text;
    }
    EXPECT_EQ("", tree.getBinary("missing"));
}

TEST(PropertiesFindPath, WalksColonSeparatedNames)
{
    Properties tree = parsed("a = { b = { c = deep } }; x = 1");
    ASSERT_NE(nullptr, tree.findPath("a:b:c"));
    EXPECT_EQ("deep", tree.findPath("a:b:c")->value());
    EXPECT_EQ(tree.find("a"), tree.findPath("a"));
    // A missing segment, a segment too many, an empty segment, an empty path and a null path each
    // yield null.
    EXPECT_EQ(nullptr, tree.findPath("a:x:c"));
    EXPECT_EQ(nullptr, tree.findPath("a:b:c:d"));
    EXPECT_EQ(nullptr, tree.findPath("a::c"));
    EXPECT_EQ(nullptr, tree.findPath(""));
    EXPECT_EQ(nullptr, tree.findPath(nullptr));
}

TEST(PropertyCopyFrom, MergesChildren)
{
    Property target = Property("t", "old", "1", "x = { p = 1; q = 2 }; only = here; = anon1");
    Property source = Property("s", "new", "2", "x = { q = 3; r = 4 }; = anon2; = anon3");
    // copyFrom keeps the target's name and takes the source's type and value. Named children merge
    // by name, so x keeps p, q becomes 3 and r is added. Unmatched children stay, and anonymous
    // ones are appended.
    target.copyFrom(source);
    EXPECT_EQ("t", target.name());
    EXPECT_EQ("new", target.type());
    EXPECT_EQ("2", target.value());
    EXPECT_EQ("x={p=1;q=3;r=4};only=here;=anon1;=anon2;=anon3", dumpTree(target));

    Properties tree = parsed("a = 1 { k = v }");
    tree.merge(parsed("a = { k = w; n = 2 }; b = 3"));
    // The merged node takes the source's (empty) value.
    EXPECT_EQ("a={k=w;n=2};b=3", dumpTree(tree));
}

TEST(PropertyCopyFrom, SelfAncestorAndDescendantSources)
{
    Property node("n", "", "v", "c = 1 { d = 2 }; = anon");
    // Named children merge into themselves unchanged, but the anonymous child is appended once
    // more.
    node.copyFrom(node);
    EXPECT_EQ("c=1{d=2};=anon;=anon", dumpTree(node));

    // Into a descendant: the copy is the node as it was before the merge.
    Property root("r", "", "0", "a = 1 { b = 2 }");
    Property& b = *root.findPath("a:b");
    // b ends up holding root's earlier value 0 and a copy of root's old children.
    b.copyFrom(root);
    EXPECT_EQ("a=1{b=0{a=1{b=2}}}", dumpTree(root));

    // From a descendant, which adding children here may move.
    Property top("t", "", "", "x = { y = { z = 1 } }");
    for (int i = 0; i < 20; ++i)
        top.add(("k" + std::to_string(i)).c_str(), "", "1");
    // The merge takes y's empty value and adds z as a direct child: x plus twenty k children plus
    // z makes 22.
    top.copyFrom(*top.findPath("x:y"));
    EXPECT_EQ("1", top.findPath("z")->value());
    EXPECT_EQ(22, top.count());

    Properties tree = parsed("a = { b = 1 }");
    // Merging a tree into itself changes nothing here because it has no anonymous children;
    // merging child a copies its b up to the top level.
    tree.merge(tree);
    EXPECT_EQ("a={b=1}", dumpTree(tree));
    tree.merge(*tree.find("a"));
    EXPECT_EQ("a={b=1};b=1", dumpTree(tree));
}

TEST(PropertyCopyFrom, ManyChildrenMergeAsEachWouldBeFound)
{
    // Lists long enough to be merged through an index: named children merge
    // into the first of their name here, those of a name new here into one,
    // anonymous ones are appended; each as a search for it would do.
    Property target("t", "", "");
    for (int i = 0; i < 30; ++i)
        target.add(("k" + std::to_string(i)).c_str(), "", "t", i % 4 == 0 ? "c = 1" : nullptr);
    // Unlike add, append creates a second k3 even though one exists.
    target.append("k3", "second");
    target.append("", "anon");
    Property source("s", "type", "v");
    for (int i = 20; i < 40; ++i)
        source.append("k" + std::to_string(i), "s").add("c", "", std::to_string(i).c_str());
    source.append("k35", "again");
    source.append("", "anon2");
    source.append("k3", "").add("d", "", "3");

    // The expected tree applies the per-child rule by hand. The source k3 merges into the first
    // k3, and k35 again merges into the k35 just appended. The count is 30 + 2 + 10 new names +
    // anon2 = 43.
    Property expected = target;
    expected.setType("type");
    expected.setValue("v");
    for (const Property& c : source.children()) {
        Property* into = c.name().empty() ? nullptr : expected.find(c.name().c_str());
        if (!into)
            into = &expected.append(c.name());
        into->copyFrom(c);
    }
    target.copyFrom(source);
    EXPECT_EQ(dumpTree(expected), dumpTree(target));
    EXPECT_EQ("again", target.find("k35")->value());
    EXPECT_EQ("3", target.findPath("k3:d")->value());
    EXPECT_EQ(43, target.count());
}

TEST(PropertiesTable, ItemsAndVisits)
{
    Properties tree = parsed("a = 1; b = 2; c = 3; d = 4");
    // The tree, its items and its children all report the same type id.
    EXPECT_EQ(800, tree.typeId());
    EXPECT_EQ(800, tree.itemType(0));
    EXPECT_EQ(4, tree.count());
    AttributeValue v = tree.item(1);
    EXPECT_EQ(7u, v.type);
    EXPECT_EQ(tree.child(1), v.asPointer());
    // Past the last child, item gives a null pointer and itemText gives an empty string.
    EXPECT_EQ(nullptr, tree.item(4).asPointer());
    EXPECT_STREQ("3", tree.itemText(2));
    EXPECT_STREQ("", tree.itemText(4));
    EXPECT_EQ(800, tree.child(0)->typeId());

    struct RefuseThird : TreeVisitor {
        std::vector<int32_t> seen;
        bool visit(int32_t index, int32_t typeId, const AttributeValue& value) override
        {
            EXPECT_EQ(800, typeId);
            EXPECT_EQ(7u, value.type);
            seen.push_back(index);
            return index != 2;
        }
    } visitor;
    // Iteration stops at the first false from visit, so indices 0 to 2 are seen and index 3 never
    // is.
    EXPECT_EQ(2, tree.forEach(visitor));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), visitor.seen);
}

TEST(PropertiesCopies, AreDeep)
{
    Properties tree = parsed("a = 1 { b = 2 }");
    // Changes made through the copy leave the original's nodes untouched. countDescendants counts
    // a and its child b, giving 2.
    Properties copy(tree);
    copy.find("a")->setValue("changed");
    copy.findPath("a:b")->setValue("changed");
    EXPECT_EQ("a=1{b=2}", dumpTree(tree));
    EXPECT_EQ(2u, tree.countDescendants());
}

}  // namespace
