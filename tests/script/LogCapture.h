#pragma once
// Collects the log lines of chosen levels while a test runs.

#include <cstdint>
#include <string>
#include <vector>

// Adds a sink for the levels in `mask` (LogLevel bits) and removes it when
// destroyed. The lines are kept in one shared list, so only one capture may
// live at a time; a new capture starts it empty.
class LogCapture {
public:
    explicit LogCapture(uint32_t mask);
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const;
    void clear();

private:
    int32_t m_sink;
};
