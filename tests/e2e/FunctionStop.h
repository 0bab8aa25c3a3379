#pragma once
// Stops a program this process runs at the entry of one of its functions,
// however busy the machine: its main thread is traced (ptrace) up to a
// breakpoint there, then the whole process is stopped as SIGSTOP stops it
// and let go of the trace. Stopping at random moments until one falls at
// the point needs the scheduler to let the program rest there, which a
// loaded machine may never do.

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
    // The program ended, or did not reach the function within the bound;
    // when it still runs, it runs on untraced.
    Failed,
};

// Stops the process `pid`, a child of this one running the program file
// `program` (an ELF file with its symbols), at the entry of its function
// `symbol` (the mangled name) within `seconds`. The process must be
// running, untraced, and only its main thread may call the function; no
// other thread may wait for it meanwhile. An end of the process is left for
// the caller's waitpid.
FunctionStop stopAtFunction(pid_t pid, const std::string& program, const char* symbol, double seconds);

} // namespace E2E
