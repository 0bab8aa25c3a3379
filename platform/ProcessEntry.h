#pragma once
// Process start and end: SDL, the program's own path and the argument list.

namespace TKAL {

// Most arguments passed on after the program path.
constexpr int kMaxArguments = 9;
// Slots of the argument array: the path, the arguments and a closing null.
constexpr int kArgumentSlots = kMaxArguments + 2;

// The status the process reports for an exit code of the program.
using ExitStatusFn = int (*)(int exitCode);

// Watches for the loss of the X window or display (DisplayLoss.h), starts
// SDL with every subsystem and no crash handler (code 33, with SDL's error
// on stderr, when that fails), turns on key translation, records the
// program path, runs the main loop on the registered application with at
// most 9 of argv's arguments, shuts SDL down and returns statusOf the
// code. An X connection that ends during the shutdown ends the process at
// once with that status.
int runProcess(int argc, char** argv, ExitStatusFn statusOf);

// Fills `out` with programPath (not copied) and at most kMaxArguments of
// argv[1..argc-1], then a null. The count stored before the null.
int buildArgumentList(int argc, char** argv, const char* programPath, char* out[kArgumentSlots]);

// Records `path` as the program path and its directory part (empty when the
// path has no '/' or '\').
void setProgramPath(const char* path);
// The running program's path from /proc/self/exe, else `fallback` (may be null).
void recordProgramPath(const char* fallback);
// The program file's full path; "" until recorded.
const char* programPath();
// Both answer the program directory, "" when unknown.
const char* bundleDirectory();
const char* appDirectory();

// Shuts SDL down and ends the process with exit code -1; static objects are
// destroyed. Does not return.
[[noreturn]] void terminateProgram();

} // namespace TKAL
