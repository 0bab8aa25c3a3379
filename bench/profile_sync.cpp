// A player slot with many level records, merged from a reply of the online
// service and written as the slot's file: one slot of 20,000 levels against
// ten of 2,000, which cost about the same when merging and writing are
// linear in the levels (a search per level makes the one slot ten times
// dearer; a larger table's cache misses, up to twice).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Summary.h"
#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "profiles/ProfileFile.h"
#include "profiles/Profiles.h"

namespace {

constexpr int kLevels = 20000;
constexpr int kParts = 10;

// A reply naming `levels` level records, numbered from `first`, each with a
// world rank.
std::unique_ptr<Properties> reply(int first, int levels)
{
    auto tree = std::make_unique<Properties>();
    Property& list = tree->add("levels");
    char name[24];
    for (int i = first; i < first + levels; ++i) {
        std::snprintf(name, sizeof name, "%016X", i);
        list.append(name).add("bprops").add("32771").setString("14", "3");
    }
    return tree;
}

G2::Profiles::Slot& benchSlot()
{
    static G2::Profiles store("bench", 1);
    return *store.slot(0);
}

void mergeInto(benchmark::State& state, int parts)
{
    const int levels = kLevels / parts;
    const std::unique_ptr<Properties> tree = reply(1, levels);
    G2::Profiles::Slot& slot = benchSlot();
    for (auto _ : state) {
        for (int part = 0; part < parts; ++part) {
            state.PauseTiming();
            slot.clear();
            state.ResumeTiming();
            slot.merge(*tree);
        }
        benchmark::DoNotOptimize(slot.levels().size());
    }
}

void writeSlot(benchmark::State& state, int parts)
{
    G2::Profiles::Slot& slot = benchSlot();
    slot.create("Ana");
    slot.merge(*reply(1, kLevels / parts));
    for (auto _ : state) {
        for (int part = 0; part < parts; ++part) {
            SBufIO out;
            G2::writeProfileText(*slot.toProperties(), out, nullptr);
            benchmark::DoNotOptimize(out.size());
        }
    }
}

void BM_MergeReply_20000Levels(benchmark::State& state) { mergeInto(state, 1); }
void BM_MergeReply_TenOf2000Levels(benchmark::State& state) { mergeInto(state, kParts); }
void BM_WriteSlot_20000Levels(benchmark::State& state) { writeSlot(state, 1); }
void BM_WriteSlot_TenOf2000Levels(benchmark::State& state) { writeSlot(state, kParts); }

} // namespace

BENCHMARK(BM_MergeReply_20000Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReply_TenOf2000Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSlot_20000Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSlot_TenOf2000Levels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench::Figure;
    return bench::runWithSummary(
        argc, argv,
        {{"slot merge of 20,000 levels vs ten of 2,000", "BM_MergeReply_20000Levels", "BM_MergeReply_TenOf2000Levels",
          Figure::TimeRatio, 3.0},
         {"slot write of 20,000 levels vs ten of 2,000", "BM_WriteSlot_20000Levels", "BM_WriteSlot_TenOf2000Levels",
          Figure::TimeRatio, 3.0}});
}
