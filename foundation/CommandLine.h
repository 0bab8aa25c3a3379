#pragma once
// Splitting a command line into arguments in place.

#include <cstdint>

// Splits `text` at blanks; a double quote groups up to the next quote that no backslash
// precedes (the backslash stays). Arguments before the max-th are cut with a NUL and
// stored in argv (when given); the max-th is stored uncut, running to the end of the text;
// later ones are only counted. A null entry follows the last stored one when fewer than
// max were found. Returns the count of all arguments, which may exceed max.
int32_t splitCommandLine(char* text, char** argv, int32_t max);
