/*
 * Keeps a fixed array of log sinks behind a mutex and hands each record to every sink whose mask
 * shares a bit with the record's level. passing() filters first, on the global level mask and on
 * an empty sink list, so nothing is formatted when no sink would get it; log, logText and logHex
 * then format and call dispatch. The sink count is stored with release after a slot is written and
 * loaded with acquire in passing. logHex holds the lock across its lines while dispatch locks it
 * again, so the mutex must let the same thread lock it twice.
 */
#include "foundation/XLog2_Impl.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

XLog2& globalLog()
{
    // Never destroyed: threads may still log while statics are torn down.
    static XLog2_Impl* const log = new XLog2_Impl();
    return *log;
}

XLog2_Impl::XLog2_Impl() = default;

const char* XLog2_Impl::interfaceId() const { return "com.tollbeck.XLog2-ts"; }

// Returns the mask that was in force before.
std::uint32_t XLog2_Impl::setLevelMask(std::uint32_t mask) { return m_level_mask.exchange(mask); }

void XLog2_Impl::setThreadSafe(bool on) { m_thread_safe.store(on); }

std::uint32_t XLog2_Impl::passing(std::uint32_t level) const
{
    if (m_sink_count.load(std::memory_order_acquire) == 0)
        return 0;
    return level & m_level_mask.load(std::memory_order_relaxed);
}

int XLog2_Impl::indexOf(std::int32_t id) const
{
    const int count = m_sink_count.load();
    for (int i = 0; i < count; ++i)
        if (m_sinks[i].id == id)
            return i;
    return -1;
}

std::int32_t XLog2_Impl::addSink(LogSink sink, std::uint32_t mask)
{
    std::lock_guard<Mutex> guard(m_mutex);
    const int count = m_sink_count.load();
    if (sink == nullptr || count == MaxSinks)
        return 0;
    // Ids start at 1 and are never reused, so 0 can mean failure: a null sink or all MaxSinks
    // slots taken.
    m_sinks[count] = SinkSlot{++m_last_id, sink, mask};
    m_sink_count.store(count + 1, std::memory_order_release);
    return m_last_id;
}

std::uint32_t XLog2_Impl::setSinkMask(std::int32_t id, std::uint32_t mask)
{
    std::lock_guard<Mutex> guard(m_mutex);
    const int i = indexOf(id);
    if (i < 0)
        return 0;
    const std::uint32_t previous = m_sinks[i].mask;
    m_sinks[i].mask = mask;
    return previous;
}

std::int32_t XLog2_Impl::removeSink(std::int32_t id)
{
    std::lock_guard<Mutex> guard(m_mutex);
    const int i = indexOf(id);
    if (i < 0)
        return 0;
    const int count = m_sink_count.load();
    // Shifts later slots down so sinks keep their order of addition; the freed last slot is zeroed
    // before the count shrinks.
    for (int j = i; j + 1 < count; ++j)
        m_sinks[j] = m_sinks[j + 1];
    m_sinks[count - 1] = SinkSlot{};
    m_sink_count.store(count - 1, std::memory_order_release);
    return id;
}

void XLog2_Impl::dispatch(std::uint32_t level, const char* text)
{
    std::lock_guard<Mutex> guard(m_mutex);
    // Read once so that every sink gets the same timestamp for the line.
    const std::time_t now = std::time(nullptr);
    // Re-read the count each pass: a sink may remove itself.
    for (int i = 0; i < m_sink_count.load(); ++i)
        if (m_sinks[i].mask & level)
            m_sinks[i].sink(text, level, now);
}

void XLog2_Impl::logText(std::uint32_t level, const char* text)
{
    const std::uint32_t bits = passing(level);
    if (bits == 0)
        return;
    // LogLine::Single marks a one-line record; only the level bits that passed the global mask are
    // passed on.
    dispatch(bits | LogLine::Single, text ? text : "");
}

void XLog2_Impl::log(std::uint32_t level, const char* format, ...)
{
    const std::uint32_t bits = passing(level);
    if (bits == 0)
        return;
    // One buffer per call, so a sink that logs cannot overwrite the line it
    // is being handed.
    char text[MaxFormatted + 1];
    text[0] = '\0';
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        // Output longer than MaxFormatted characters is cut; an encoding error leaves an empty
        // line.
        if (std::vsnprintf(text, sizeof text, format, arguments) < 0)
            text[0] = '\0';
        va_end(arguments);
    }
    dispatch(bits | LogLine::Single, text);
}

namespace {

// One dump line: offset, 16 byte columns, 16 character columns, each half
// preceded by a space.
void formatHexLine(char* line, std::size_t size, std::uint32_t offset,
                   const unsigned char* bytes, int count)
{
    // Width example: "    10: " is 8 characters, each byte half adds 1 + 8 x 3, then 2 + 16 text
    // columns: 76 plus the terminator, within the 96-byte line.
    int n = std::snprintf(line, size, "%6X: ", offset);
    for (int column = 0; column < 16; ++column) {
        if (column == 0 || column == 8)
            line[n++] = ' ';
        if (column < count)
            n += std::snprintf(line + n, size - n, "%2X ", bytes[column]);
        else
            n += std::snprintf(line + n, size - n, "   ");
    }
    for (int column = 0; column < 16; ++column) {
        if (column == 0 || column == 8)
            line[n++] = ' ';
        char c = ' ';
        if (column < count) {
            // Read as signed, so bytes 0x00-0x1F and 0x80-0xFF show as '.'.
            const auto value = static_cast<signed char>(bytes[column]);
            c = value > 31 ? static_cast<char>(value) : '.';
        }
        line[n++] = c;
    }
    line[n] = '\0';
}

}  // namespace

void XLog2_Impl::logHex(std::uint32_t level, const void* data, std::int32_t length)
{
    const std::uint32_t bits = passing(level);
    if (bits == 0 || data == nullptr || length <= 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t flags = bits | LogLine::First;
    char line[96];
    // Held across the lines so the record's lines stay together.
    std::lock_guard<Mutex> guard(m_mutex);
    for (std::int32_t offset = 0; offset < length; offset += 16) {
        // Example: 20 bytes give a 16-byte line flagged First and a 4-byte line flagged Last; 10
        // bytes give one line flagged First and Last.
        const int count = length - offset < 16 ? static_cast<int>(length - offset) : 16;
        formatHexLine(line, sizeof line, static_cast<std::uint32_t>(offset), bytes + offset, count);
        if (length - offset <= 16) {
            dispatch(flags | LogLine::Last, line);
            break;
        }
        dispatch(flags, line);
        flags &= ~LogLine::First;
    }
}
