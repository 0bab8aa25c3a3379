#pragma once

#include "foundation/Monitor.h"
#include "foundation/XLog2.h"

#include <atomic>

// The log behind globalLog: a level mask and up to four sinks. Tests make
// their own instances.
class XLog2_Impl final : public XLog2 {
public:
    static constexpr int MaxSinks = 4;
    // Longest formatted text of log(); longer output is cut.
    static constexpr int MaxFormatted = 4095;

    XLog2_Impl();

    const char* interfaceId() const override;
    std::uint32_t setLevelMask(std::uint32_t mask) override;
    std::int32_t addSink(LogSink sink, std::uint32_t mask) override;
    std::uint32_t setSinkMask(std::int32_t id, std::uint32_t mask) override;
    std::int32_t removeSink(std::int32_t id) override;
    void setThreadSafe(bool on) override;
    void logText(std::uint32_t level, const char* text) override;
    void logHex(std::uint32_t level, const void* data, std::int32_t length) override;
    XLOG2_PRINTF_FORMAT(3, 4) void log(std::uint32_t level, const char* format, ...) override;

    // Hands one line to every sink whose mask shares a bit with level.
    void dispatch(std::uint32_t level, const char* text);

    bool isThreadSafe() const { return m_thread_safe.load(); }
    std::int32_t sinkCount() const { return m_sink_count.load(); }

private:
    struct SinkSlot {
        std::int32_t id;
        LogSink sink;
        std::uint32_t mask;
    };

    // The level bits that pass the mask; 0 when the call is to be dropped.
    std::uint32_t passing(std::uint32_t level) const;
    int indexOf(std::int32_t id) const;

    std::atomic<std::uint32_t> m_level_mask{0xFFFFFFFFu};
    std::int32_t m_last_id = 0;
    std::atomic<std::int32_t> m_sink_count{0};
    SinkSlot m_sinks[MaxSinks] = {};
    std::atomic<bool> m_thread_safe{false};
    Mutex m_mutex;
};
