// The whole vocabulary the game's registration gives the data, written as
// text and compared with a reviewed copy: every prototype (class, parent,
// flags, and each attribute with its type, editor description and flags, in
// order) and every state and condition factory with the class it makes. A
// change of registration code that keeps this text keeps what data can name
// and how it is read.

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "foundation/ValueType.h"
#include "game/TypeRegistration.h"
#include "script/AttributeController.h"
#include "script/Condition.h"
#include "script/Machine.h"
#include "script/MachineFactory.h"
#include "script/Prototype.h"
#include "script/State.h"

using TollbeckScript::AttributeEntry;
using TollbeckScript::Prototype;

namespace {

std::string hex(uint32_t value)
{
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

// One line per node, indented by depth: name, type and value.
void writeTree(const Property& node, int depth, std::ostringstream& out)
{
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.name() << " [" << node.type() << "] "
        << node.value() << "\n";
    for (const Property& child : node.children())
        writeTree(child, depth + 1, out);
}

void writePrototype(const Prototype& prototype, std::ostringstream& out)
{
    out << "prototype " << prototype.name() << " class " << prototype.typeTag()->name() << " parent "
        << (prototype.parent() ? prototype.parent()->name() : "-") << " classFlags " << hex(prototype.classFlags())
        << " itemFlags " << hex(prototype.itemFlags()) << "\n";
    for (int32_t i = 0; i < prototype.attributeCount(); ++i) {
        const AttributeEntry& entry = *prototype.attributeEntry(i);
        out << "  attribute " << entry.name << " flags " << hex(entry.flags)
            << (entry.context ? " own-storage" : "");
        if (!entry.controller) {
            out << " heading\n";
            continue;
        }
        Property description("", "", "");
        entry.controller->describe(description);
        out << " type " << typeWordName(entry.controller->typeWord()) << " described " << description.value()
            << (entry.controller->isList() ? " list" : "") << "\n";
        writeTree(entry.controller->render(), 2, out);
    }
}

// The tag names of what each registered factory makes.
void writeFactories(std::ostringstream& out)
{
    TollbeckScript::Machine machine(actorMachineDescriptor(), nullptr, nullptr);
    TollbeckScript::State* source = machine.createState("VoidState");
    ASSERT_NE(nullptr, source);
    TollbeckScript::Conditions& group = *source->addTransition(source);

    std::vector<const char*> names;
    TollbeckScript::listStateFactoryNames(names);
    for (const char* name : names) {
        const TollbeckScript::StateFactory& factory = *TollbeckScript::findStateFactory(name);
        std::unique_ptr<TollbeckScript::State> made = factory.create(&machine);
        out << "state " << name << " makes " << made->typeTag()->name() << " flags " << hex(factory.flags())
            << "\n";
    }
    names.clear();
    TollbeckScript::listConditionFactoryNames(names);
    for (const char* name : names) {
        const TollbeckScript::ConditionFactory& factory = *TollbeckScript::findConditionFactory(name);
        std::unique_ptr<TollbeckScript::Condition> made = factory.create(&group);
        out << "condition " << name << " makes " << made->typeTag()->name() << " flags " << hex(factory.flags())
            << "\n";
    }
}

std::string readText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text as registerGameTypes leaves it, taken before any test of this
// program can register more (the suites register their own fixtures).
class SnapshotEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        registerGameTypes(GameTest::sharedContext());
        std::ostringstream out;
        std::vector<Prototype*> prototypes;
        Prototype::listRegistered(prototypes);
        for (const Prototype* prototype : prototypes)
            writePrototype(*prototype, out);
        writeFactories(out);
        text() = out.str();
    }

    static std::string& text()
    {
        static std::string snapshot;
        return snapshot;
    }
};

::testing::Environment* const kSnapshotEnvironment = ::testing::AddGlobalTestEnvironment(new SnapshotEnvironment);

TEST(RegistrationSnapshotTest, TheRegisteredVocabularyIsTheReviewedOne)
{
    const std::string& actual = SnapshotEnvironment::text();
    ASSERT_FALSE(actual.empty());
    const std::string expected = readText(VORLA_REGISTRATION_SNAPSHOT);
    if (actual == expected)
        return;
    // Beside the test program, for a diff against the reviewed file.
    std::ofstream("RegistrationSnapshot.actual.txt", std::ios::binary) << actual;
    std::istringstream actualLines(actual);
    std::istringstream expectedLines(expected);
    std::string a;
    std::string e;
    for (int line = 1;; ++line) {
        const bool moreActual = static_cast<bool>(std::getline(actualLines, a));
        const bool moreExpected = static_cast<bool>(std::getline(expectedLines, e));
        if (!moreActual && !moreExpected)
            break;
        if (!moreActual || !moreExpected || a != e) {
            ADD_FAILURE() << "first difference at line " << line << "\n  reviewed: " << (moreExpected ? e : "<end>")
                          << "\n  now:      " << (moreActual ? a : "<end>")
                          << "\n(the whole text is in RegistrationSnapshot.actual.txt beside the test program)";
            break;
        }
    }
}

} // namespace
