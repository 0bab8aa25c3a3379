#pragma once

#include "foundation/XLog2.h"

#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

struct LoggedLine {
    std::string text;
    std::uint32_t level;
};

// Sinks are plain functions, so what they receive is kept in process-wide
// lists, one per Slot; each test clears the lists it reads.
template <int Slot>
struct RecordingLogSink {
    static std::mutex& guard()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<LoggedLine>& lines()
    {
        static std::vector<LoggedLine> l;
        return l;
    }
    static void record(const char* text, std::uint32_t level, std::time_t)
    {
        std::lock_guard<std::mutex> lock(guard());
        lines().push_back(LoggedLine{text, level});
    }
    static std::vector<LoggedLine> take()
    {
        std::lock_guard<std::mutex> lock(guard());
        std::vector<LoggedLine> taken;
        taken.swap(lines());
        return taken;
    }
};
