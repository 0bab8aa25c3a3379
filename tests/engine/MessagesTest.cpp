// The one header of message numbers and query keys, read as text so that a
// name added to any of its tables is checked without being listed here.

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Messages.h"

namespace {

struct Named {
    std::string enumName;
    std::string name;
    long long value;
};

// Every enumerator of every enum in the header, in order. A value that is
// not a plain number fails: the header's tables are read, not compiled.
std::vector<Named> readEnumerators()
{
    std::ifstream in(VORLA_MESSAGES_HEADER);
    EXPECT_TRUE(in) << VORLA_MESSAGES_HEADER;
    std::stringstream text;
    text << in.rdbuf();

    const std::regex enumHead(R"(^\s*enum\s+(\w+)\s*:\s*int32_t\s*\{)");
    const std::regex entry(R"(^\s*(\w+)\s*=\s*([^,/]+?)\s*,)");
    std::vector<Named> found;
    std::string current;
    std::string line;
    while (std::getline(text, line)) {
        std::smatch m;
        if (std::regex_search(line, m, enumHead)) {
            current = m[1];
        } else if (line.find("};") != std::string::npos) {
            current.clear();
        } else if (!current.empty() && std::regex_search(line, m, entry)) {
            const std::string value = m[2];
            EXPECT_TRUE(std::regex_match(value, std::regex(R"(\d+)"))) << m[1] << " = " << value;
            found.push_back({current, m[1], std::stoll(value)});
        }
    }
    return found;
}

bool isQueryKey(const Named& n)
{
    return n.enumName == "QueryKey";
}

} // namespace

TEST(MessagesTest, TheHeaderIsReadWholeAndMatchesWhatCompiles)
{
    const std::vector<Named> all = readEnumerators();
    std::map<std::string, long long> byName;
    std::set<std::string> enums;
    for (const Named& n : all) {
        EXPECT_TRUE(byName.emplace(n.name, n.value).second) << n.name << " twice";
        enums.insert(n.enumName);
    }
    EXPECT_EQ(enums, (std::set<std::string>{"GameMessage", "WidgetMessage", "PredefinedSignal", "QueryKey"}));

    // One name from each table, against the compiler's reading.
    const std::pair<const char*, long long> samples[] = {
        {"MSG_WINDOW_RESIZED", G2::MSG_WINDOW_RESIZED}, {"MSG_INPUT_CHANGED", G2::MSG_INPUT_CHANGED},
        {"MSG_KEY_EVENT", G2::MSG_KEY_EVENT},           {"MSG_STACK_SELECT", G2::MSG_STACK_SELECT},
        {"LEVEL_EXIT", G2::LEVEL_EXIT},                 {"DEMO_COMPLETED", G2::DEMO_COMPLETED},
        {"kQueryFoundActor", G2::kQueryFoundActor},     {"kQueryJump", G2::kQueryJump},
    };
    for (const auto& [name, value] : samples) {
        ASSERT_TRUE(byName.count(name)) << name;
        EXPECT_EQ(byName[name], value) << name;
    }
}

TEST(MessagesTest, NoTwoNamesShareANumberExceptTheSignalsWidgetsSend)
{
    // A list's pick and the stack's selection go out under the numbers of
    // the LIST_SELECT and STACK_SELECT signals, by design.
    const std::set<std::set<std::string>> sharedOnPurpose = {
        {"MSG_ROW_PICKED", "LIST_SELECT"},
        {"MSG_STACK_SELECT", "STACK_SELECT"},
    };

    std::map<std::pair<bool, long long>, std::set<std::string>> namesOf;
    for (const Named& n : readEnumerators())
        namesOf[{isQueryKey(n), n.value}].insert(n.name);

    std::set<std::set<std::string>> shared;
    for (const auto& [number, names] : namesOf)
        if (names.size() > 1)
            shared.insert(names);
    EXPECT_EQ(shared, sharedOnPurpose);
}

TEST(MessagesTest, NoNamedMessageFallsAmongTheRunningSignalIds)
{
    // Signals the data declares without an id count up from the first
    // running id; a named message there would be heard as one of them.
    for (const Named& n : readEnumerators()) {
        if (!isQueryKey(n)) {
            EXPECT_FALSE(n.value >= G2::kFirstRunningSignalId && n.value < 2 * G2::kFirstRunningSignalId)
                << n.name << " = " << n.value;
        }
    }
}
