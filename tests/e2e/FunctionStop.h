#pragma once
// Stops a program this process runs at an entry of one of its functions,
// however busy the machine: its main thread is traced (ptrace) through a
// breakpoint there, which counts the entries, then the whole process is
// stopped as SIGSTOP stops it and let go of the trace. Stopping at random
// moments until one falls at the point needs the scheduler to let the
// program rest there, which a loaded machine may never do; and the entries
// of a function called once a frame count the frames, where a clock counts
// only what an idle machine would have made of them.

#include <sys/types.h>

#include <string>

namespace E2E {

enum class FunctionStop {
    // Stopped there, every thread, no longer traced.
    Stopped,
    // The system lets no process trace the program: no stop was tried, the
    // process runs on.
    Untraceable,
    // The program's file names no such function (or is no ELF file of this
    // processor): no stop was tried.
    NoFunction,
    // The program ended, or began to end, first.
    Ended,
    // The program did not get there within the bound; when it still runs,
    // it runs on, untraced.
    Failed,
};

// Lets the process `pid`, a child of this one running the program file
// `program` (an ELF file with its symbols), run until its main thread has
// entered its function `symbol` (the mangled name) `calls` times, within
// `seconds`, and stops it at the last entry. The process must be untraced,
// running or stopped (as SIGSTOP stops it; it is sent SIGCONT once the
// trace has begun, and stays stopped when none is tried), and only its main
// thread may call the function; no other thread may wait for it meanwhile. `ending` names the function the program
// calls as it ends (null for none): there it is let go untraced, and Ended
// returned, for what runs at its exit may trace it (a sanitizer's leak
// check). An end of the process is left for the caller's waitpid.
FunctionStop stopAtFunction(pid_t pid, const std::string& program, const char* symbol, int calls, const char* ending,
                            double seconds);

} // namespace E2E
