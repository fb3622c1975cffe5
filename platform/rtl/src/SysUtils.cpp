// Exceptions and string/file helpers.
#include "SysUtils.hpp"

#include <charconv>

// Defines the exception classes' published tables and small helpers for letter case, paths,
// integers and UTF-8. The path functions share one delimiter search, so they agree on where the
// file name starts. StrToInt raises EConvertError on bad text, whereas the UTF-8 converters raise
// no conversion error and go on with the next character.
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
    // Only A to Z change, whatever the locale, and the length stays the same; an accented capital
    // is left as it is.
    for (auto& c : r)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return r;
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
// With false, "a/b.txt" is a file name as a whole; with true, its file name is "b.txt".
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
    // Counts down from the size and looks at i - 1, so the unsigned index never passes below 0.
    // "C:\dir\a.txt" gives 7, the index of the "a"; a path without a delimiter gives 0.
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
    // The last delimiter stays with the path, so this and ExtractFileName join up to the whole
    // again.
    return path.substr(0, AfterLastDelimiter(path));
}

String ExtractFileExt(const String& path)
{
    const std::size_t start = AfterLastDelimiter(path);
    const std::size_t dot = path.rfind(u'.');
    // A dot before the file name belongs to a directory: in "a.b\c" the dot is at 1 and the name
    // starts at 4, so there is no extension. The result otherwise includes its dot.
    if (dot == String::npos || dot < start)
        return String();
    return path.substr(dot);
}

String ChangeFileExt(const String& path, const String& ext)
{
    const String current = ExtractFileExt(path);
    // The new extension must bring its own dot. It is appended if there was none, and an empty one
    // just removes the old.
    return path.substr(0, path.size() - current.size()) + ext;
}

String IntToStr(std::int64_t value)
{
    // The longest result, -9223372036854775808, has 20 characters, so the buffer always suffices.
    // to_chars writes no NUL, hence the end taken from res.ptr.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return String(buf, res.ptr);
}

int StrToInt(const String& s)
{
    std::string narrow;
    for (char16_t c : s) {
        // Refused before narrowing, which would cut U+0131 down to 0x31, the digit 1.
        if (c > 0x7f)
            throw EConvertError(u"'" + s + u"' is not a valid integer value");
        narrow += static_cast<char>(c);
    }
    int value = 0;
    auto res = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // The whole text must be consumed: "12x" stops early, a leading space or plus sign is not
    // accepted by from_chars, and 2147483648 is out of range for int.
    if (narrow.empty() || res.ec != std::errc() || res.ptr != narrow.data() + narrow.size())
        throw EConvertError(u"'" + s + u"' is not a valid integer value");
    return value;
}

std::string UTF8Encode(const String& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A surrogate without its partner has no UTF-8 form, so it is replaced and does not
            // survive a round trip.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

String UTF8Decode(const std::string& s)
{
    String out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // These defaults serve a byte that cannot start a sequence: it yields one U+FFFD and the
        // loop still advances by one.
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > s.size()) {
                // The sequence would run past the end, so only its lead byte is replaced and the
                // bytes after it are examined on their own.
                len = 1;
            } else {
                // The shift leaves the lead byte's payload: mask 0x1F, 0x0F or 0x07 for lengths 2,
                // 3 and 4. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
                c = b & (0x7F >> len);
                for (std::size_t k = 1; k < len; ++k) {
                    const auto cb = static_cast<unsigned char>(s[i + k]);
                    if ((cb & 0xC0) != 0x80) {
                        c = 0xFFFD;
                        // Skips only the bytes accepted so far, so the offending byte is read
                        // again as a start: C3 41 gives U+FFFD and then "A".
                        len = k;
                        break;
                    }
                    c = (c << 6) | (cb & 0x3F);
                }
            }
        }
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            // Four bytes can carry values up to 0x1FFFFF, so those beyond Unicode's last code
            // point are replaced here.
            out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
        }
        i += len;
    }
    return out;
}

String Ascii(const char* s)
{
    String out;
    // The unsigned step prevents sign extension where char is signed: byte 0xE9 becomes U+00E9,
    // not U+FFE9. The pointer must lead to NUL-terminated text.
    for (; *s; ++s)
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}
