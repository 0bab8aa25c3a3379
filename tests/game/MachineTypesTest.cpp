// The state and condition rows of every family against the three machine
// descriptors, both ways: a row admits a kind of machine exactly when that
// machine's list (of the row's kind) holds its name, and every listed name is
// a row, or one of the names the game lists without a factory. A failure
// names the name, its kind, the machine and the side that lacks it. Rows are
// data: nothing is registered here.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/MachineDescriptors.h"
#include "game/TypeRegistration.h"
#include "script/MachineTypes.h"

using TollbeckScript::MachineDescriptor;
using TollbeckScript::MachineTypeKind;
using TollbeckScript::MachineTypeRow;

namespace {

const char* kindWord(MachineTypeKind kind)
{
    return kind == MachineTypeKind::State ? "state" : "condition";
}

bool holds(const char* const* list, const char* name)
{
    for (; list && *list; ++list)
        if (std::strcmp(*list, name) == 0)
            return true;
    return false;
}

const char* const* listOf(const MachineDescriptor& descriptor, MachineTypeKind kind)
{
    return kind == MachineTypeKind::State ? descriptor.states : descriptor.conditions;
}

std::vector<const MachineTypeRow*> everyRow()
{
    std::vector<const MachineTypeRow*> rows;
    int32_t count = 0;
    const MachineTypeFamily* families = machineTypeFamilies(count);
    for (int32_t i = 0; i < count; ++i)
        if (families[i].rows)
            for (const MachineTypeRow& row : families[i].rows())
                rows.push_back(&row);
    return rows;
}

std::vector<MachineKind> everyKind()
{
    int32_t count = 0;
    const MachineKind* kinds = machineKinds(count);
    return std::vector<MachineKind>(kinds, kinds + count);
}

TEST(MachineTypesTest, EachRowIsAdmittedExactlyWhereAMachineListsIt)
{
    const std::vector<const MachineTypeRow*> rows = everyRow();
    ASSERT_FALSE(rows.empty());
    for (const MachineTypeRow* row : rows) {
        for (const MachineKind& kind : everyKind()) {
            const bool admitted = (row->admittedBy & kind.admission) != 0;
            const bool listed = holds(listOf(*kind.descriptor, row->kind), row->name);
            if (admitted && !listed)
                ADD_FAILURE() << '"' << row->name << "\" (" << kindWord(row->kind) << ") is admitted by its row for "
                              << kind.descriptor->name << ", but the " << kind.descriptor->name
                              << " list lacks it";
            if (listed && !admitted)
                ADD_FAILURE() << '"' << row->name << "\" (" << kindWord(row->kind) << ") is on the "
                              << kind.descriptor->name << " list, but its row does not admit "
                              << kind.descriptor->name;
        }
    }
}

TEST(MachineTypesTest, EachListedNameIsARowOrHasNoFactory)
{
    std::set<std::pair<MachineTypeKind, std::string>> rowNames;
    for (const MachineTypeRow* row : everyRow())
        rowNames.emplace(row->kind, row->name);
    for (const MachineKind& kind : everyKind()) {
        for (MachineTypeKind type : {MachineTypeKind::State, MachineTypeKind::Condition}) {
            for (const char* const* name = listOf(*kind.descriptor, type); *name; ++name) {
                if (rowNames.count({type, *name}) || holds(namesWithoutFactory(), *name))
                    continue;
                ADD_FAILURE() << '"' << *name << "\" (" << kindWord(type) << ") is on the "
                              << kind.descriptor->name << " list, but no family has a row for it";
            }
        }
    }
}

TEST(MachineTypesTest, NamesAreRowsOnceAndNeverAlsoWithoutFactory)
{
    std::set<std::pair<MachineTypeKind, std::string>> seen;
    for (const MachineTypeRow* row : everyRow()) {
        EXPECT_TRUE(seen.emplace(row->kind, row->name).second)
            << '"' << row->name << "\" (" << kindWord(row->kind) << ") has two rows";
        EXPECT_FALSE(holds(namesWithoutFactory(), row->name))
            << '"' << row->name << "\" has a row but is listed as having no factory";
    }
}

} // namespace
