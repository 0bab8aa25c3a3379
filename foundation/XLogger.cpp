#include "foundation/XLogger.h"

#include "foundation/BasicIO.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "foundation/PrintableText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The logger the shared sink forwards to: the last one constructed.
std::atomic<XLogger*> s_current{nullptr};

struct LevelNameRow {
    std::uint32_t bit;
    const char* name;
};

// Tested in this order: the first bit found names the line.
const LevelNameRow kLevelNames[] = {
    {LogLevel::Debug, "DEBUG"}, {LogLevel::Trace, "TRACE"}, {LogLevel::Info, "INFO"},
    {LogLevel::Warning, "WARNING"}, {LogLevel::Error, "ERROR"}, {LogLevel::Fatal, "FATAL"},
    {LogLevel::WTrace, "WTRACE"},
};

std::tm localDate(std::time_t time)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        local = std::tm{};
    return local;
}

std::string dayFilePathOf(const std::string& prefix, const std::tm& date)
{
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d.log", date.tm_year + 1900, date.tm_mon + 1,
                  date.tm_mday);
    return prefix + name;
}

// What the entry path of folder is when a day's file cannot be opened
// there for a reason of its own: a link (with its target, printed escaped)
// or something other than a regular file; empty for a missing folder and the
// like.
std::string oddEntry(int folder, const std::string& path)
{
    struct stat info;
    if (::fstatat(folder, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(info.st_mode))
        return std::string();
    if (!S_ISLNK(info.st_mode))
        return "not a regular file";
    return "a link to '" + printableText(linkTargetAt(folder, path.c_str())) + "'";
}

// Appends to a day's file, as openat(folder, path) finds it; a new one is the
// user's alone. Only a regular file is written: a link at its name is not
// followed, and opening never waits on a FIFO. Null when it cannot be
// opened; refused then says what is in its place, if that is why.
std::FILE* openLogFile(int folder, const std::string& path, std::string& refused)
{
    int fd;
    do {
        fd = ::openat(folder, path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                      0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        refused = oddEntry(folder, path);
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        refused = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "a");
    if (!file)
        ::close(fd);
    return file;
}

}  // namespace

XLogger& globalLogger()
{
    // Never destroyed: lines logged during exit still find their writer.
    static XLogger* const logger = new XLogger(nullptr);
    return *logger;
}

XLogger::XLogger(const char* prefix) : XThread(ThreadNumber), m_folder(AT_FDCWD)
{
    setFolder(prefix);
    s_current.store(this);
}

XLogger::~XLogger()
{
    XLogger* self = this;
    s_current.compare_exchange_strong(self, nullptr);
    // Removing the sink takes the log's lock, so a line being handed to this
    // logger has been posted when it returns.
    if (m_sink_id != 0)
        globalLog().removeSink(m_sink_id);
    if (isRunning()) {
        requestStop();
        join();
    }
    while (LogRecord* record = m_queue.tryTake())
        delete record;
    holdFolder(-1);
}

void XLogger::setFolder(const char* prefix)
{
    m_prefix = prefix ? prefix : "";
    holdFolder(-1);
}

void XLogger::holdFolder(int folder)
{
    std::lock_guard<std::mutex> held(m_folder_mutex);
    if (m_folder != AT_FDCWD)
        ::close(m_folder);
    m_folder = AT_FDCWD;
    // A description of the logger's own: a lock on `folder` is not kept
    // with it.
    if (folder >= 0) {
        const int held = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (held >= 0)
            m_folder = held;
    }
}

std::string XLogger::fileName(const std::string& path) const
{
    return m_folder == AT_FDCWD ? path : fileNamePart(path.c_str());
}

const char* XLogger::levelName(std::uint32_t level, char (&hex)[9])
{
    for (const LevelNameRow& row : kLevelNames)
        if (level & row.bit)
            return row.name;
    std::snprintf(hex, sizeof hex, "%08X", level);
    return hex;
}

void XLogger::attach(bool threaded)
{
    globalLog().setThreadSafe(threaded);
    if (threaded && !isRunning()) {
        m_threaded = true;
        // Without its thread the logger writes synchronously rather than
        // queueing lines nobody will write.
        if (!start())
            m_threaded = false;
    }
    if (m_sink_id == 0)
        m_sink_id = globalLog().addSink(&XLogger::sink, 0xFFFFFFFFu);
}

void XLogger::sink(const char* text, std::uint32_t level, std::time_t time)
{
    if (XLogger* logger = s_current.load())
        logger->post(text, level, time);
}

void XLogger::post(const char* text, std::uint32_t level, std::time_t time)
{
    if (m_threaded) {
        m_queue.put(new LogRecord{text, level, time});
        return;
    }
    writeRecord(LogRecord{text, level, time});
}

void XLogger::run()
{
    // Lines posted before the stop request are all written; the null record
    // marks the request.
    while (LogRecord* record = m_queue.take()) {
        writeRecord(*record);
        delete record;
    }
}

void XLogger::requestStop()
{
    if (m_threaded)
        m_queue.put(nullptr);
}

std::string XLogger::dayFilePath(std::time_t time) const
{
    return dayFilePathOf(m_prefix, localDate(time));
}

void XLogger::writeRecord(const LogRecord& record)
{
    const std::tm date = localDate(record.time);
    char hex[9];
    char head[96];
    std::snprintf(head, sizeof head, "%04d-%02d-%02d %02u:%02u:%02u [%s] ", date.tm_year + 1900,
                  date.tm_mon + 1, date.tm_mday, static_cast<unsigned>(date.tm_hour),
                  static_cast<unsigned>(date.tm_min), static_cast<unsigned>(date.tm_sec),
                  levelName(record.level, hex));

    if (m_to_file) {
        std::lock_guard<std::mutex> held(m_folder_mutex);
        const std::string path = dayFilePathOf(m_prefix, date);
        if (path != m_last_path) {
            removeOldFiles(record.time);
            m_last_path = path;
        }
        // Opened per line so the files can be read, moved or removed while
        // the program runs.
        std::string refused;
        if (std::FILE* file = openLogFile(m_folder, fileName(path), refused)) {
            std::fputs(head, file);
            std::fputs(record.text.c_str(), file);
            std::fputc('\n', file);
            std::fclose(file);
        } else if (!refused.empty() && path != m_refused_path) {
            // Said once: every line would say it again.
            m_refused_path = path;
            std::fprintf(stderr, "%s: the log file '%s' is %s; it is left as it is, and no line goes to it\n",
                         program_invocation_short_name, path.c_str(), refused.c_str());
        }
    }
    if (m_to_console) {
        std::fputs(head, stdout);
        std::fputs(record.text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (m_mirror) {
        m_mirror->putString(head);
        m_mirror->putString(record.text.c_str());
        m_mirror->putChar(10);
    }
}

void XLogger::deleteOldFiles(std::time_t time)
{
    std::lock_guard<std::mutex> held(m_folder_mutex);
    removeOldFiles(time);
}

void XLogger::removeOldFiles(std::time_t time)
{
    if (m_keep_days <= 1)
        return;
    std::time_t day = time - static_cast<std::time_t>(m_keep_days) * 86400;
    for (int i = 0; i < 5; ++i, day -= 86400)
        ::unlinkat(m_folder, fileName(dayFilePath(day)).c_str(), 0);
}
