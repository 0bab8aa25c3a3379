#pragma once
// Range-checked reading of the decimal numbers in profile texts, whose files
// and replies come from outside the program.

#include <cstdint>

namespace G2 {

enum class DecimalRead { None, Ok, OutOfRange };

// Reads the decimal number at the start of text after blanks (space, tab,
// CR, LF), with an optional sign; what follows the digits is ignored. None
// when no digit follows (or text is null), OutOfRange when the number lies
// outside [min, max]; out is set only for Ok.
DecimalRead readDecimal(const char* text, int64_t min, int64_t max, int64_t* out);

} // namespace G2
