// The text form parser over decoded characters, for the file reader.
#pragma once

#include "FormValues.hpp"

// Parses one object tree, holding it within the budget of a file of `fileSize` bytes; errors
// raise EParserError naming the line and what was expected.
TFormObject ParseFormCharacters(const String& text, std::size_t fileSize);
