/*
 * Cuts a command line into arguments inside the given buffer, writing a NUL over the blank or
 * closing quote that ends each stored argument, and returns how many arguments it found in all.
 */
#include "foundation/CommandLine.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

int32_t splitCommandLine(char* text, char** argv, int32_t max)
{
    int32_t count = 0;
    char* p = text;
    if (!p) {
        if (argv && max > 0)
            argv[0] = nullptr;
        return 0;
    }
    while (true) {
        while (isBlank(*p))
            ++p;
        if (!*p)
            break;
        char* start;
        char* end;
        if (*p == '"') {
            // A quote that is the last character starts no argument and ends the scan.
            if (!p[1])
                break;
            start = p + 1;
            end = start;
            while (*end && !(*end == '"' && end[-1] != '\\'))
                ++end;
            // end[-1] is safe: at start it reads the opening quote.
        } else {
            start = p;
            end = p;
            while (*end && !isBlank(*end))
                ++end;
        }
        // Taken before the cut below overwrites *end, because it decides whether the scan goes on
        // past this argument.
        bool atEnd = *end == '\0';
        ++count;
        if (count <= max) {
            if (argv)
                argv[count - 1] = start;
            if (count < max && !atEnd)
                *end = '\0';
        }
        if (atEnd)
            break;
        p = end + 1;
    }
    if (argv && count < max)
        argv[count] = nullptr;
    return count;
}
