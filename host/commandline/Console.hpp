// The host's edge to its standard output and error: text is the platform's string inside the host
// and UTF-8 only here, where it is printed.
#pragma once

#include "System.hpp"

#include <cstdint>

// Standard output is buffered; a failed write shows when FinishOutput flushes it.
void WriteOut(const String& text);
void WriteErr(const String& text);
// Flushes standard output. Output that could not be written (a full disk, a closed pipe) is an
// error: a message on standard error, and exit code 1 in place of a command's 0.
int FinishOutput(int exitCode);

// The text followed by spaces up to `width` code units.
String PadRight(const String& text, std::size_t width);
// "0x" and eight upper-case hexadecimal digits.
String HexText(std::uint32_t value);
