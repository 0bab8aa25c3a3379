// A tree of about 200,000 nodes, 5 to 6 levels deep, as properties text and
// as JSON: parse and write throughput and the memory of the parsed tree, ours
// beside RapidJSON's DOM and nlohmann::json on the same content. And one flat
// block of many pairs, each of its own name: ours beside RapidJSON's parse of
// the same pairs as one object, and ours at 25,000 and 200,000 pairs, alone
// and copied by a reference, whose times grow with the pairs when a name is
// found among its earlier siblings in constant time. Items are tree nodes
// (pairs).
#include "bench/Summary.h"
#include "foundation/BasicIO.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <new>
#include <string>

// Allocations are counted while g_counting is on, to compare what each
// parsed tree keeps and the peak its parse reaches. It is on only for the
// untimed parse that takes those figures: the counting costs every
// allocation two atomic updates and a size look-up, which would tax the
// timed parses by their number of allocations rather than by their work.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void* counted(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (!g_counting.load(std::memory_order_relaxed))
        return p;
    int64_t now = g_live += static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void uncounted(void* p)
{
    if (!p)
        return;
    if (g_counting.load(std::memory_order_relaxed))
        g_live -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}

// RapidJSON allocates through its own allocator interface, not operator
// new: this one counts its blocks the same way.
struct CountedAllocator {
    static const bool kNeedFree = true;
    void* Malloc(size_t size) { return size ? counted(size) : nullptr; }
    void* Realloc(void* old, size_t oldSize, size_t newSize)
    {
        if (newSize == 0) {
            uncounted(old);
            return nullptr;
        }
        void* p = counted(newSize);
        if (old) {
            std::memcpy(p, old, oldSize < newSize ? oldSize : newSize);
            uncounted(old);
        }
        return p;
    }
    static void Free(void* p) { uncounted(p); }
};

using RapidDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountedAllocator>,
                                                 CountedAllocator>;
}  // namespace

void* operator new(size_t size)
{
    return counted(size);
}
void* operator new[](size_t size)
{
    return counted(size);
}
void operator delete(void* p) noexcept
{
    uncounted(p);
}
void operator delete[](void* p) noexcept
{
    uncounted(p);
}
void operator delete(void* p, size_t) noexcept
{
    uncounted(p);
}
void operator delete[](void* p, size_t) noexcept
{
    uncounted(p);
}

namespace {

using Json = nlohmann::json;

// Appends to a block that grows by half again through realloc, the way
// RapidJSON's StringBuffer grows: both writers get the same kind of output
// buffer, so neither figure carries the other's growth policy.
class StringSink : public BasicIO {
public:
    StringSink() = default;
    StringSink(const StringSink&) = delete;
    StringSink& operator=(const StringSink&) = delete;
    ~StringSink() override { std::free(m_data); }

    int32_t read(void*, int32_t) override { return 0; }
    int32_t write(const void* data, int32_t n) override
    {
        size_t need = m_size + static_cast<size_t>(n);
        if (need > m_capacity) {
            size_t capacity = m_capacity ? m_capacity : 256;
            while (capacity < need)
                capacity += (capacity + 1) / 2;
            void* grown = std::realloc(m_data, capacity);
            if (!grown)
                return 0;
            m_data = static_cast<char*>(grown);
            m_capacity = capacity;
        }
        std::memcpy(m_data + m_size, data, static_cast<size_t>(n));
        m_size = need;
        return n;
    }
    const char* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

struct Content {
    Properties tree;
    Json json;
    std::string text;
    std::string jsonText;
    int64_t nodes = 0;
};

class Generator {
public:
    void fill(Properties& node, Json& json, int depth, int64_t& nodes)
    {
        int children = depth < 4 ? 12 : depth == 4 ? 6 + static_cast<int>(next() % 7)
                                                    : (next() % 8 == 0 ? 2 : 0);
        for (int i = 0; i < children; ++i) {
            std::string name = kNames[next() % 8] + std::to_string(i);
            std::string type = kTypes[next() % 5];
            std::string value = std::to_string(next() % 100000);
            Property& c = node.add(name.c_str(), type.c_str(), value.c_str());
            Json& j = json[name];
            if (!type.empty())
                j["t"] = type;
            j["v"] = value;
            ++nodes;
            if (depth < 5) {
                Json kids = Json::object();
                fill(c, kids, depth + 1, nodes);
                if (!kids.empty())
                    j["c"] = std::move(kids);
            }
        }
    }

private:
    uint32_t next()
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return m_seed >> 8;
    }

