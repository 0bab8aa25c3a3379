#include "FunctionStop.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <thread>
#include <vector>

#include "support/FileBytes.h"

namespace E2E {

namespace {

#if defined(__x86_64__)

// Where `symbol`, a function, lies from the entry point in the ELF image
// `file` of `size` bytes; nullopt when the file names no such function.
std::optional<int64_t> offsetFromEntry(const uint8_t* file, size_t size, const char* symbol)
{
    // Copied out of the file: nothing in it promises alignment.
    const auto read = [&](uint64_t at, auto& out) {
        if (at > size || sizeof out > size - at)
            return false;
        std::memcpy(&out, file + at, sizeof out);
        return true;
    };
    Elf64_Ehdr header;
    if (!read(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    const size_t length = std::strlen(symbol) + 1;
    for (uint64_t s = 0; s < header.e_shnum; ++s) {
        Elf64_Shdr table, names;
        if (!read(header.e_shoff + s * sizeof table, table) ||
            (table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM) ||
            !read(header.e_shoff + uint64_t(table.sh_link) * sizeof names, names) || names.sh_offset > size ||
            names.sh_size > size - names.sh_offset)
            continue;
        for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym entry;
            if (!read(table.sh_offset + at, entry))
                break;
            if (ELF64_ST_TYPE(entry.st_info) == STT_FUNC && entry.st_value != 0 && entry.st_name < names.sh_size &&
                length <= names.sh_size - entry.st_name &&
                std::memcmp(file + names.sh_offset + entry.st_name, symbol, length) == 0)
                return int64_t(entry.st_value - header.e_entry);
        }
    }
    return std::nullopt;
}

std::optional<int64_t> offsetFromEntry(const std::string& program, const char* symbol)
{
    const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    void* image = fstat(fd, &info) == 0 && info.st_size > 0
                      ? mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                      : MAP_FAILED;
    close(fd);
    if (image == MAP_FAILED)
        return std::nullopt;
    const std::optional<int64_t> offset =
        offsetFromEntry(static_cast<const uint8_t*>(image), size_t(info.st_size), symbol);
    munmap(image, size_t(info.st_size));
    return offset;
}

// Where the process's program was loaded, as its entry point shows it.
std::optional<uint64_t> entryPoint(pid_t pid)
{
    const std::string vector = readFileText("/proc/" + std::to_string(pid) + "/auxv");
    for (size_t at = 0; at + sizeof(Elf64_auxv_t) <= vector.size(); at += sizeof(Elf64_auxv_t)) {
        Elf64_auxv_t item;
        std::memcpy(&item, vector.data() + at, sizeof item);
        if (item.a_type == AT_ENTRY)
            return item.a_un.a_val;
    }
    return std::nullopt;
}

// What the traced process reported.
struct Report {
    enum { Stop, Ended, Nothing } kind = Nothing;
    // waitpid's status of a Stop.
    int status = 0;
    // The signal a Stop passes on when the thread resumes; none for the
    // stops that are no signal's (an interruption).
    int signal() const { return kind == Stop && (status >> 16) == 0 ? WSTOPSIG(status) : 0; }
};

// Waits up to `seconds` for the next report; an end stays for the parent's
// waitpid. Looked for often: the traced thread waits for each of its stops
// to be seen.
Report nextReport(pid_t pid, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Report report;
        siginfo_t info = {};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT | __WALL) != 0) {
            report.kind = Report::Ended;
            return report;
        }
        if (info.si_pid == pid) {
            if (info.si_code != CLD_TRAPPED && info.si_code != CLD_STOPPED)
                report.kind = Report::Ended;
            else if (waitpid(pid, &report.status, WNOHANG | __WALL) == pid)
                report.kind = Report::Stop;
            return report;
        }
        if (std::chrono::steady_clock::now() > end)
            return report;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// ptrace with its data as a number.
long trace(__ptrace_request request, pid_t pid, void* address = nullptr, intptr_t data = 0)
{
    return ptrace(request, pid, address, reinterpret_cast<void*>(data));
}

// A breakpoint of the traced thread: int3 over a function's first byte.
class Breakpoint {
public:
    Breakpoint(pid_t pid, uint64_t address) : m_pid(pid), m_address(address) {}

