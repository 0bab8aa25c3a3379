#include "foundation/TypeTag.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// A small family: Root <- Middle <- Leaf, Root <- Sibling, and an unrelated root.
const TypeTag* rootTag() {
    static const TypeTag tag("Root", nullptr);
    return &tag;
}
const TypeTag* middleTag() {
    static const TypeTag tag("Middle", rootTag());
    return &tag;
}
const TypeTag* leafTag() {
    static const TypeTag tag("Middle::Leaf", middleTag());
    return &tag;
}
const TypeTag* siblingTag() {
    static const TypeTag tag("Sibling", rootTag());
    return &tag;
}
const TypeTag* otherRootTag() {
    static const TypeTag tag("Other", nullptr);
    return &tag;
}

} // namespace

TEST(TypeTag, DerivesAlongTheParentChainOnly) {
    struct Case {
        const TypeTag* tag;
        const TypeTag* asked;
        bool expected;
    };
    const Case cases[] = {
        {leafTag(), leafTag(), true},        // own
        {leafTag(), middleTag(), true},      // parent
        {leafTag(), rootTag(), true},        // root
        {leafTag(), siblingTag(), false},    // a cousin
        {leafTag(), otherRootTag(), false},  // unrelated
        {middleTag(), leafTag(), false},     // never downwards
        {rootTag(), middleTag(), false},     // a root derives from nothing else
        {rootTag(), rootTag(), true},
        {leafTag(), nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tag->derivesFrom(c.asked), c.expected)
            << c.tag->name() << " from " << (c.asked ? c.asked->name() : "null");
        if (c.asked) {
            EXPECT_EQ(c.tag->derivesFromName(c.asked->name()), c.expected) << c.tag->name();
        }
    }
}

TEST(TypeTag, NamesCompareExactlyAndEveryIdIsZero) {
    EXPECT_TRUE(leafTag()->derivesFromName("Root"));
    EXPECT_FALSE(leafTag()->derivesFromName("root"));
    EXPECT_FALSE(leafTag()->derivesFromName("Leaf")); // a nested class keeps its enclosing name
    EXPECT_FALSE(leafTag()->derivesFromName(nullptr));
    for (const TypeTag* tag : {rootTag(), leafTag(), otherRootTag()}) {
        EXPECT_EQ(tag->id(), 0);
        EXPECT_TRUE(tag->derivesFromId(0));
        EXPECT_FALSE(tag->derivesFromId(1));
    }
    EXPECT_EQ(leafTag()->parent(), middleTag());
    EXPECT_EQ(rootTag()->parent(), nullptr);
}

TEST(TypeTag, NewestRegisteredTagHeadsTheList) {
    const TypeTag* parent = rootTag(); // registers the parent first, if this test runs alone
    const TypeTag* before = TypeTag::head();
    // A new tag on every run, so the test repeats; tags are never freed.
    const TypeTag* fresh = new TypeTag("Fresh", parent);
    EXPECT_EQ(TypeTag::head(), fresh);
    EXPECT_EQ(fresh->next(), before);
}

TEST(TypeTag, RegistrationFromSeveralThreadsLosesNoTag) {
    // Function-local tags can be first touched from any thread.
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::vector<const TypeTag*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kPerThread; ++i)
                made[t].push_back(new TypeTag("Concurrent", nullptr)); // tags are never freed
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<const TypeTag*> listed;
    for (const TypeTag* tag = TypeTag::head(); tag; tag = tag->next())
        listed.insert(tag);
    for (const auto& list : made) {
        for (const TypeTag* tag : list)
            EXPECT_EQ(listed.count(tag), 1u);
    }
}
