// Text form files as bytes: the encoding (UTF-8 after a byte-order mark, else an ANSI code page),
// the line ends, and the lines, decoded here so that the parser and writers see characters. The
// whole text is decoded for the parser and let go before the lines are decoded one by one, so
// that the file's characters are held once at a time.
#include "FormTextFile.hpp"

#include "Classes.hpp"
#include "FormTextParser.hpp"

#include <algorithm>

namespace {

const char Utf8Mark[] = "\xEF\xBB\xBF";

bool StartsWith(const std::string& bytes, const char* prefix, std::size_t size)
{
    return bytes.size() >= size && bytes.compare(0, size, prefix, size) == 0;
}

// Where the decoder stands, for messages that name the line and column of a bad byte.
class TPosition
{
public:
    void Advance(char16_t c)
    {
        // LF, CR and CRLF each end a line.
        if (c == u'\r' || (c == u'\n' && FPrevious != u'\r')) {
            ++FLine;
            FColumn = 1;
        } else if (c != u'\n') {
            ++FColumn;
        }
        FPrevious = c;
    }

    [[noreturn]] void Fail(const String& what) const
    {
        throw EParserError(u"Line " + IntToStr(FLine) + u", column " + IntToStr(FColumn) + u": " + what);
    }

private:
    int FLine = 1;
    int FColumn = 1;
    char16_t FPrevious = 0;
};

// The characters of bytes [start, end).
String DecodeUtf8(const std::string& bytes, std::size_t start, std::size_t end)
{
    String out;
    out.reserve(end - start);
    TPosition at;
    for (std::size_t i = start; i < end;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        char32_t code = lead;
        char32_t minimum = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0x80) {
            at.Fail(u"byte " + IntToStr(lead) + u" does not start a UTF-8 character");
        }
        if (length > end - i)
            at.Fail(u"a UTF-8 character is cut off by the end of the file");
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                at.Fail(u"a UTF-8 character is cut off by byte " + IntToStr(next));
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            at.Fail(u"an invalid UTF-8 sequence");
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        at.Advance(static_cast<char16_t>(code));
        i += length;
    }
    return out;
}

String DecodeAnsi(const std::string& bytes, std::size_t start, std::size_t end, int codePage)
{
    const TAnsiTable table = AnsiTable(codePage);
    // A piece at a time through a buffer, so that the text is written once (not cleared first);
    // below 0x80 every code page is ASCII, so a piece without such bytes is only widened.
    String out;
    out.reserve(end - start);
    char16_t piece[4096];
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = start; i < end;) {
        const std::size_t n = std::min(end - i, sizeof piece / sizeof piece[0]);
        unsigned high = 0;
        for (std::size_t k = 0; k < n; ++k) {
            piece[k] = data[i + k];
            high |= data[i + k];
        }
        if (high >= 0x80)
            for (std::size_t k = 0; k < n; ++k)
                piece[k] = table[piece[k]];
        out.append(piece, n);
        i += n;
    }
    return out;
}

String Decode(const std::string& bytes, std::size_t start, std::size_t end, const TFormTextLayout& layout)
{
    return layout.Utf8 ? DecodeUtf8(bytes, start, end) : DecodeAnsi(bytes, start, end, layout.CodePage);
}

// Whether the file holds a character beyond ASCII: in UTF-8 and in each ANSI code page here, the
// bytes below 0x80 are ASCII and every other byte is part of another character.
bool HoldsNonAscii(const std::string& bytes, std::size_t start)
{
    unsigned high = 0;
    for (std::size_t i = start; i < bytes.size(); ++i)
        high |= static_cast<unsigned char>(bytes[i]);
    return high >= 0x80;
}

// The line end that the first line ends with: CRLF, LF or a lone CR; CRLF for a file of one line.
TLineBreak FirstLineBreak(const String& text)
{
    const std::size_t end = text.find_first_of(u"\r\n");
    if (end == String::npos)
        return TLineBreak::CrLf;
    if (text[end] == u'\n')
        return TLineBreak::Lf;
    return end + 1 < text.size() && text[end + 1] == u'\n' ? TLineBreak::CrLf : TLineBreak::Cr;
}

} // namespace

bool TFormTextLayout::operator==(const TFormTextLayout& other) const
{
    return Utf8 == other.Utf8 && CodePage == other.CodePage && LineBreak == other.LineBreak &&
           LiteralText == other.LiteralText;
}

bool CanStoreLiterally(const TFormTextLayout& layout, char16_t c)
{
    if (c < 0x80)
        return c >= 0x20 && c < 0x7F;
    if (!layout.LiteralText)
        return false;
    if (layout.Utf8)
        return c >= 0xA0 && (c < 0xD800 || c > 0xDFFF);
    std::uint8_t byte = 0;
    return CharToAnsi(layout.CodePage, c, byte);
}

std::string EncodeFormText(const String& text, const TFormTextLayout& layout)
{
    if (layout.Utf8)
        return Utf8Mark + UTF8Encode(text);
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        std::uint8_t byte = 0;
        if (!CharToAnsi(layout.CodePage, c, byte))
            throw EWriteError(u"Cannot write text form: character #" + IntToStr(static_cast<int>(c)) +
                              u" has no byte in code page " + IntToStr(layout.CodePage));
        out += static_cast<char>(byte);
    }
    return out;
}

String LineEnd(const TFormTextLayout& layout)
{
    switch (layout.LineBreak) {
    case TLineBreak::Lf:
        return u"\n";
    case TLineBreak::Cr:
        return u"\r";
    case TLineBreak::CrLf:
        break;
    }
    return u"\r\n";
}

std::size_t ReadFormEncoding(const std::string& bytes, int ansiCodePage, TFormTextLayout& layout)
{
    if (StartsWith(bytes, Utf8Mark, 3)) {
        layout.Utf8 = true;
        return 3;
    }
    if (StartsWith(bytes, "\xFF\xFE", 2) || StartsWith(bytes, "\xFE\xFF", 2))
        throw EParserError(u"Line 1, column 1: a UTF-16 byte-order mark; text form files are UTF-8 or ANSI");
    if (!IsSupportedCodePage(ansiCodePage))
        throw EParserError(u"Code page " + IntToStr(ansiCodePage) + u" is not supported for text form files");
    layout.CodePage = ansiCodePage;
    return 0;
}

String DecodeFormText(const std::string& bytes, std::size_t start, const TFormTextLayout& layout)
{
    return Decode(bytes, start, bytes.size(), layout);
}

TTextFormFile ReadTextForm(const std::string& bytes, int ansiCodePage)
{
    TTextFormFile file;
    const std::size_t start = ReadFormEncoding(bytes, ansiCodePage, file.Layout);
    String text = DecodeFormText(bytes, start, file.Layout);
    file.Layout.LineBreak = FirstLineBreak(text);
    file.Layout.LiteralText = HoldsNonAscii(bytes, start);
    file.Form = ParseFormCharacters(text, bytes.size());
    file.Text = std::move(text);
    return file;
}

TFormObject ParseTextForm(const std::string& bytes)
{
    return ReadTextForm(bytes).Form;
}
