#pragma once
// The figures a benchmark program adds to the summary table that
// scripts/bench.sh prints at the end: each figure compares one of our
// benchmarks with its peer's from the same run, as a ratio held against a
// target. With --benchmark_repetitions the medians are compared.
//
// A program lists its figures and hands its main over to runWithSummary;
// after the usual console report it prints one line per figure:
//   SUMMARY <tab> figure <tab> ours <tab> peer's <tab> ratio <tab> target <tab> holds

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Figure {
    enum Kind {
        // Our time over the peer's: lower is better.
        TimeRatio,
        // The peer's time over ours (throughput, frame rate): higher is better.
        SpeedRatio,
        // Our counter over the peer's (memory): lower is better. The peer's
        // may be another counter of the same benchmark (peerCounter).
        CounterRatio,
        // Our counter in nanoseconds against an absolute bound; the ratio
        // column shows ours over the peer's for reference.
        CounterNanoseconds,
        // Our counter in its own unit against an absolute bound (see
        // atMost); the ratio column shows ours over the peer's for reference.
        CounterAtMost,
    };

    // For the counter kinds, counter names the counter both benchmarks
    // report, or ours alone when peerCounter names the peer's. realTime
    // compares wall-clock times instead of the process's CPU times: for work
    // that other threads do (the GL driver's).
    Figure(std::string title, std::string ours, std::string peer, Kind kind, double target,
           std::string counter = std::string(), bool realTime = false, std::string peerCounter = std::string())
        : title(std::move(title)), ours(std::move(ours)), peer(std::move(peer)), kind(kind), target(target),
          counter(std::move(counter)), realTime(realTime), peerCounter(std::move(peerCounter))
    {
    }

    // A counter of one benchmark, in `unit`, held against an upper bound,
    // beside another counter of it (the peer's figure, or one for scale).
    static Figure atMost(std::string title, const std::string& benchmark, std::string counter,
                         std::string peerCounter, double bound, std::string unit)
    {
        Figure figure(std::move(title), benchmark, benchmark, CounterAtMost, bound, std::move(counter), false,
                      std::move(peerCounter));
        figure.unit = std::move(unit);
        return figure;
    }

    std::string title;
    std::string ours;
    std::string peer;
    Kind kind;
    double target;
    std::string counter;
    bool realTime;
    std::string peerCounter;
    std::string unit;
};

// The console report, keeping what each run measured for the figures.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(std::vector<Figure> figures) : m_figures(std::move(figures)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            Measured& m = m_measured[run.run_name.str()];
            // A median, once there is one, wins over single repetitions.
            if (!aggregate && m.fromMedian)
                continue;
            m.fromMedian = aggregate;
            m.realTime = run.GetAdjustedRealTime() * toMilliseconds(run.time_unit);
            m.cpuTime = run.GetAdjustedCPUTime() * toMilliseconds(run.time_unit);
            m.counters.clear();
            for (const auto& counter : run.counters)
                m.counters[counter.first] = counter.second.value;
            m.skipped = run.error_occurred;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Figure& figure : m_figures)
            printLine(figure);
        std::fflush(stdout);
    }

private:
    struct Measured {
        double realTime = 0;
        double cpuTime = 0;
        std::map<std::string, double> counters;
        bool fromMedian = false;
        bool skipped = false;
    };

    static double toMilliseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kSecond: return 1e3;
        default: return 1.0;
        }
    }

    // The figure's quantity for one benchmark (for the counter kinds, its
    // counter so named) and its printed form; false when the benchmark did
    // not run.
    bool quantity(const Figure& figure, const std::string& name, const std::string& counter, double& value,
                  std::string& text) const
    {
        auto it = m_measured.find(name);
        if (it == m_measured.end() || it->second.skipped)
            return false;
        const Measured& m = it->second;
        char buffer[64];
        switch (figure.kind) {
        case Figure::TimeRatio:
        case Figure::SpeedRatio:
            value = figure.realTime ? m.realTime : m.cpuTime;
            std::snprintf(buffer, sizeof buffer, "%.3g ms", value);
            break;
        case Figure::CounterRatio:
        case Figure::CounterNanoseconds:
        case Figure::CounterAtMost: {
            auto c = m.counters.find(counter);
            if (c == m.counters.end())
                return false;
            value = c->second;
            if (figure.kind == Figure::CounterNanoseconds) {
                value *= 1e9;
                std::snprintf(buffer, sizeof buffer, "%.3g ns", value);
            } else if (figure.kind == Figure::CounterAtMost) {
                std::snprintf(buffer, sizeof buffer, "%.3g %s", value, figure.unit.c_str());
            } else {
                std::snprintf(buffer, sizeof buffer, "%.3g %s", value, counter.c_str());
            }
            break;
        }
        }
        text = buffer;
        // A bounded counter may well be 0 (no growth); any other figure of 0
        // was not measured.
        return value > 0 || (figure.kind == Figure::CounterAtMost && value == 0);
    }

    void printLine(const Figure& figure) const
    {
        double ours = 0;
        double peer = 0;
        std::string oursText;
        std::string peerText;
        const std::string& peerCounter = figure.peerCounter.empty() ? figure.counter : figure.peerCounter;
        const bool measured = quantity(figure, figure.ours, figure.counter, ours, oursText) &&
                              quantity(figure, figure.peer, peerCounter, peer, peerText);
        double ratio = 0;
        double judged = 0;
        const char* bound = "<=";
        switch (figure.kind) {
        case Figure::TimeRatio:
        case Figure::CounterRatio:
            judged = ratio = measured ? ours / peer : 0;
            break;
        case Figure::SpeedRatio:
            judged = ratio = measured ? peer / ours : 0;
            bound = ">=";
            break;
        case Figure::CounterNanoseconds:
        case Figure::CounterAtMost:
            ratio = measured && peer > 0 ? ours / peer : 0;
            judged = ours;
            break;
        }
        char ratioText[32];
        char targetText[48];
        std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
        if (figure.kind == Figure::CounterNanoseconds)
            std::snprintf(targetText, sizeof targetText, "ours %s %g ns", bound, figure.target);
        else if (figure.kind == Figure::CounterAtMost)
            std::snprintf(targetText, sizeof targetText, "ours %s %g %s", bound, figure.target, figure.unit.c_str());
        else
            std::snprintf(targetText, sizeof targetText, "%s %gx", bound, figure.target);
        const bool holds = measured && (bound[0] == '<' ? judged <= figure.target : judged >= figure.target);
        std::printf("SUMMARY\t%s\t%s\t%s\t%s\t%s\t%s\n", figure.title.c_str(), measured ? oursText.c_str() : "-",
                    measured ? peerText.c_str() : "-", measured ? ratioText : "-", targetText,
                    !measured ? "not run" : holds ? "yes" : "NO");
    }

    std::vector<Figure> m_figures;
    std::map<std::string, Measured> m_measured;
};

// The whole main of a benchmark program: runs what the command line selects
// (setup first, when given) and reports the figures.
inline int runWithSummary(int argc, char** argv, std::vector<Figure> figures, void (*setup)() = nullptr)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (setup)
        setup();
    SummaryReporter reporter(std::move(figures));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
