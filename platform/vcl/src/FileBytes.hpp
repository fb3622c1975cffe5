// Reading whole files of bounded size.
#pragma once

#include "SysUtils.hpp"

#include <cstdint>
#include <vector>

// Reads a whole regular file of at most `limit` bytes, checking the size before reading. Raises
// EInOutError whose message says what is wrong, for the caller to put in context.
std::vector<std::uint8_t> ReadFileBytes(const String& fileName, std::uintmax_t limit);
