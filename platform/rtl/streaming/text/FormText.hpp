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

#include <functional>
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

// The whole form written as WriteTextForm does in the file's layout, except that the header line of
// an object whose header is the one the file has at the same place in the tree keeps the blanks
// that ended it in the file.
RTL_API std::string RewriteTextForm(const TTextFormFile& file, const TFormObject& form);

// The file with the properties that changed between `before` and `after` (two writings of the
// same components) rewritten, added or removed in place: every other character stays as it was. A
// property alone on its lines is written on lines of its own; one that shares a line with other
// text is written where it stands. A component removed takes its lines with it; one added is
// written on lines of its own after the sibling before it (or after its parent's properties).
// The result is read back before it is returned and must be the file's tree with exactly these
// changes. Raises EWriteError when that is not so, and when the update cannot be made in place:
// components renamed or reordered, unnamed ones added or removed, a header changed, a changed
// property given twice in the file, a component without lines of its own removed or added after
// text on the same line, trees that were not read from text.
RTL_API std::string UpdateTextForm(const TTextFormFile& file, const TFormObject& before,
                                   const TFormObject& after);

// The file's object tree (ReadTextForm(bytes).Form).
RTL_API TFormObject ParseTextForm(const std::string& bytes);
// New text in the default layout (WriteTextForm(form)).
RTL_API std::string FormToText(const TFormObject& form);

// Takes the bytes of a binary form stream as they are written, a piece at a time.
using TFormBinaryWrite = std::function<void(const std::uint8_t* data, std::size_t size)>;

// A text form file's bytes to the binary form stream of its tree, the bytes and errors of
// WriteBinaryForm(ReadTextForm(bytes, ansiCodePage).Form) (a parse error before an encoder's), one
// object at a time: the tree is not held, nor the characters of a file in an ANSI code page. The
// stream goes to `write` in pieces of about 64 KiB; on an error, what was written is to be thrown
// away.
RTL_API void ConvertTextFormToBinary(const std::string& bytes, int ansiCodePage,
                                     const TFormBinaryWrite& write);

// Text form file contents to a binary form stream, and back.
RTL_API TBytes ObjectTextToBinary(const std::string& text);
RTL_API std::string ObjectBinaryToText(const TBytes& binary);
