#pragma once
// Checks of the contracts that headers state (an index in range, no list
// changed during a pass over it, no cycle in a tree). Active in the
// sanitizer build (VORLA_CHECK_CONTRACTS), where a broken contract aborts
// with its place and condition; compiled out elsewhere, so the condition
// must have no side effects.

#ifdef VORLA_CHECK_CONTRACTS
namespace vorla {
// Prints "file:line: contract broken: text" to stderr and aborts.
[[noreturn]] void contractFailed(const char* file, int line, const char* text);
} // namespace vorla
#define VORLA_CONTRACT(cond) \
    ((cond) ? static_cast<void>(0) : ::vorla::contractFailed(__FILE__, __LINE__, #cond))
#else
#define VORLA_CONTRACT(cond) static_cast<void>(sizeof(!(cond)))
#endif