    static inline const std::string kNames[8] = {"item", "pos", "colour", "speed",
                                                 "label", "frame", "width", "state"};
    static inline const std::string kTypes[5] = {"", "int", "float", "string", "color"};
    uint32_t m_seed = 2024;
};

const Content& content()
{
    static Content* c = [] {
        auto* made = new Content;
        Generator().fill(made->tree, made->json, 0, made->nodes);
        StringSink sink;
        made->tree.write(sink);
        made->text.assign(sink.data(), sink.size());
        made->jsonText = made->json.dump();
        return made;
    }();
    return *c;
}

int64_t minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void report(benchmark::State& state, size_t bytes, int64_t items, int64_t retained, int64_t peak)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["tree_MB"] = static_cast<double>(retained) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}

// Times parse(), which reads the text into a new document, and reports what
// the document keeps allocated and the peak its parse reached, taken from one
// more parse after the timed ones; documents are freed outside the timing.
template <class Parse>
void measureParse(benchmark::State& state, size_t textBytes, int64_t items, Parse parse)
{
    for (auto _ : state) {
        auto document = parse();
        benchmark::DoNotOptimize(document.get());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    g_counting = true;
    const int64_t before = g_live;
    const int64_t faultsBefore = minorFaults();
    g_peak = before;
    auto document = parse();
    const int64_t retained = g_live - before;
    const int64_t peak = g_peak - before;
    // Pages the parse touched for the first time (the kernel maps each one
    // on a fault): most of a parse's time where the tree is freed and its
    // pages given back to the system between parses.
    state.counters["faults"] = static_cast<double>(minorFaults() - faultsBefore);
    document.reset();
    g_counting = false;
    report(state, textBytes, items, retained, peak);
}

std::unique_ptr<Properties> parseProperties(const std::string& text)
{
    SBufIO in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
    auto tree = std::make_unique<Properties>();
    PropertiesParser parser(in);
    parser.parse(*tree);
    return tree;
}

std::unique_ptr<RapidDocument> parseRapidJson(const std::string& text, benchmark::State& state)
{
    auto document = std::make_unique<RapidDocument>();
    document->Parse(text.c_str());
    if (document->HasParseError())
        state.SkipWithError("RapidJSON refused the text");
    return document;
}

void BM_Parse_Properties_Vorla(benchmark::State& state)
{
    const Content& c = content();
    measureParse(state, c.text.size(), c.nodes, [&c] { return parseProperties(c.text); });
}

void BM_Parse_Properties_NlohmannJson(benchmark::State& state)
{
    const Content& c = content();
    measureParse(state, c.jsonText.size(), c.nodes,
                 [&c] { return std::make_unique<Json>(Json::parse(c.jsonText)); });
}

void BM_Parse_Properties_RapidJson(benchmark::State& state)
{
    const Content& c = content();
    measureParse(state, c.jsonText.size(), c.nodes, [&c, &state] { return parseRapidJson(c.jsonText, state); });
}

// A block of pairs, each a name of its own and a number, as properties text
// ("pairs = {", a line per pair, "}") and as JSON ({"pairs":{...}}, the
// numbers as strings, as ours are texts).
struct FlatBlock {
    std::string text;
    std::string jsonText;
};

const FlatBlock& flatBlock(int64_t pairs)
{
    static std::map<int64_t, FlatBlock> made;
    auto it = made.find(pairs);
    if (it != made.end())
        return it->second;
    FlatBlock& block = made[pairs];
    block.text = "pairs = {\n";
    block.jsonText = "{\"pairs\":{";
    uint32_t seed = 2024;
    for (int64_t i = 0; i < pairs; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::string name = "key" + std::to_string(i);
        const std::string value = std::to_string((seed >> 8) % 100000);
        block.text += "  " + name + " = " + value + "\n";
        block.jsonText += (i > 0 ? ",\"" : "\"") + name + "\":\"" + value + "\"";
    }
    block.text += "}\n";
    block.jsonText += "}}";
    return block;
}

// The same block, then a node that copies it by reference: each pair is
// merged into the copy by its name.
const std::string& flatBlockAndCopy(int64_t pairs)
{
    static std::map<int64_t, std::string> made;
    std::string& text = made[pairs];
    if (text.empty())
        text = flatBlock(pairs).text + "copy = $pairs\n";
    return text;
}

// Times the parse of text after checking, untimed, that each of the nodes
// named holds all the pairs.
void measureFlatParse(benchmark::State& state, const std::string& text, std::initializer_list<const char*> blocks)
{
    const int64_t pairs = state.range(0);
    const std::unique_ptr<Properties> tree = parseProperties(text);
    for (const char* name : blocks) {
        const Property* block = tree->find(name);
        if (!block || block->count() != pairs) {
            state.SkipWithError("the text did not read as its pairs");
            return;
        }
    }
    const int64_t items = pairs * static_cast<int64_t>(blocks.size());
    measureParse(state, text.size(), items, [&text] { return parseProperties(text); });
}

void BM_Parse_FlatBlock_Vorla(benchmark::State& state)
{
    measureFlatParse(state, flatBlock(state.range(0)).text, {"pairs"});
}

void BM_Parse_FlatBlockAndCopy_Vorla(benchmark::State& state)
{
    measureFlatParse(state, flatBlockAndCopy(state.range(0)), {"pairs", "copy"});
}

void BM_Parse_FlatBlock_RapidJson(benchmark::State& state)
{
    const FlatBlock& block = flatBlock(state.range(0));
    measureParse(state, block.jsonText.size(), state.range(0),
                 [&block, &state] { return parseRapidJson(block.jsonText, state); });
}

// Times writing tree into a fresh sink; the bytes of the last text written.
size_t timeWrites(benchmark::State& state, const Properties& tree)
{
    size_t bytes = 0;
    for (auto _ : state) {
        StringSink out;
        tree.write(out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    return bytes;
}

void BM_Write_Properties_Vorla(benchmark::State& state)
{
    const Content& c = content();
    // The tree our reader makes from the text, as RapidJSON's side writes the
    // document its parser made: both writers walk their own parser's layout.
    Properties tree;
    SBufIO in(const_cast<char*>(c.text.data()), static_cast<int32_t>(c.text.size()));
    PropertiesParser(in).parse(tree);
    const size_t bytes = timeWrites(state, tree);
    if (bytes != c.text.size())
        state.SkipWithError("the parsed tree wrote another text");
    report(state, bytes, content().nodes, 0, 0);
}

// For reference, not in the summary: the same text written from the tree the
// generator built node by node, whose child lists lie scattered in the heap.
void BM_Write_Properties_VorlaBuiltTree(benchmark::State& state)
{
    const size_t bytes = timeWrites(state, content().tree);
    report(state, bytes, content().nodes, 0, 0);
}

void BM_Write_Properties_NlohmannJson(benchmark::State& state)
{
    const Content& c = content();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = c.json.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    report(state, bytes, content().nodes, 0, 0);
}

void BM_Write_Properties_RapidJson(benchmark::State& state)
{
    const Content& c = content();
    RapidDocument document;
    document.Parse(c.jsonText.c_str());
    size_t bytes = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        document.Accept(writer);
        bytes = text.GetSize();
        benchmark::DoNotOptimize(text.GetString());
    }
    if (bytes != c.jsonText.size())
        state.SkipWithError("RapidJSON wrote another text");
    report(state, bytes, content().nodes, 0, 0);
}

// Freed memory stays with the allocator for the next parse. Otherwise every
// block above 32 MB (a flat block's children, its records) is mapped afresh
// at each parse and each page faulted in, at about 30 us a page in a virtual
// machine: the figures would measure the kernel, and vary with what the
// allocator happened to keep from the benchmark before.
void keepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);
}

}  // namespace

