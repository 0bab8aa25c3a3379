// Type tags and casts of the scriptable family, owning items, text chunks
// and the live-instance registry.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "foundation/LangText.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeTag.h"
#include "script/Condition.h"
#include "script/Folder.h"
#include "script/Item.h"
#include "script/Machine.h"
#include "script/TextChunk.h"

using namespace TollbeckScript;

namespace {

// A descriptor named "Empty" with its other two fields null, enough to construct the Machine that
// the cast table below needs.
const MachineDescriptor kEmpty = {"Empty", nullptr, nullptr};

// The tag registrations run first, before the table reads any tag name or parent, and they cover
// both the scriptable and the automaton families.
TEST(Scriptable, CastAnswersExactlyTheTagsOnTheObjectsChain)
{
    registerScriptableTypeTags();
    registerAutomatonTypeTags();

    Scriptable plain;
    Folder folder;
    TextChunk chunk;
    State state("S", nullptr);
    Machine machine(&kEmpty, nullptr, nullptr);
    Condition condition("C", nullptr);
    Conditions group("G", nullptr);
    Transition transition(&state, nullptr);

    const TypeTag* tags[] = {Scriptable::staticTypeTag(), Folder::staticTypeTag(), TextChunk::staticTypeTag(),
                             State::staticTypeTag(),      Machine::staticTypeTag(), Condition::staticTypeTag(),
                             Conditions::staticTypeTag(), Transition::staticTypeTag()};
    struct Row {
        Scriptable* object;
        const char* tagName;
        const char* answers; // one letter per tag above: 1 answers, 0 null
    };
    const Row rows[] = {
        {&plain, "Scriptable", "10000000"},  {&folder, "Folder", "11000000"},
        {&chunk, "TextChunk", "10100000"},   {&state, "State", "10010000"},
        {&machine, "Machine", "10011000"},   {&condition, "Condition", "10000100"},
        {&group, "Conditions", "10000110"},  {&transition, "Transition", "10000111"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tagName);
        EXPECT_STREQ(row.object->typeTag()->name(), row.tagName);
        // For every pair of object and tag, the cast result is only compared for null or non-null,
        // and the message names the tag that disagrees.
        for (size_t i = 0; i < std::size(tags); ++i) {
            void* seen = row.object->cast(tags[i]);
            EXPECT_EQ(seen != nullptr, row.answers[i] == '1') << tags[i]->name();
        }
    }
    // A typed view is the object itself.
    EXPECT_EQ(tagCast<State>(static_cast<Scriptable*>(&machine)), &machine);
    EXPECT_EQ(tagCast<Conditions>(static_cast<Scriptable*>(&transition)), &transition);
    EXPECT_EQ(tagCast<Machine>(static_cast<Scriptable*>(&state)), nullptr);
    EXPECT_EQ(tagCast<Machine>(static_cast<Scriptable*>(nullptr)), nullptr);
    // These parent links are the chains that the answer strings above encode.
    EXPECT_EQ(Transition::staticTypeTag()->parent(), Conditions::staticTypeTag());
    EXPECT_EQ(Machine::staticTypeTag()->parent(), State::staticTypeTag());
}

// With no owning item the folder reports "?" as its path, overwriting whatever the string held,
// along with empty names, a null generator and a dump line with empty quotes.
TEST(Scriptable, ItemNameAndPathComeFromTheOwningItem)
{
    Folder folder;
    std::string path = "stale";
    folder.itemPath(path);
    EXPECT_EQ(path, "?");
    EXPECT_STREQ(folder.itemName(), "");
    EXPECT_STREQ(folder.name(), "");
    EXPECT_EQ(folder.randomGenerator(), nullptr);

    SBufIO out;
    folder.dump(&out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size())), "Folder ''\n");

    // This builds ROOT, then Menu, then Boton, and attaches the folder to the leaf. The path that
    // comes out, "Menu:Boton", leaves out the root's own name.
    Item* root = new Item(Item::defaultPrototype(), "ROOT");
    root->init(nullptr, nullptr);
    Item* child = new Item(Item::defaultPrototype(), "Menu");
    child->init(root, nullptr);
    Item* leaf = new Item(Item::defaultPrototype(), "Boton");
    leaf->init(child, &folder);
    EXPECT_EQ(folder.item(), leaf);
    EXPECT_STREQ(folder.itemName(), "Boton");
    folder.itemPath(path);
    EXPECT_EQ(path, "Menu:Boton");

    // Detaching returns the attached object and clears its back-pointer to the item.
    EXPECT_EQ(leaf->detachObjects(), &folder);
    EXPECT_EQ(folder.item(), nullptr);
    root->release();
}

