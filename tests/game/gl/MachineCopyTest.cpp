// A machine copy (a fresh product of the same factory, then copyFrom) keeps
// every setting of every registered state and condition: each attribute its
// prototype declares is set to a value of its own, and the copy reads back
// what the original holds, except for the few settings a copy leaves as a
// fresh object has them, which are pinned as such.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "foundation/ValueType.h"
#include "game/TypeRegistration.h"
#include "script/AttributeController.h"
#include "script/Condition.h"
#include "script/Machine.h"
#include "script/MachineFactory.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"
#include "script/State.h"

using TollbeckScript::AttributeController;
using TollbeckScript::AttributeEntry;
using TollbeckScript::Prototype;
using TollbeckScript::Scriptable;

namespace {

class MachineCopyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        registerGameTypes(GameTest::sharedContext());
    }
};

// Settings a copy does not take: "EnReposo" has no copy of its own, so every
// live actor's "fisica" is the fresh value; "JumpSequence" copies the parsed
// jumps, not their text; "GameState" has no copy (the one game machine is
// never copied).
struct NotCopied {
    const char* type;
    const char* attribute;
};
const NotCopied kNotCopied[] = {
    {"EnReposo", "fisica"},        {"JumpSequence", "sequence"},     {"GameState", "stop_music"},
    {"GameState", "loop_music"},   {"GameState", "mute_audio"},      {"GameState", "record_test"},
    {"GameState", "effect"},       {"GameState", "effect_duration"}, {"GameState", "open_level"},
};

bool isNotCopied(const char* type, const std::string& attribute)
{
    for (const NotCopied& entry : kNotCopied)
        if (std::strcmp(entry.type, type) == 0 && attribute == entry.attribute)
            return true;
    return false;
}

// A text for the attribute at `index` that its current value is unlikely to
// hold, different for each attribute of a class; empty for kinds this test
// leaves alone (references, lists, types without a text form).
std::string distinctText(AttributeController& controller, void* object, int32_t index)
{
    if (controller.isReference() || controller.isList())
        return {};
    std::string current;
    controller.toText(nullptr, object, current);
    if (controller.isEnum()) {
        // The next option after the current one, wrapping.
        int32_t value = 0;
        std::vector<std::string> options;
        for (int32_t i = 0; const char* name = controller.enumEntry(i, value); ++i)
            options.emplace_back(name);
        if (options.size() < 2)
            return {};
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i] == current)
                return options[(i + 1) % options.size()];
        return options[static_cast<size_t>(index) % options.size()];
    }
    const TypeWord word = controller.typeWord();
    const uint32_t code = typeWordCode(word);
    if (code == VALUE_BOOL)
        return current == "1" ? "0" : "1";
    if (code == VALUE_STRING && !typeWordIsVector(word))
        return "text" + std::to_string(index);
    const bool real = code == VALUE_FLOAT || code == VALUE_DOUBLE;
    const bool integer = code == VALUE_CHAR || code == VALUE_SHORT || code == VALUE_INT || code == VALUE_INT64 ||
                         code == VALUE_BYTE || code == VALUE_USHORT || code == VALUE_UINT || code == VALUE_UINT64;
    if (!real && !integer)
        return {};
    const uint32_t count = typeWordIsVector(word) ? typeWordCount(word) : 1;
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        const int32_t n = 3 + index * 5 + static_cast<int32_t>(i);
        text += real ? std::to_string(n) + ".25" : std::to_string(n);
    }
    return text;
}

// Sets every attribute the prototype declares on `original`, copies it into
// `copy` with `copyFrom`, and compares the two attribute by attribute (with
// `fresh`, never set, for the settings a copy does not take).
template <class Product>
void expectCopyKeepsSettings(const char* name, Product& original, Product& copy, Product& fresh)
{
    const Prototype* prototype = Prototype::find(name);
    ASSERT_NE(nullptr, prototype) << name << " has no prototype";
    void* const source = static_cast<void*>(static_cast<Scriptable*>(&original));
    void* const target = static_cast<void*>(static_cast<Scriptable*>(&copy));
    void* const untouched = static_cast<void*>(static_cast<Scriptable*>(&fresh));
    std::vector<int32_t> probed;
    for (int32_t i = 0; i < prototype->attributeCount(); ++i) {
        const AttributeEntry& entry = *prototype->attributeEntry(i);
        if (!entry.controller || entry.context)
            continue;
        const std::string text = distinctText(*entry.controller, source, i);
        if (text.empty())
            continue;
        entry.controller->setFromText(nullptr, source, text.c_str());
        probed.push_back(i);
    }
    copy.copyFrom(original);
    for (int32_t i : probed) {
        const AttributeEntry& entry = *prototype->attributeEntry(i);
        std::string expected;
        std::string actual;
        const bool copied = !isNotCopied(name, entry.name);
        entry.controller->toText(nullptr, copied ? source : untouched, expected);
        entry.controller->toText(nullptr, target, actual);
        EXPECT_EQ(expected, actual) << name << "." << entry.name << (copied ? " is copied" : " is not copied");
    }
}

TEST_F(MachineCopyTest, EveryStateCopiesEverySetting)
{
    TollbeckScript::Machine machine(actorMachineDescriptor(), nullptr, nullptr);
    std::vector<const char*> names;
    TollbeckScript::listStateFactoryNames(names);
    ASSERT_FALSE(names.empty());
    for (const char* name : names) {
        const TollbeckScript::StateFactory& factory = *TollbeckScript::findStateFactory(name);
        std::unique_ptr<TollbeckScript::State> original = factory.create(&machine);
        std::unique_ptr<TollbeckScript::State> copy = factory.create(&machine);
        std::unique_ptr<TollbeckScript::State> fresh = factory.create(&machine);
        expectCopyKeepsSettings(name, *original, *copy, *fresh);
    }
}

TEST_F(MachineCopyTest, EveryConditionCopiesEverySetting)
{
    TollbeckScript::Machine machine(actorMachineDescriptor(), nullptr, nullptr);
    TollbeckScript::State* source = machine.createState("VoidState");
    ASSERT_NE(nullptr, source);
    TollbeckScript::Conditions& group = *source->addTransition(source);
    std::vector<const char*> names;
    TollbeckScript::listConditionFactoryNames(names);
    ASSERT_FALSE(names.empty());
    for (const char* name : names) {
        const TollbeckScript::ConditionFactory& factory = *TollbeckScript::findConditionFactory(name);
        std::unique_ptr<TollbeckScript::Condition> original = factory.create(&group);
        std::unique_ptr<TollbeckScript::Condition> copy = factory.create(&group);
        std::unique_ptr<TollbeckScript::Condition> fresh = factory.create(&group);
        expectCopyKeepsSettings(name, *original, *copy, *fresh);
    }
}

} // namespace
