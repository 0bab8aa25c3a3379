#pragma once
// Lines for the person who ran the game: on stderr, and in the log where
// the line is also a failure or a loss.

#include <string>

// One line on stderr, prefixed with the program's name. Any thread.
void sayOnStderr(const std::string& line);

// A failure of the start: on stderr, and in the log at fatal level. Printf
// format; a line longer than 1023 bytes is cut.
void reportStartFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Something the game goes on despite: on stderr after "warning: ", and in
// the log at warning level. Printf format; a line longer than 1023 bytes is
// cut.
void reportWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Data the game goes on without: on stderr, and in the log at error level.
// Printf format; a line longer than 1023 bytes is cut.
void reportDataFault(const char* format, ...) __attribute__((format(printf, 1, 2)));
