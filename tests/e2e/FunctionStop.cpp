#include "FunctionStop.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>

#include "GameRun.h"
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
};

// Waits up to `seconds` for the next report; an end stays for the parent's
// waitpid.
Report nextReport(pid_t pid, double seconds)
{
    Report report;
    waitUntil(seconds, [&] {
        siginfo_t info = {};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT | __WALL) != 0) {
            report.kind = Report::Ended;
            return true;
        }
        if (info.si_pid != pid)
            return false;
        if (info.si_code != CLD_TRAPPED && info.si_code != CLD_STOPPED)
            report.kind = Report::Ended;
        else if (waitpid(pid, &report.status, WNOHANG | __WALL) == pid)
            report.kind = Report::Stop;
        return true;
    });
    return report;
}

// ptrace with its data as a number.
long trace(__ptrace_request request, pid_t pid, void* address = nullptr, intptr_t data = 0)
{
    return ptrace(request, pid, address, reinterpret_cast<void*>(data));
}

// int3 over the function's first byte.
long withBreakpoint(long word)
{
    return long((uint64_t(word) & ~uint64_t(0xFF)) | 0xCC);
}

// Whether the stopped thread trapped on the breakpoint at `address`; if so
// it is put back to run the function's first instruction.
bool trappedAt(pid_t pid, uint64_t address)
{
    user_regs_struct registers;
    if (trace(PTRACE_GETREGS, pid, nullptr, reinterpret_cast<intptr_t>(&registers)) != 0 ||
        registers.rip != address + 1)
        return false;
    registers.rip = address;
    return trace(PTRACE_SETREGS, pid, nullptr, reinterpret_cast<intptr_t>(&registers)) == 0;
}

#endif

} // namespace

FunctionStop stopAtFunction(pid_t pid, const std::string& program, const char* symbol, double seconds)
{
#if defined(__x86_64__)
    const std::optional<int64_t> offset = offsetFromEntry(program, symbol);
    const std::optional<uint64_t> entry = entryPoint(pid);
    if (!offset)
        return FunctionStop::NoFunction;
    if (!entry)
        return FunctionStop::Failed;
    if (trace(PTRACE_SEIZE, pid) != 0)
        return errno == ESRCH ? FunctionStop::Failed : FunctionStop::Untraceable;
    const uint64_t address = *entry + uint64_t(*offset);
    void* const at = reinterpret_cast<void*>(address);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The breakpoint goes in at the first stop, and comes out before the
    // process is let go: untraced, a trap would end it.
    trace(PTRACE_INTERRUPT, pid);
    long original = 0;
    bool planted = false;
    // Past the bound: the process is interrupted to be let go.
    bool givingUp = false;
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        const Report report = nextReport(pid, givingUp ? seconds : std::max(0.0, left));
        if (report.kind == Report::Ended)
            return FunctionStop::Failed;
        if (report.kind == Report::Nothing) {
            // Still traced when even the interruption never came: ended
            // with its run.
            if (givingUp)
                return FunctionStop::Failed;
            trace(PTRACE_INTERRUPT, pid);
            givingUp = true;
            continue;
        }
        // A stop for a signal passes the signal on; the others (the
        // interruption) pass nothing.
        const bool signalStop = (report.status >> 16) == 0;
        const int signal = signalStop ? WSTOPSIG(report.status) : 0;
        if (!planted) {
            errno = 0;
            original = trace(PTRACE_PEEKTEXT, pid, at);
            planted = errno == 0 && trace(PTRACE_POKETEXT, pid, at, withBreakpoint(original)) == 0;
            if (!planted) {
                trace(PTRACE_DETACH, pid, nullptr, signal);
                return FunctionStop::Failed;
            }
        } else if (signal == SIGTRAP && trappedAt(pid, address)) {
            trace(PTRACE_POKETEXT, pid, at, original);
            // The other threads stop now; the main thread as soon as it is
            // let go, before it runs on.
            kill(pid, SIGSTOP);
            trace(PTRACE_DETACH, pid, nullptr, 0);
            return FunctionStop::Stopped;
        }
        if (givingUp) {
            trace(PTRACE_POKETEXT, pid, at, original);
            trace(PTRACE_DETACH, pid, nullptr, signal);
            return FunctionStop::Failed;
        }
        trace(PTRACE_CONT, pid, nullptr, signal);
    }
#else
    (void)pid;
    (void)program;
    (void)symbol;
    (void)seconds;
    // No breakpoint is made for this processor.
    return FunctionStop::Untraceable;
#endif
}

} // namespace E2E
