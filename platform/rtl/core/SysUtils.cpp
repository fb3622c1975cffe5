// Exceptions and string/file helpers.
#include "SysUtils.hpp"

#include "Utf8Sequence.hpp"

#include <charconv>

PUBLISHED_TABLE(Exception)
Exception::~Exception() = default;
PUBLISHED_TABLE(EAbort)
PUBLISHED_TABLE(EConvertError)
PUBLISHED_TABLE(EOutOfMemory)
PUBLISHED_TABLE(EInOutError)
PUBLISHED_TABLE(EArgumentException)
PUBLISHED_TABLE(EInvalidOperation)
PUBLISHED_TABLE(EInvalidCast)
PUBLISHED_TABLE(EPackageError)
PUBLISHED_TABLE(EPropertyError)

String LowerCase(const String& s)
{
    String r = s;
    for (auto& c : r)
        c = LowerAscii(c);
    return r;
}

bool SameText(const String& a, const String& b)
{
    // In place: names are compared with many others, and a copy of each would be made every time.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

String UpperCase(const String& s)
{
    String r = s;
    for (auto& c : r)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
    return r;
}

namespace {
#if defined(_WIN32)
constexpr bool NativeSlashIsDelimiter = false;
#else
constexpr bool NativeSlashIsDelimiter = true;
#endif

// Backslash and drive colon delimit everywhere; the native build also takes its own '/'.
bool IsDelimiter(char16_t c)
{
    return c == u'\\' || c == u':' || (NativeSlashIsDelimiter && c == u'/');
}

std::size_t AfterLastDelimiter(const String& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsDelimiter(path[i - 1]))
            return i;
    return 0;
}
} // namespace

String ExtractFileName(const String& path)
{
    return path.substr(AfterLastDelimiter(path));
}

String ExtractFilePath(const String& path)
{
    return path.substr(0, AfterLastDelimiter(path));
}

String ExtractFileExt(const String& path)
{
    const std::size_t start = AfterLastDelimiter(path);
    const std::size_t dot = path.rfind(u'.');
    if (dot == String::npos || dot < start)
        return String();
    return path.substr(dot);
}

String ChangeFileExt(const String& path, const String& ext)
{
    const String current = ExtractFileExt(path);
    return path.substr(0, path.size() - current.size()) + ext;
}

String IntToStr(std::int64_t value)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return String(buf, res.ptr);
}

int StrToInt(const String& s)
{
    std::string narrow;
    for (char16_t c : s) {
        if (c > 0x7f)
            throw EConvertError(u"'" + s + u"' is not a valid integer value");
        narrow += static_cast<char>(c);
    }
    int value = 0;
    auto res = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (narrow.empty() || res.ec != std::errc() || res.ptr != narrow.data() + narrow.size())
        throw EConvertError(u"'" + s + u"' is not a valid integer value");
    return value;
}

std::string UTF8Encode(const String& s)
{
    std::string out;
    out.reserve(s.size());
    // The ASCII part at the start (often the whole of a file name) a byte for each character.
    std::size_t ascii = 0;
    while (ascii < s.size() && s[ascii] < 0x80)
        ++ascii;
    out.resize(ascii);
    for (std::size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char>(s[i]);
    for (std::size_t i = ascii; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

String UTF8Decode(const std::string& s)
{
    // Strict: each maximal ill-formed subsequence becomes one U+FFFD, so that no character, a NUL
    // least of all, arrives in a form that a check of the text would miss.
    String out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = 0;
        AppendUtf16(out, ReadUtf8Sequence(s, i, c) ? c : U'\uFFFD');
    }
    return out;
}

bool IsValidIdent(const String& s)
{
    auto letter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    if (s.empty() || !letter(s[0]))
        return false;
    for (char16_t c : s)
        if (!letter(c) && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

String Ascii(const char* s)
{
    String out;
    for (; *s; ++s)
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

String MessageExcerpt(const String& text)
{
    if (text.size() <= MessageExcerptLength)
        return text;
    std::size_t cut = MessageExcerptLength;
    if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
        --cut; // not half a surrogate pair
    return text.substr(0, cut) + u"\u2026";
}
