#include "game/PlayerReports.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/XLog2.h"

namespace {

// A line for the person who ran the game: on stderr after `prefix`, and in
// the log at `level`.
void tellPlayer(uint32_t level, const char* prefix, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    sayOnStderr(prefix + std::string(text));
    globalLog().log(level, "%s", text);
}

} // namespace

void sayOnStderr(const std::string& line)
{
    std::fprintf(stderr, "vorla: %s\n", line.c_str());
}

void reportStartFailure(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    tellPlayer(LogLevel::Fatal, "", format, args);
    va_end(args);
}

void reportWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    tellPlayer(LogLevel::Warning, "warning: ", format, args);
    va_end(args);
}

void reportDataFault(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    tellPlayer(LogLevel::Error, "", format, args);
    va_end(args);
}
