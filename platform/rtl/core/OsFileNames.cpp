/*
 * Carries file names between UTF-16 strings and OS paths, keeping bytes that are not UTF-8.
 * OsBytesToString and StringToOsBytes share one escape scheme, so a change to one needs its mirror
 * in the other. The path functions go through them outside Windows and copy the UTF-16 units on
 * Windows.
 */
#include "OsFileNames.hpp"

#include "Utf8Sequence.hpp"

namespace {
constexpr char16_t FirstEscapedByte = 0xDC80; // the byte 0x80; U+DCFF is 0xFF
} // namespace

String OsBytesToString(const std::string& bytes)
{
    String out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        char32_t c = 0;
        // Moves i on in either case; after a failure, start up to i is the ill-formed run. A stray
        // 0xE9 becomes 0xDC80 + 0x69 = 0xDCE9.
        if (ReadUtf8Sequence(bytes, i, c)) {
            AppendUtf16(out, c);
            continue;
        }
        // Every byte of an ill-formed sequence is escaped on its own (each is at least 0x80).
        for (std::size_t k = start; k < i; ++k)
            out += static_cast<char16_t>(FirstEscapedByte + (static_cast<unsigned char>(bytes[k]) - 0x80));
    }
    return out;
}

std::string StringToOsBytes(const String& name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        // Pairs are tried first, because the low half of a real pair may itself lie in
        // U+DC80..U+DCFF and must not be taken for an escaped byte. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
            name[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (c >= FirstEscapedByte && c <= 0xDCFF) {
            out += static_cast<char>(0x80 + (c - FirstEscapedByte));
            continue;
        } else if (c >= 0xD800 && c < 0xE000) {
            throw EConvertError(u"The name holds a lone surrogate that stands for no byte");
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::filesystem::path FileNameToOsPath(const String& name)
{
    if (name.find(u'\0') != String::npos)
        throw EInOutError(u"the file name holds a NUL character");
#ifdef _WIN32
    return std::filesystem::path(std::wstring(name.begin(), name.end()));
#else
    try {
        return std::filesystem::path(StringToOsBytes(name));
    } catch (const EConvertError&) {
        throw EInOutError(u"the file name holds a character that no file name here can hold");
    }
#endif
}

String OsPathToFileName(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::wstring& name = path.native();
    return String(name.begin(), name.end());
#else
    return OsBytesToString(path.native());
#endif
}
