// The text form format ("object Name: TClass ... end") and its conversions to and from binary.
//
// Values: integers (decimal or $hex, optionally negative), floats (a trailing s, c, d or f marks
// Single, Currency, Date or Double; none is Extended), strings ('it''s'#13#10 parts joined by +,
// also across lines), identifiers, True/False, nil, [set, elements], (list items), {hex bytes} and
// <item ... end> collections ("item [n]" gives an item its order). Child positions follow the
// class name as "[n]".
//
// Files: one with a UTF-8 byte-order mark is UTF-8; one without is in an ANSI code page (1252
// unless the caller names another). Lines end with CRLF, LF or a lone CR. Writing keeps the file's
// encoding and line ends (those of its first line); new text is CRLF in the ANSI code page.
#pragma once

#include "CodePages.hpp"
#include "FormValues.hpp"

#include <string>
#include <vector>

// The characters that end a line.
enum class TLineBreak : std::uint8_t
{
    CrLf,
    Lf,
    Cr,
};

// How a text form file stores its characters.
struct RTL_API TFormTextLayout
{
    bool Utf8 = false; // UTF-8 with a byte-order mark; otherwise the ANSI code page
    int CodePage = DefaultAnsiCodePage;
    TLineBreak LineBreak = TLineBreak::CrLf; // as the file's first line ends
    // Characters beyond ASCII inside quotes as themselves (when the encoding has them) rather than
    // as #n: chosen for files that hold such characters, so that their text comes back as it was.
    bool LiteralText = false;

    bool operator==(const TFormTextLayout& other) const;
};

// A text form file: its characters, how it stores them, and its object tree, whose properties
// and object headers know where they stand in the characters.
struct RTL_API TTextFormFile
{
    TFormTextLayout Layout;
    String Text; // decoded, with the line ends as they are
    TFormObject Form;
};

// Decodes and parses a file. Bytes that the encoding cannot read raise EParserError naming the
// line and column; so does text that is not one object tree, with what was expected. A code page
// that is not supported raises EParserError.
RTL_API TTextFormFile ReadTextForm(const std::string& bytes, int ansiCodePage = DefaultAnsiCodePage);

// Formats a tree as the IDE writes it: two spaces of indentation per level; strings in parts of
// 64 characters joined by " +" on lines of their own below "Name = " when longer, apostrophes and
// control characters as #n; floats with 18 decimals; lists and collections one item per line, a
// long string item on a line of its own indentation first; binary data on the property's line up
// to 24 bytes, otherwise in lines of 64 hex digits. Raises EWriteError for what text cannot
// express (names that are not identifiers, infinite or NaN floats).
RTL_API std::string WriteTextForm(const TFormObject& form, const TFormTextLayout& layout = {});

// The file with the properties that changed between `before` and `after` (two writings of the
// same components) rewritten, added or removed in place: every other character stays as it was. A
// property alone on its lines is written on lines of its own; one that shares a line with other
// text is written where it stands. The result is read back before it is returned and must be the
// file's tree with exactly these changes. Raises EWriteError when that is not so, and when the
// update cannot be made in place: components added, removed, renamed or reordered, a header
// changed, a changed property given twice in the file, trees that were not read from text.
RTL_API std::string UpdateTextForm(const TTextFormFile& file, const TFormObject& before,
                                   const TFormObject& after);

// The file's object tree (ReadTextForm(bytes).Form).
RTL_API TFormObject ParseTextForm(const std::string& bytes);
// New text in the default layout (WriteTextForm(form)).
RTL_API std::string FormToText(const TFormObject& form);

// Text form file contents to a binary form stream, and back.
RTL_API TBytes ObjectTextToBinary(const std::string& text);
RTL_API std::string ObjectBinaryToText(const TBytes& binary);
