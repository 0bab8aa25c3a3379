/*
 * Checks the contract macro in both builds: checked, a broken condition aborts naming itself;
 * compiled out, the condition is never evaluated.
 */
#include <gtest/gtest.h>

#include "foundation/Contract.h"

namespace {

int g_evaluations = 0;
// Counts its calls, showing whether the macro evaluated its argument.
bool countedTrue()
{
    ++g_evaluations;
    return true;
}

} // namespace

#ifdef VORLA_CHECK_CONTRACTS
TEST(ContractTest, BrokenContractAbortsNamingItsCondition)
{
    int index = 3;
    EXPECT_DEATH(VORLA_CONTRACT(index < 2), "contract broken: index < 2");
    VORLA_CONTRACT(index < 4); // a kept contract goes on
    g_evaluations = 0;
    VORLA_CONTRACT(countedTrue());
    EXPECT_EQ(g_evaluations, 1);
}
#else
TEST(ContractTest, CompiledOutContractIsNotEvaluated)
{
    g_evaluations = 0;
    VORLA_CONTRACT(countedTrue());
    EXPECT_EQ(g_evaluations, 0);
}
#endif
