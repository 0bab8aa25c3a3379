#pragma once

#include <cstdint>
#include <ctime>

// Level bits of a log call; one call may combine several.
namespace LogLevel {
constexpr std::uint32_t Debug = 0x2000;
constexpr std::uint32_t Trace = 0x1000;
constexpr std::uint32_t Info = 0x800;
constexpr std::uint32_t Warning = 0x400;
constexpr std::uint32_t Error = 0x200;
constexpr std::uint32_t Fatal = 0x100;
constexpr std::uint32_t WTrace = 0x2;  // thread start and exit lines
}  // namespace LogLevel

// Flags the log adds to the level word it hands to sinks.
namespace LogLine {
constexpr std::uint32_t First = 0x10000000;
constexpr std::uint32_t Last = 0x20000000;
constexpr std::uint32_t Single = First | Last;
}  // namespace LogLine

// Receives one line. The text is valid only during the call; level holds the
// level bits that passed the mask plus the line flags; time is seconds since
// 1970. Called under the log's lock, from whichever thread logged.
using LogSink = void (*)(const char* text, std::uint32_t level, std::time_t time);

#if defined(__GNUC__) || defined(__clang__)
#define XLOG2_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(printf, format_index, first_argument)))
#else
#define XLOG2_PRINTF_FORMAT(format_index, first_argument)
#endif

// Base of named service interfaces.
class RIS2_Interface {
public:
    virtual ~RIS2_Interface() = default;
    // Stable name of the service this object implements.
    virtual const char* interfaceId() const = 0;
};

// The log every subsystem writes through. All operations may be called from
// any thread; lines reach the sinks one at a time. Every call returns at once,
// formatting nothing, while no sink is registered.
class XLog2 : public RIS2_Interface {
public:
    // Calls whose level shares no bit with mask are dropped (all bits set at
    // start). Returns the previous mask.
    virtual std::uint32_t setLevelMask(std::uint32_t mask) = 0;
    // Registers a sink that receives the lines whose level word shares a bit
    // with mask. Returns its id (from 1, never reused), or 0 when four sinks
    // are registered already or sink is null.
    virtual std::int32_t addSink(LogSink sink, std::uint32_t mask) = 0;
    // Returns the sink's previous mask, or 0 when no sink has that id.
    virtual std::uint32_t setSinkMask(std::int32_t id, std::uint32_t mask) = 0;
    // Later sinks move up and keep their ids. Returns id, or 0 when unknown.
    virtual std::int32_t removeSink(std::int32_t id) = 0;
    // Only recorded: every call is serialised regardless.
    virtual void setThreadSafe(bool on) = 0;
    // One single-line record with the text as it stands (data text goes here,
    // never into a format). A null text logs an empty line.
    virtual void logText(std::uint32_t level, const char* text) = 0;
    // A hexadecimal dump of length bytes, 16 per line, as one record; nothing
    // for length <= 0 or null data.
    virtual void logHex(std::uint32_t level, const void* data, std::int32_t length) = 0;
    // Formats in the printf manner (cut to 4095 characters), then as logText.
    XLOG2_PRINTF_FORMAT(3, 4) virtual void log(std::uint32_t level, const char* format, ...) = 0;
};

// The process-wide log. Created on first use and never destroyed, so threads
// that still log during exit find it alive.
XLog2& globalLog();
