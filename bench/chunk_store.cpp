// A keyed tree store of 100,000 entries written to and read back from a chunk
// file in memory, beside nlohmann::json turning the same entries into CBOR
// and back.
#include "foundation/ChunksIO.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Used both as the number of entries written and as the count a read-back must find; the read
// benchmarks skip when it differs.
constexpr int kEntries = 100000;

using StoreFactory = BasicTypeFactory<MappedTreeStore, MappedTreeStore::TYPE_ID, AbstractTree::interfaces>;

// A function-local static is built on the first call only, so every benchmark can call this first
// and the process still holds a single factory.
void registerStore()
{
    static StoreFactory factory;
}

// Entry i: an int, a double, a short text or a 64-bit value, by i % 4.
void fillStore(MappedTreeStore& store)
{
    // Room for "entry" plus five digits and the terminator: the largest index, 99999, still needs
    // only five digits.
    char text[32];
    for (int i = 0; i < kEntries; ++i) {
        AttributeValue value;
        // Keys run 1, 4, 7, ... in steps of three, so none is 0 and all differ. The last one, for
        // i = 99999, is 299998.
        const uint32_t key = uint32_t(i) * 3 + 1;
        switch (i % 4) {
        case 0: value.put<int32_t>(i); store.setEntry(key, VALUE_INT, value); break;
        case 1: value.put<double>(i * 0.25); store.setEntry(key, VALUE_DOUBLE, value); break;
        case 2:
            std::snprintf(text, sizeof text, "entry%05d", i);
            value.putText(text);
            store.setEntry(key, VALUE_STRING, value);
            break;
        // The shift keeps every value above 32 bits. The smallest case, i = 3, gives 3 << 33 =
        // 25769803776.
        default: value.put<uint64_t>(uint64_t(i) << 33); store.setEntry(key, VALUE_UINT64, value); break;
        }
    }
}

// Holds the same keys and values as fillStore, in the same order, each entry a two-element array
// [key, value].
nlohmann::json peerDocument()
{
    nlohmann::json document = nlohmann::json::array();
    char text[32];
    for (int i = 0; i < kEntries; ++i) {
        const uint32_t key = uint32_t(i) * 3 + 1;
        switch (i % 4) {
        case 0: document.push_back({key, i}); break;
        case 1: document.push_back({key, i * 0.25}); break;
        case 2:
            std::snprintf(text, sizeof text, "entry%05d", i);
            document.push_back({key, text});
            break;
        default: document.push_back({key, uint64_t(i) << 33}); break;
        }
    }
    return document;
}

std::vector<uint8_t> chunkBytes(MappedTreeStore& store)
{
    SBufIO out(nullptr, 0, 4 << 20);
    ChunksWriter writer(&out);
    writer.beginChunk(MappedTreeStore::TYPE_ID, 0);
    store.write(writer);
    writer.endChunk();
    // Copied into a vector that outlives out, which is destroyed on return. The read benchmarks
    // parse this copy.
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

void BM_Store100k_Write_Vorla(benchmark::State& state)
{
    registerStore();
    MappedTreeStore store;
    fillStore(store);
    int64_t bytes = 0;
    // A fresh buffer and writer are made on each pass, so their setup is timed along with the
    // store's write.
    for (auto _ : state) {
        SBufIO out(nullptr, 0, 4 << 20);
        ChunksWriter writer(&out);
        writer.beginChunk(MappedTreeStore::TYPE_ID, 0);
        if (!store.write(writer))
            state.SkipWithError("write failed");
        writer.endChunk();
        // Kept from the last pass; every pass writes the same unchanged store, so it serves as the
        // size of each.
        bytes = out.size();
        // Keeps the written output observable, so the write cannot be dropped as unused work.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["bytes"] = double(bytes);
}

void BM_Store100k_Write_JsonCbor(benchmark::State& state)
{
    const nlohmann::json document = peerDocument();
    int64_t bytes = 0;
    for (auto _ : state) {
        // A new vector is made each time, so the output's allocation is timed just as on our side.
        std::vector<uint8_t> out = nlohmann::json::to_cbor(document);
        bytes = int64_t(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["bytes"] = double(bytes);
}

// With freed set the result is destroyed inside the timed loop, as a caller
// that loads, uses and drops a store pays for it; else outside.
void BM_Store100k_Read_Vorla(benchmark::State& state, bool freed)
{
    registerStore();
    MappedTreeStore store;
    fillStore(store);
    std::vector<uint8_t> bytes = chunkBytes(store);
    for (auto _ : state) {
        SBufIO in(bytes.data(), int32_t(bytes.size()));
        ChunksReader reader(&in);
        uint32_t tag = 0;
        uint32_t id = 0;
        AttributeValue value;
        reader.readValue(tag, id, value);
        // back takes ownership of the object the reader hands over, so reset() below deletes it.
        std::unique_ptr<MappedTreeStore> back(static_cast<MappedTreeStore*>(value.asPointer()));
        // A null result or a wrong count marks the benchmark as skipped rather than timing a
        // partial read.
        if (!back || back->count() != kEntries)
            state.SkipWithError("read failed");
        if (!freed)
            state.PauseTiming();
        back.reset();
        if (!freed)
            state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["bytes"] = double(bytes.size());
}

void BM_Store100k_Read_JsonCbor(benchmark::State& state, bool freed)
{
    const std::vector<uint8_t> bytes = nlohmann::json::to_cbor(peerDocument());
    for (auto _ : state) {
        nlohmann::json back = nlohmann::json::from_cbor(bytes);
        if (back.size() != size_t(kEntries))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(back);
        if (!freed)
            state.PauseTiming();
        // Assigning an empty json frees the parsed tree at this point, matching back.reset() on
        // our side, so both variants time the same steps.
        back = nlohmann::json();
        if (!freed)
            state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["bytes"] = double(bytes.size());
}

} // namespace

BENCHMARK(BM_Store100k_Write_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store100k_Write_JsonCbor)->Unit(benchmark::kMillisecond);
// The bool becomes freed. The kept and freed variants are registered under those suffixes for each
// side.
BENCHMARK_CAPTURE(BM_Store100k_Read_Vorla, kept, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store100k_Read_JsonCbor, kept, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store100k_Read_Vorla, freed, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store100k_Read_JsonCbor, freed, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
