// A generated resource list of 20,000 items (folders, symbols, text chunks,
// machines with states and transitions whose targets are references) over a
// root file and 20 "@" files: loading it with references resolved beside
// parsing the same texts alone, and saving it beside writing the parsed
// trees.
#include "bench/Summary.h"
#include "bindings/ScriptItemBindings.h"
#include "foundation/Properties.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "script/SymbolProto.h"
#include "script/TextChunkProto.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace TollbeckScript;

namespace {

// Per part file: 1 root entry, plus 10 folders of 100 items each (the folder, 34 symbols, 20 text
// chunks, and 5 machines of 1 + 4 × 2). That is 1,001 items per file, so 20,020 in all, the count
// kept in Data::items.
constexpr int FILES = 20;
constexpr int FOLDERS_PER_FILE = 10;
constexpr int SYMBOLS = 34;
constexpr int TEXTS = 20;
constexpr int MACHINES = 5;
constexpr int STATES = 4;

// Builtin prototypes and the script bindings are set up before the three prototypes are
// registered. Those three carry the type names the generated entries use: Folder, Symbol and
// TextChunk.
struct Protos {
    Prototype folder{"Folder", &Item::defaultPrototype(), 0};
    SymbolProto symbol{"Symbol"};
    TextChunkProto text{"TextChunk", textChunkControllers()};

    Protos()
    {
        registerBuiltinPrototypes();
        bindScriptItems();
        for (Prototype* p : std::initializer_list<Prototype*>{&folder, &symbol, &text})
            Prototype::registerPrototype(*p);
    }
};

// Callback for nftw. A non-zero result from remove stops the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// The generated files, made once and removed at exit.
struct Data {
    std::string dir;
    std::string root;
    std::vector<std::string> files; // root first
    int items = 0;

    Data()
    {
        // Function-local static, so the prototypes are registered once, on the first build of
        // Data, before any file is written.
        static Protos protos;
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array.
        // Without a directory no benchmark can run, so failure aborts.
        char pattern[] = "/tmp/vorla-bench-rl-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        dir = pattern;
        root = dir + "/root.rc";
        Properties rootTree;
        files.push_back(root);
        for (int f = 0; f < FILES; ++f) {
            std::string name = "part" + std::to_string(f);
            std::string path = dir + "/" + name + ".rc";
            // The root holds only one Folder entry per part. Its value is "@" followed by the part
            // file's path.
            Property& at = rootTree.add(name.c_str(), "Folder", ("@" + path).c_str());
            (void)at;
            ++items;
            Properties part;
            for (int g = 0; g < FOLDERS_PER_FILE; ++g)
                fillFolder(part.add(("F" + std::to_string(g)).c_str(), "Folder", ""), name, g);
            part.writeFile(path.c_str());
            files.push_back(path);
        }
        rootTree.writeFile(root.c_str());
    }

    // FTW_DEPTH visits a directory's entries before the directory itself, so the files are gone by
    // the time remove reaches the directory. FTW_PHYS keeps the walk from following links.
    ~Data() { ::nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

    // Adds one folder's items to `items`. The total must stay in step with the constants above.
    void fillFolder(Property& folder, const std::string& file, int g)
    {
        ++items;
        std::string base = file + ":F" + std::to_string(g);
        for (int s = 0; s < SYMBOLS; ++s) {
            Property& symbol = folder.add(("S" + std::to_string(s)).c_str(), "Symbol", "");
            // Keys run from 1 to 34 within each folder.
            symbol.setInt("__key__", s + 1);
            ++items;
        }
        for (int t = 0; t < TEXTS; ++t) {
            Property& text = folder.add(("T" + std::to_string(t)).c_str(), "TextChunk", "");
            text.setString("ltext", ("en = \"Text " + std::to_string(t) + "\"\nes = \"Texto " + std::to_string(t) +
                                     "\"\n").c_str());
            ++items;
        }
        for (int m = 0; m < MACHINES; ++m) {
            std::string machineName = "M" + std::to_string(m);
            Property& machine = folder.add(machineName.c_str(), "Automaton", "");
            ++items;
            for (int s = 0; s < STATES; ++s) {
                Property& state = machine.add(("st" + std::to_string(s)).c_str(), "State", "");
                state.setString("GE_POS", "10,20");
                Property& go = state.add("go", "Transition", "");
                // Each state's transition targets the next state of the same machine and wraps at
                // the end. For example, st3 of M1 in part0's F2 targets "part0:F2:M1:st0".
                std::string target = base + ":" + machineName + ":st" + std::to_string((s + 1) % STATES);
                go.setString("GE_TARGET", target.c_str());
                go.setString("GE_SRC", "1,1");
                go.setString("GE_DST", "2,2");
                // Counts the state and its transition.
                items += 2;
            }
        }
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_ResourceList_Load_Vorla(benchmark::State& state)
{
    Data& d = data();
    // Each iteration loads into a fresh context. The reset that frees what it loaded runs with
    // timing paused.
    for (auto _ : state) {
        FSContext context;
        Item* root = context.load(d.root.c_str(), "ROOT");
        if (!root)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    // Reported as a counter rather than as items processed, so it gives the list's size without
    // turning into a rate.
    state.counters["items"] = d.items;
}

void BM_ResourceList_Load_ParseOnly(benchmark::State& state)
{
    Data& d = data();
    // The load frees each text's tree once read; so does the peer.
    for (auto _ : state) {
        for (const std::string& path : d.files) {
            // The tree is freed at the end of each inner iteration, before the next file is read.
            std::unique_ptr<Properties> tree = Properties::fromFile(path.c_str());
            benchmark::DoNotOptimize(tree);
        }
    }
}

void BM_ResourceList_Save_Vorla(benchmark::State& state)
{
    Data& d = data();
    // Loaded once and untimed. Only the saves are timed.
    FSContext context;
    Item* root = context.load(d.root.c_str(), "ROOT");
    if (!root) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        // Every item is marked changed again before each save, so every iteration starts from the
        // same state. Its cost falls inside the timing.
        context.markAllChanged();
        // Saves over the root file the list was generated into, so the files are rewritten in
        // place at each iteration.
        if (!context.saveItem(root, d.root.c_str(), nullptr))
            state.SkipWithError("save failed");
    }
}

void BM_ResourceList_Save_WriteOnly(benchmark::State& state)
{
    Data& d = data();
    // Parsed once and untimed. A file that failed to read leaves a null tree, which each iteration
    // reports as a failed write.
    std::vector<std::unique_ptr<Properties>> trees;
    for (const std::string& path : d.files)
        trees.push_back(Properties::fromFile(path.c_str()));
    for (auto _ : state)
        for (size_t i = 0; i < trees.size(); ++i)
            if (!trees[i] || !trees[i]->writeFile(d.files[i].c_str()))
                state.SkipWithError("write failed");
}

} // namespace

BENCHMARK(BM_ResourceList_Load_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceList_Load_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceList_Save_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceList_Save_WriteOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench::Figure;
    // The last argument only calls data(), which generates the files on its first call.
    return bench::runWithSummary(
        argc, argv,
        {{"resource list load with references, time vs parsing alone", "BM_ResourceList_Load_Vorla",
          "BM_ResourceList_Load_ParseOnly", Figure::TimeRatio, 2.0},
         {"resource list save, time vs writing the parsed trees", "BM_ResourceList_Save_Vorla",
          "BM_ResourceList_Save_WriteOnly", Figure::TimeRatio, 3.0}},
        [] { data(); });
}
