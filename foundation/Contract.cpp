/*
 * Reports a broken contract on stderr and aborts; built only when VORLA_CHECK_CONTRACTS is
 * defined.
 */
#include "foundation/Contract.h"

#include <cstdio>
#include <cstdlib>

#ifdef VORLA_CHECK_CONTRACTS
namespace vorla {

void contractFailed(const char* file, int line, const char* text)
{
    std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, text);
    std::fflush(stderr);
    std::abort();
}

} // namespace vorla
#endif