BENCHMARK(BM_Parse_Properties_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Properties_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Properties_NlohmannJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_FlatBlock_Vorla)->Arg(25000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_FlatBlockAndCopy_Vorla)->Arg(25000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_FlatBlock_RapidJson)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Properties_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Properties_VorlaBuiltTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Properties_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Properties_NlohmannJson)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench::Figure;
    return bench::runWithSummary(
        argc, argv,
        {{"properties parse, speed vs RapidJSON's DOM parse", "BM_Parse_Properties_Vorla",
          "BM_Parse_Properties_RapidJson", Figure::SpeedRatio, 1.0},
         {"properties write, speed vs RapidJSON's writer", "BM_Write_Properties_Vorla",
          "BM_Write_Properties_RapidJson", Figure::SpeedRatio, 0.8},
         {"parsed tree memory vs nlohmann::json's", "BM_Parse_Properties_Vorla", "BM_Parse_Properties_NlohmannJson",
          Figure::CounterRatio, 0.5, "tree_MB"},
         {"flat block of 1,000,000 pairs, time vs RapidJSON's parse", "BM_Parse_FlatBlock_Vorla/1000000",
          "BM_Parse_FlatBlock_RapidJson/1000000", Figure::TimeRatio, 1.5},
         {"flat block, time of 200,000 pairs vs 25,000 (8x the pairs)", "BM_Parse_FlatBlock_Vorla/200000",
          "BM_Parse_FlatBlock_Vorla/25000", Figure::TimeRatio, 16},
         {"flat block and its copy, 200,000 pairs vs 25,000 (8x)", "BM_Parse_FlatBlockAndCopy_Vorla/200000",
          "BM_Parse_FlatBlockAndCopy_Vorla/25000", Figure::TimeRatio, 16}},
        keepFreedMemory);
}
