#pragma once
// Range-checked reading of the numbers in profile texts, whose files and
// replies come from outside the program.

#include <cstdint>
#include <string_view>

namespace G2 {

enum class DecimalRead { None, Ok, OutOfRange };

// Reads the decimal number at the start of text after blanks (space, tab,
// CR, LF), with an optional sign; what follows the digits is ignored. None
// when no digit follows (or text is null), OutOfRange when the number lies
// outside [min, max]; out is set only for Ok. The key-value blocks' names and
// values are read so.
DecimalRead readDecimal(const char* text, int64_t min, int64_t max, int64_t* out);

// Reads text as readDecimal does when it is a number and nothing else: an
// optional sign and digits, no blank or other byte (NUL included) before or
// after.
// None for any other text, OutOfRange as above. The key names of the online
// service's replies are read so.
DecimalRead readWholeDecimal(std::string_view text, int64_t min, int64_t max, int64_t* out);

// Reads the first number in text as the profile files' fields are read: every
// character before the first sign or digit is skipped, then an optional sign
// and "0x" (or "0X") with hexadecimal digits, or decimal digits. None when
// text (or null) holds no digit after its first sign, OutOfRange as above.
DecimalRead readNumber(const char* text, int64_t min, int64_t max, int64_t* out);

} // namespace G2
