#pragma once
// Text the game did not write itself (a file's name read from a folder, a
// link's target) made safe to print: on a terminal its control characters
// would set the title, the colours or worse.

#include <string>
#include <string_view>

// `text` with every byte a terminal could act on written as "\xHH" (two
// upper-case hexadecimal digits): the C0 controls, DEL, the C1 controls
// (U+0080 to U+009F) and every byte that is not part of well-formed UTF-8. A
// backslash becomes "\\", so that each printed form has one reading. Other
// UTF-8 passes unchanged. The same form goes to stderr and to the log.
std::string printableText(std::string_view text);