    uint64_t address() const { return m_address; }
    // Puts the int3 in, or back; false when the code could not be written.
    bool plant()
    {
        if (!m_read) {
            errno = 0;
            m_original = trace(PTRACE_PEEKTEXT, m_pid, at());
            if (errno != 0)
                return false;
            m_read = true;
        }
        return trace(PTRACE_POKETEXT, m_pid, at(), long((uint64_t(m_original) & ~uint64_t(0xFF)) | 0xCC)) == 0;
    }
    // Takes it out: the function as it was.
    bool pluck() { return !m_read || trace(PTRACE_POKETEXT, m_pid, at(), m_original) == 0; }

private:
    void* at() const { return reinterpret_cast<void*>(m_address); }

    pid_t m_pid;
    uint64_t m_address;
    long m_original = 0;
    bool m_read = false;
};

// The breakpoint the stopped thread trapped on, the thread put back to run
// the function from its first instruction; null for none of them.
const Breakpoint* trappedOn(pid_t pid, std::initializer_list<const Breakpoint*> points)
{
    user_regs_struct registers;
    if (trace(PTRACE_GETREGS, pid, nullptr, reinterpret_cast<intptr_t>(&registers)) != 0)
        return nullptr;
    for (const Breakpoint* point : points)
        if (point && registers.rip == point->address() + 1) {
            registers.rip = point->address();
            return trace(PTRACE_SETREGS, pid, nullptr, reinterpret_cast<intptr_t>(&registers)) == 0 ? point
                                                                                                     : nullptr;
        }
    return nullptr;
}

// Whether the signal of the thread's delivery stop is the fault of the
// instruction it is about to run: untraced, it comes before the instruction
// completes, and held back the instruction would only fault again.
bool faultOfNextInstruction(const siginfo_t& info)
{
    // A code above zero is the kernel's own, for the instruction.
    const bool sync = info.si_signo == SIGSEGV || info.si_signo == SIGBUS || info.si_signo == SIGILL ||
                      info.si_signo == SIGFPE;
    return sync && info.si_code > 0;
}

// Sends the thread `pid` a signal it was once sent, again: with its siginfo
// where the kernel lets one process queue it for another (not for kill(),
// tgkill() or the kernel's own signals), else as tgkill() sends it.
void sendAgain(pid_t pid, const siginfo_t& info)
{
    if (syscall(SYS_rt_tgsigqueueinfo, pid, pid, info.si_signo, &info) != 0)
        syscall(SYS_tgkill, pid, pid, info.si_signo);
}

// The thread, stopped at the entry of `point` taken out, runs the first
// instruction, and `point` goes back in. Stop when done, as the stop of the
// first signal that came meanwhile: passed on by the resume that follows.
Report stepPast(pid_t pid, Breakpoint& point, double seconds)
{
    // A signal given to the step would run its handler first, which returns
    // to the function's first byte, the breakpoint back in: a second entry
    // counted. So the step runs with none, and the signals that came are
    // held (one stop each) until the instruction has run.
    std::vector<siginfo_t> held;
    int intoStep = 0;
    Report report;
    for (;;) {
        if (trace(PTRACE_SINGLESTEP, pid, nullptr, intoStep) != 0)
            return {};
        report = nextReport(pid, seconds);
        if (report.kind != Report::Stop)
            return report;
        intoStep = 0;
        const int signal = report.signal();
        if (signal == SIGTRAP)
            break;
        if (signal == 0)
            continue;
        siginfo_t info = {};
        info.si_signo = signal;
        trace(PTRACE_GETSIGINFO, pid, nullptr, reinterpret_cast<intptr_t>(&info));
        if (faultOfNextInstruction(info))
            intoStep = signal;
        else
            held.push_back(info);
    }
    if (!point.plant())
        return {};
    report.status = 0;
    if (held.empty())
        return report;
    // The first goes with the resume, as it came; one resume passes one
    // signal, so the others are pending again, each to stop the thread once
    // more and be passed on then.
    for (size_t i = 1; i < held.size(); ++i)
        sendAgain(pid, held[i]);
    trace(PTRACE_SETSIGINFO, pid, nullptr, reinterpret_cast<intptr_t>(&held.front()));
    report.status = W_STOPCODE(held.front().si_signo);
    return report;
}

#endif

} // namespace

FunctionStop stopAtFunction(pid_t pid, const std::string& program, const char* symbol, int calls, const char* ending,
                            double seconds)
{
#if defined(__x86_64__)
    const std::optional<int64_t> offset = offsetFromEntry(program, symbol);
    const std::optional<int64_t> endOffset = ending ? offsetFromEntry(program, ending) : std::nullopt;
    if (!offset || (ending && !endOffset))
        return FunctionStop::NoFunction;
    const std::optional<uint64_t> entry = entryPoint(pid);
    if (!entry)
        return FunctionStop::Ended;
    if (trace(PTRACE_SEIZE, pid) != 0)
        return errno == ESRCH ? FunctionStop::Ended : FunctionStop::Untraceable;
    Breakpoint call(pid, *entry + uint64_t(*offset));
    std::optional<Breakpoint> end;
    if (endOffset)
        end.emplace(pid, *entry + uint64_t(*endOffset));
    // The breakpoints go in at the first stop, and come out before the
    // process is let go: untraced, a trap would end it.
    const auto letGo = [&](int signal) {
        call.pluck();
        if (end)
            end->pluck();
        trace(PTRACE_DETACH, pid, nullptr, signal);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    trace(PTRACE_INTERRUPT, pid);
    bool planted = false;
    int entered = 0;
    // Past the bound: the process is interrupted to be let go.
    bool givingUp = false;
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        Report report = nextReport(pid, givingUp ? seconds : std::max(0.0, left));
        if (report.kind == Report::Ended)
            return FunctionStop::Ended;
        if (report.kind == Report::Nothing) {
            // Still traced when even the interruption never came: ended
            // with its run.
            if (givingUp)
                return FunctionStop::Failed;
            trace(PTRACE_INTERRUPT, pid);
            givingUp = true;
            continue;
        }
        if (!planted) {
            planted = call.plant() && (!end || end->plant());
            // A stopped program goes on only now: continued before it was
            // traced, it could pass its ending unseen and be traced through
            // its exit.
            kill(pid, SIGCONT);
            if (!planted) {
                letGo(report.signal());
                return FunctionStop::Failed;
            }
        } else if (report.signal() == SIGTRAP) {
            const Breakpoint* trapped = trappedOn(pid, {&call, end ? &*end : nullptr});
            if (trapped && trapped != &call) {
                letGo(0);
                return FunctionStop::Ended;
            }
            if (trapped && ++entered == calls) {
                // The other threads stop now; the main thread as soon as it
                // is let go, before it runs on.
                kill(pid, SIGSTOP);
                letGo(0);
                return FunctionStop::Stopped;
            }
            if (trapped) {
                report = call.pluck() ? stepPast(pid, call, seconds) : Report{};
                if (report.kind != Report::Stop)
                    return report.kind == Report::Ended ? FunctionStop::Ended : FunctionStop::Failed;
            }
        }
        if (givingUp) {
            letGo(report.signal());
            return FunctionStop::Failed;
        }
        trace(PTRACE_CONT, pid, nullptr, report.signal());
    }
#else
    (void)pid;
    (void)program;
    (void)symbol;
    (void)calls;
    (void)ending;
    (void)seconds;
    // No breakpoint is made for this processor.
    return FunctionStop::Untraceable;
#endif
}

} // namespace E2E
