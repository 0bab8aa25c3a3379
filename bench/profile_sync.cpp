// A player slot with many level records, merged from a reply of the online
// service and written as the slot's file: one slot of 20,000 levels against
// ten of 2,000, which cost about the same when merging and writing are
// linear in the levels (a search per level makes the one slot ten times
// dearer; a larger table's cache misses, up to twice).
//
// And the main thread's time for merging the worst replies within the reply
// limits into a full slot, beside a reply of ten pairs: each must stay well
// inside a frame, since the game merges in its frame loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Summary.h"
#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "profiles/ProfileFile.h"
#include "profiles/Profiles.h"
#include "profiles/SyncTask.h"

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

// --- one reply into a full slot, as the frame loop merges it ----------------

// The key every value below lies under (persistent 3).
constexpr int kValueKey = 3;
// The tester's aliased blocks: "3_0" to "3_1174", 16 values each.
constexpr int kAliasedBlocks = 1175;
constexpr int kAliasedValues = 16;
// Blocks that all name key 3 by its whole number, 15 values each: as many
// as the reply limits take (each block counts one more), and short enough
// that a reader would search the key's whole list for each value.
constexpr int kBlockValues = 15;
constexpr int kBlocks = G2::kMaxReplyPairs / (kBlockValues + 1);
constexpr int kNewValues = kBlocks * kBlockValues;

// A tree whose "bprops" holds subkeys [first, first + count) under key 3,
// each valued value.
std::unique_ptr<Properties> valuesTree(int first, int count, int value = 1)
{
    auto tree = std::make_unique<Properties>();
    Property& list = tree->add("bprops").append(std::to_string(kValueKey));
    for (int i = first; i < first + count; ++i)
        list.append(std::to_string(i), std::to_string(value));
    return tree;
}

// `blocks` value blocks named by prefix and their number, or all by key 3's
// number alone when prefix is null, each with `values` new subkeys from
// first on.
std::unique_ptr<Properties> blocksReply(const char* prefix, int blocks, int values, int first)
{
    auto tree = std::make_unique<Properties>();
    Property& block = tree->add("bprops");
    for (int b = 0; b < blocks; ++b) {
        Property& list =
            block.append(std::to_string(kValueKey) + (prefix ? std::string(prefix) + std::to_string(b) : ""));
        for (int i = 0; i < values; ++i)
            list.append(std::to_string(first + b * values + i), "1");
    }
    return tree;
}

// A slot in use whose key 3 holds `values` subkeys from 0: full at
// Profiles::kMaxSlotPairs - 1 (the key counts one more).
void fillSlot(G2::Profiles::Slot& slot, int values)
{
    slot.create("Ana");
    slot.read(*valuesTree(0, values));
}

// Times each mergeReply of reply into the slot, made as `values` sets it up
// again before each one when `refill`; merge_ms is the main thread's time.
void mergeOne(benchmark::State& state, const Properties& reply, int values, bool merged, bool refill)
{
    if (!G2::isWithinReplyLimits(reply)) {
        state.SkipWithError("the reply passes the reply limits");
        return;
    }
    G2::Profiles::Slot& slot = benchSlot();
    fillSlot(slot, values);
    double total = 0;
    for (auto _ : state) {
        if (refill) {
            state.PauseTiming();
            fillSlot(slot, values);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        const bool done = slot.mergeReply(reply);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (done != merged) {
            state.SkipWithError(merged ? "the reply was refused" : "the reply was merged");
            break;
        }
    }
    state.counters["merge_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["pairs"] = double(slot.pairCount());
}

// Values of key 3 in a slot at its bound of pairs (the key counts one more).
constexpr int kFull = int(G2::Profiles::kMaxSlotPairs) - 1;

void BM_MergeReply_TenPairsIntoFullSlot(benchmark::State& state)
{
    // Ten values the slot holds, each given another of the same length.
    mergeOne(state, *valuesTree(1000, 10, 7), kFull, true, false);
}

void BM_MergeReply_AliasedNamesIntoFullSlot(benchmark::State& state)
{
    mergeOne(state, *blocksReply("_", kAliasedBlocks, kAliasedValues, kFull), kFull, false, false);
}

void BM_MergeReply_20000NewPairsIntoFullSlot(benchmark::State& state)
{
    mergeOne(state, *blocksReply(nullptr, kBlocks, kBlockValues, kFull), kFull, false, false);
}

void BM_MergeReply_ExactBoundIntoSlot(benchmark::State& state)
{
    // The reply brings the slot to its bound of pairs exactly: merged.
    const int values = kFull - kNewValues;
    mergeOne(state, *blocksReply(nullptr, kBlocks, kBlockValues, values), values, true, true);
}

void BM_MergeReply_20000Levels(benchmark::State& state) { mergeInto(state, 1); }
void BM_MergeReply_TenOf2000Levels(benchmark::State& state) { mergeInto(state, kParts); }
void BM_WriteSlot_20000Levels(benchmark::State& state) { writeSlot(state, 1); }
void BM_WriteSlot_TenOf2000Levels(benchmark::State& state) { writeSlot(state, kParts); }

// The worst reply's merge against an absolute bound of main-thread time,
// beside the merge of ten pairs.
bench::Figure withinAFrame(std::string title, std::string ours)
{
    bench::Figure figure(std::move(title), std::move(ours), "BM_MergeReply_TenPairsIntoFullSlot",
                         bench::Figure::CounterAtMost, 10, "merge_ms");
    figure.unit = "ms";
    return figure;
}

} // namespace

BENCHMARK(BM_MergeReply_20000Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReply_TenOf2000Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSlot_20000Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSlot_TenOf2000Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReply_TenPairsIntoFullSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReply_AliasedNamesIntoFullSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReply_20000NewPairsIntoFullSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReply_ExactBoundIntoSlot)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench::Figure;
    return bench::runWithSummary(
        argc, argv,
        {{"slot merge of 20,000 levels vs ten of 2,000", "BM_MergeReply_20000Levels", "BM_MergeReply_TenOf2000Levels",
          Figure::TimeRatio, 3.0},
         {"slot write of 20,000 levels vs ten of 2,000", "BM_WriteSlot_20000Levels", "BM_WriteSlot_TenOf2000Levels",
          Figure::TimeRatio, 3.0},
         withinAFrame("reply merge, aliased names into a full slot (ms) vs ten pairs",
                      "BM_MergeReply_AliasedNamesIntoFullSlot"),
         withinAFrame("reply merge, 20,000 new pairs into a full slot (ms) vs ten pairs",
                      "BM_MergeReply_20000NewPairsIntoFullSlot"),
         withinAFrame("reply merge, up to the bound exactly (ms) vs ten pairs", "BM_MergeReply_ExactBoundIntoSlot")});
}
