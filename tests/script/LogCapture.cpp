/*
 * Sends log lines of the levels in the mask into one function-local list that every capture
 * shares. The constructor empties the list and adds the sink, and the destructor removes the sink.
 */
#include "LogCapture.h"

#include <ctime>

#include "foundation/XLog2.h"

namespace {

std::vector<std::string>& capturedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void collect(const char* text, uint32_t, std::time_t)
{
    // A null text is kept as an empty string.
    capturedLines().push_back(text ? text : "");
}

} // namespace

LogCapture::LogCapture(uint32_t mask)
{
    capturedLines().clear();
    m_sink = globalLog().addSink(collect, mask);
}

LogCapture::~LogCapture()
{
    globalLog().removeSink(m_sink);
}

const std::vector<std::string>& LogCapture::lines() const
{
    return capturedLines();
}

void LogCapture::clear()
{
    capturedLines().clear();
}
