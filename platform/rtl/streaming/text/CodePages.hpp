// The single-byte ANSI code pages of text form files without a byte-order mark: 1250 (Central
// European), 1251 (Cyrillic) and 1252 (Western, the default). Every byte has a character in each.
#pragma once

#include "System.hpp"

#include <array>
#include <cstdint>
#include <vector>

constexpr int DefaultAnsiCodePage = 1252;

RTL_API bool IsSupportedCodePage(int codePage);
RTL_API std::vector<int> SupportedCodePages();
// A code page number as a command line gives it: decimal digits and nothing else (no sign, no
// blanks, no trailing text), 1 to 65535; false otherwise. Whether it is supported is not asked.
RTL_API bool ReadCodePageNumber(const String& text, int& codePage);
// The character of a byte; U+FFFD for a code page that is not supported.
RTL_API char16_t AnsiToChar(int codePage, std::uint8_t byte);
// AnsiToChar of every byte, indexed by the byte: for decoding a whole text.
using TAnsiTable = std::array<char16_t, 256>;
RTL_API TAnsiTable AnsiTable(int codePage);
// The byte of a character; false when the code page has none for it.
RTL_API bool CharToAnsi(int codePage, char16_t c, std::uint8_t& byte);
