// The text form format ("object Name: TClass ... end") and its conversions to and from binary.
//
// Values: integers (decimal or $hex, optionally negative), floats (a trailing s, c, d or f marks
// Single, Currency, Date or Double; none is Extended), strings ('it''s'#13#10 parts joined by +,
// also across lines), identifiers, True/False, nil, [set, elements], (list items), {hex bytes} and
// <item ... end> collections ("item [n]" gives an item its order). Child positions follow the
// class name as "[n]".
#pragma once

#include "FormValues.hpp"

#include <string>

// Parses UTF-8 text (a leading byte-order mark is skipped). Errors raise EParserError naming the
// line and what was expected.
RTL_API TFormObject ParseTextForm(const std::string& text);

// Formats a tree as the field does: two spaces of indentation per level, lists and collections
// one item per line, binary data in lines of 64 hex digits, strings in parts of 64 characters
// joined by +, characters outside printable ASCII as #n. Lines end with "\n"; the text is ASCII.
// Raises EWriteError for what text cannot express (names that are not identifiers, infinite or
// NaN floats).
RTL_API std::string FormToText(const TFormObject& form);

// Text form file contents to a binary form stream, and back.
RTL_API TBytes ObjectTextToBinary(const std::string& text);
RTL_API std::string ObjectBinaryToText(const TBytes& binary);