// Constructing a chunk advances the global counter by exactly one.
TEST(TextChunk, SetTextStoresTheCurrentLanguageAndBumpsTheCounter)
{
    uint32_t before = textChangeCounter;
    TextChunk chunk;
    EXPECT_EQ(textChangeCounter, before + 1);
    EXPECT_STREQ(chunk.text(), "");

    // A language is set only when none is current, so the text is stored under some language code.
    if (currentLanguageCode() == 0)
        setCurrentLanguageCode("es");
    chunk.setText("Jugar");
    EXPECT_STREQ(chunk.text(), "Jugar");
    const LangText::Unit* wide = chunk.wideText();
    // "Jugar" has five units, so index 5 must be the terminator.
    EXPECT_EQ(wide[0], 'J');
    EXPECT_EQ(wide[5], 0);

    before = textChangeCounter;
    // A null text empties the chunk, still advances the counter and leaves no stored texts.
    chunk.setText(nullptr);
    EXPECT_STREQ(chunk.text(), "");
    EXPECT_GT(textChangeCounter, before);
    EXPECT_TRUE(chunk.langText().texts().empty());

    chunk.setTextData("en = Play\nes = Jugar\n");
    // The expected text depends on whichever language is current.
    EXPECT_STREQ(chunk.text(), currentLanguageCode() == packLanguageCode("en") ? "Play" : "Jugar");
    std::string data = chunk.textData();
    EXPECT_NE(data.find("Play"), std::string::npos);
    // The serialized data keeps "Play" ahead of "Jugar", matching the order in which they were
    // supplied.
    EXPECT_LT(data.find("Play"), data.find("Jugar"));
}

TEST(Scriptable, LiveRegistryCountsAndListsOnlyWhenAsked)
{
    ASSERT_EQ(Scriptable::debugWord(), 0u);
    const int32_t live = Scriptable::liveCount();
    {
        Folder quiet;
    }
    EXPECT_EQ(Scriptable::liveCount(), live);

    Scriptable::setDebugWord(Scriptable::DebugCount | Scriptable::DebugList);
    testing::internal::CaptureStdout();
    auto first = std::make_unique<Folder>();
    auto second = std::make_unique<TextChunk>();
    const std::string announced = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Scriptable::liveCount(), live + 2);
    std::ostringstream firstAddress;
    firstAddress << static_cast<const void*>(first.get());
    EXPECT_NE(announced.find("{{ '" + firstAddress.str() + "'}}\n"), std::string::npos);

    std::ostringstream dump;
    Scriptable::dumpLiveInstances(dump, nullptr);
    // A null title is dumped as "---" in the header line.
    EXPECT_EQ(dump.str().rfind("*** --- ***\n", 0), 0u);
    EXPECT_NE(dump.str().find(firstAddress.str() + ", Folder'}"), std::string::npos);
    EXPECT_NE(dump.str().find(", TextChunk'}"), std::string::npos);

    const int32_t unlisted = Scriptable::unlistedCount(); // kept across repeated runs
    first.reset();
    EXPECT_EQ(Scriptable::liveCount(), live + 1);
    // Destroying a listed instance does not touch the unlisted count, but once the list is
    // cleared, each destruction adds one to it.
    EXPECT_EQ(Scriptable::unlistedCount(), unlisted);
    Scriptable::clearLiveInstances();
    second.reset(); // no longer listed
    EXPECT_EQ(Scriptable::unlistedCount(), unlisted + 1);
    EXPECT_EQ(Scriptable::liveCount(), live);

    std::ostringstream empty;
    Scriptable::dumpLiveInstances(empty, "vacio");
    EXPECT_EQ(empty.str(), "*** vacio ***\n");
    Scriptable::setDebugWord(0);
}

} // namespace
