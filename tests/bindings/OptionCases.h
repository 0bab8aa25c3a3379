#pragma once
// A table of option look-ups on enumeration-like controllers.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "script/AttributeController.h"

// One enumEntry call: the name expected (null for none) and the value found
// afterwards, starting from OPTION_UNTOUCHED.
struct OptionCase {
    const TollbeckScript::AttributeController* controller;
    int32_t index;
    const char* name;
    int32_t value;
};

constexpr int32_t OPTION_UNTOUCHED = -9;

inline void expectOptions(std::initializer_list<OptionCase> cases)
{
    for (const OptionCase& c : cases) {
        int32_t value = OPTION_UNTOUCHED;
        EXPECT_STREQ(c.name, c.controller->enumEntry(c.index, value)) << "index " << c.index;
        EXPECT_EQ(c.value, value) << "index " << c.index;
    }
}
