// The host's edge to its standard output and error: text is the platform's string inside the host
// and UTF-8 only here, where it is printed.
#pragma once

#include "System.hpp"

#include <cstdint>

void WriteOut(const String& text);
void WriteErr(const String& text);

// The text followed by spaces up to `width` code units.
String PadRight(const String& text, std::size_t width);
// "0x" and eight upper-case hexadecimal digits.
String HexText(std::uint32_t value);
