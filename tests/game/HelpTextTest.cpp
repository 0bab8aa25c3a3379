// Help texts: ids, the counter each player keeps per help, and the condition
// that offers a help a limited number of times, never in a demo.

#include "game/HelpText.h"

#include <gtest/gtest.h>

#include <memory>

#include "GameTestSupport.h"
#include "foundation/Properties.h"
#include "script/FSContext.h"
#include "script/Item.h"

using GameTest::ProfileFixture;

namespace {

// Each test gets the profile set up by ProfileFixture and its own fresh `help` chunk, so counters
// that one test raises never reach another.
class HelpFixture : public ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        // The tests below build HasHelp conditions bound to the shared binding, so the help types
        // are registered in the same shared context before any test runs.
        registerHelpTypes(GameTest::sharedContext());
    }

    // How many of `tries` tests of the condition held.
    static int holds(HasHelp& condition, int tries)
    {
        // Each test() that holds also raises the player's counter for the help (the first test
        // checks that `held` equals helpCount afterwards), so calling this changes state.
        int held = 0;
        for (int i = 0; i < tries; ++i)
            held += condition.test() ? 1 : 0;
        return held;
    }

    HelpChunk help;
};

} // namespace

TEST_F(HelpFixture, AHelpIsOfferedUpToItsMaximumPerPlayer)
{
    struct Case {
        uint32_t max;
        int held;
    };
    // With five tries, held is the smaller of max and 5. A max of 0 means the help is never
    // offered, and 1 means it is offered once.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
        // A new chunk per case has its own uid, so one case's counter does not limit the next.
        HelpChunk own;
        HasHelp condition("HasHelp", nullptr);
        condition.bindScope(&GameTest::sharedBinding());
        condition.setHelp(&own);
        condition.setMaxShown(c.max);
        EXPECT_EQ(holds(condition, 5), c.held) << c.max;
        EXPECT_EQ(profile->helpCount(own.uid()), c.held);
    }

    HasHelp condition("HasHelp", nullptr);
    condition.bindScope(&GameTest::sharedBinding());
    // A condition with no help set never holds.
    EXPECT_FALSE(condition.test()) << "no help";
    // No setMaxShown call here, so the default maximum applies. Traced from the counts below: slot
    // 0 shows 2, slot 1 starts at zero and shows 3, then slot 0 shows one more, which makes 3.
    condition.setHelp(&help);
    EXPECT_EQ(holds(condition, 2), 2);
    // Counters are kept per selected slot, so switching to slot 1 starts from zero.
    profile->selectSlot(1);
    EXPECT_EQ(holds(condition, 5), 3) << "a new player is offered every help again";
    profile->selectSlot(0);
    EXPECT_EQ(holds(condition, 5), 1);
    // After restart() the count is read back from the player's file, and it is still 3 (2 + 1 from
    // slot 0).
    restart();
    EXPECT_EQ(profile->helpCount(help.uid()), 3) << "counters are kept in the player's file";
}

TEST_F(HelpFixture, DemosNeverCountAHelp)
{
    // A different help is shown first so that currentHelpChunk is set to it. The demo-mode tests
    // below must then leave it pointing at `other`.
    HelpChunk other;
    HasHelp shown("HasHelp", nullptr);
    shown.bindScope(&GameTest::sharedBinding());
    shown.setHelp(&other);
    ASSERT_TRUE(shown.test());
    ASSERT_EQ(currentHelpChunk(), &other);

    HasHelp condition("HasHelp", nullptr);
    condition.bindScope(&GameTest::sharedBinding());
    condition.setHelp(&help);
    profile->setDemoMode(true);
    EXPECT_EQ(holds(condition, 3), 0);
    profile->setDemoMode(false);
    // Demo mode is switched off before the read, so the zero comes from the demo tries themselves.
    EXPECT_EQ(profile->helpCount(help.uid()), 0);
    EXPECT_EQ(currentHelpChunk(), &other);
}

TEST_F(HelpFixture, ConditionsOnOneHelpShareItsCounterAndCopiesKeepTheSettings)
{
    HasHelp first("HasHelp", nullptr);
    first.bindScope(&GameTest::sharedBinding());
    first.setHelp(&help);
    first.setMaxShown(2);
    // copyFrom takes both the help and maxShown. Both conditions then count against the same help
    // uid, so with a max of 2 one true from each uses it up and both fail after that.
    HasHelp copy("HasHelp", nullptr);
    copy.bindScope(&GameTest::sharedBinding());
    EXPECT_TRUE(copy.copyFrom(first));
    EXPECT_EQ(copy.help(), &help);
    EXPECT_EQ(copy.maxShown(), 2u);
    EXPECT_TRUE(first.test());
    EXPECT_TRUE(copy.test());
    EXPECT_FALSE(first.test());
    EXPECT_FALSE(copy.test());
}

TEST_F(HelpFixture, TheCurrentHelpGoesWithItsChunk)
{
    // The chunk lives on the heap so it can be destroyed mid-test; destroying it must reset
    // currentHelpChunk to null rather than leave a dangling pointer.
    auto shortLived = std::make_unique<HelpChunk>();
    HasHelp condition("HasHelp", nullptr);
    condition.bindScope(&GameTest::sharedBinding());
    condition.setHelp(shortLived.get());
    ASSERT_TRUE(condition.test());
    EXPECT_EQ(currentHelpChunk(), shortLived.get());
    shortLived.reset();
    EXPECT_EQ(currentHelpChunk(), nullptr);
}

TEST_F(HelpFixture, NewChunksDrawDistinctIdsAndLoadedOnesKeepTheirs)
{
    HelpChunk a;
    HelpChunk b;
    // Only the top byte is compared, because that is the part that differs between chunks created
    // one after another.
    EXPECT_NE(a.uid() >> 24, b.uid() >> 24) << "the top byte counts chunks";

    TollbeckScript::registerBuiltinPrototypes();
    TollbeckScript::Item* root = TollbeckScript::Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
    Properties text;
    // The text sets an explicit __id__, which the loaded chunk must keep instead of drawing a new
    // one. Its ltext holds one line per language, and text() returns the "es" line here.
    text.readText("Intro = HelpChunk: { __id__ = 305419896\n ltext = \"es = Hola\nen = Hello\" }\n");
    TollbeckScript::FSContext context;
    ASSERT_TRUE(context.loadItem(root, text));
    auto* loaded = TollbeckScript::tagCast<HelpChunk>(root->childNamed("Intro")->object());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->uid(), 305419896u);
    EXPECT_STREQ(loaded->text(), "Hola");
    EXPECT_EQ(loaded->getPixmap(), nullptr) << "no icon";
    Properties saved;
    ASSERT_TRUE(root->save(saved, &context, nullptr));
    // Saving writes the loaded id back out unchanged.
    EXPECT_EQ(saved.findPath("Intro:__id__")->value(), "305419896");
    // The root item is released by hand, which also ends the chunk loaded under it.
    root->release();
}
