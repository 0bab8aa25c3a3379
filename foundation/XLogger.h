#pragma once

#include "foundation/Monitor.h"
#include "foundation/XLog2.h"
#include "foundation/XThread.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

class BasicIO;

// One line waiting for the logger thread.
struct LogRecord {
    std::string text;
    std::uint32_t level = 0;
    std::time_t time = 0;
};

// Writes log lines, with date, time and level name, into one file per day
// (prefix + "YYYYMMDD.log") and removes older day files. Synchronous unless
// attached threaded.
class XLogger : public XThread {
public:
    static constexpr std::int32_t ThreadNumber = 3000;

    // Becomes the logger that sink() forwards to. prefix may be null (empty).
    explicit XLogger(const char* prefix = nullptr);
    // Removes the sink this logger registered, lets a running logger thread
    // write what is queued and end, and frees lines queued after a stop.
    ~XLogger() override;

    // Path prefix of the day files; null gives the empty text. Set it before
    // attaching. The folder is found by its name again (see holdFolder).
    void setFolder(const char* prefix);
    const std::string& folder() const { return m_prefix; }
    // The day files go into the folder that `folder` (a descriptor, not
    // retained) holds open, under the name part of the prefix, and are
    // removed there: the logger opens that folder anew and keeps it, so its
    // lines follow the folder wherever it is moved and never go into
    // another folder of its name. -1 lets the folder be found by name.
    // Other threads may log meanwhile: each line goes to one folder or the
    // other, whole.
    void holdFolder(int folder);
    // Registers sink() with globalLog for every level (once); threaded starts
    // the logger thread, which then writes every line.
    void attach(bool threaded);
    // The sink attach registers: forwards to the current logger, if any.
    static void sink(const char* text, std::uint32_t level, std::time_t time);
    // Queues the line for the logger thread, or writes it now when not
    // threaded.
    void post(const char* text, std::uint32_t level, std::time_t time);
    // Writes one line to the day file, the console and the mirror as enabled.
    // A file that cannot be opened loses the line silently, except that a
    // link or anything but a regular file at the day file's name is never
    // written through: stderr says so once for that name.
    void writeRecord(const LogRecord& record);
    // Removes the five day files dated keep-days to keep-days + 4 days before
    // time's date; nothing when keep days <= 1.
    void deleteOldFiles(std::time_t time);
    // The day file a line logged at time goes to.
    std::string dayFilePath(std::time_t time) const;
    // The name written for a level word: the first known level bit, else the
    // whole word in eight hexadecimal digits (written into hex).
    static const char* levelName(std::uint32_t level, char (&hex)[9]);

    // The logger thread: writes queued lines until the stop request's marker.
    void run() override;
    // Threaded only: the thread ends after the lines queued so far; lines
    // posted later wait unwritten.
    void requestStop() override;

    bool m_to_file = true;
    bool m_to_console = false;
    // Also receives every line when set; not owned.
    BasicIO* m_mirror = nullptr;
    std::int32_t m_keep_days = 7;

private:
    // The name the day file at path is opened and removed by: path itself,
    // or its name in the held folder.
    std::string fileName(const std::string& path) const;
    // deleteOldFiles with m_folder_mutex held.
    void removeOldFiles(std::time_t time);

    std::string m_prefix;
    // The folder held open by holdFolder; AT_FDCWD while the prefix's folder
    // is found by its name. Guarded by m_folder_mutex, since holdFolder may
    // replace it while another thread writes a line.
    int m_folder;
    std::mutex m_folder_mutex;
    std::string m_last_path = "?";
    // The day file last said on stderr to be refused.
    std::string m_refused_path;
    std::int32_t m_sink_id = 0;
    // Read by post on any thread that logs.
    std::atomic<bool> m_threaded{false};
    SyncQueue<LogRecord> m_queue;
};

// The program's logger: created on first use (no prefix, keep days 7) and
// never destroyed, so late lines at exit still find it.
XLogger& globalLogger();
