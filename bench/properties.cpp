// A tree of about 200,000 nodes, 5 to 6 levels deep, as properties text and
// as JSON: parse and write throughput and the memory of the parsed tree, ours
// beside RapidJSON's DOM and nlohmann::json on the same content. Items are
// tree nodes.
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

void report(benchmark::State& state, size_t bytes, int64_t retained, int64_t peak)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * content().nodes);
    state.counters["tree_MB"] = static_cast<double>(retained) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}

// Times parse(), which reads the text into a new document, and reports what
// the document keeps allocated and the peak its parse reached, taken from one
// more parse after the timed ones; documents are freed outside the timing.
template <class Parse>
void measureParse(benchmark::State& state, size_t textBytes, Parse parse)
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
    report(state, textBytes, retained, peak);
}

void BM_Parse_Properties_Vorla(benchmark::State& state)
{
    const Content& c = content();
    measureParse(state, c.text.size(), [&c] {
        SBufIO in(const_cast<char*>(c.text.data()), static_cast<int32_t>(c.text.size()));
        auto tree = std::make_unique<Properties>();
        PropertiesParser parser(in);
        parser.parse(*tree);
        return tree;
    });
}

void BM_Parse_Properties_NlohmannJson(benchmark::State& state)
{
    const Content& c = content();
    measureParse(state, c.jsonText.size(), [&c] { return std::make_unique<Json>(Json::parse(c.jsonText)); });
}

void BM_Parse_Properties_RapidJson(benchmark::State& state)
{
    const Content& c = content();
    measureParse(state, c.jsonText.size(), [&c, &state] {
        auto document = std::make_unique<RapidDocument>();
        document->Parse(c.jsonText.c_str());
        if (document->HasParseError())
            state.SkipWithError("RapidJSON refused the text");
        return document;
    });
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
    report(state, bytes, 0, 0);
}

// For reference, not in the summary: the same text written from the tree the
// generator built node by node, whose child lists lie scattered in the heap.
void BM_Write_Properties_VorlaBuiltTree(benchmark::State& state)
{
    const size_t bytes = timeWrites(state, content().tree);
    report(state, bytes, 0, 0);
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
    report(state, bytes, 0, 0);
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
    report(state, bytes, 0, 0);
}

}  // namespace

BENCHMARK(BM_Parse_Properties_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Properties_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Properties_NlohmannJson)->Unit(benchmark::kMillisecond);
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
          Figure::CounterRatio, 0.5, "tree_MB"}});
}
