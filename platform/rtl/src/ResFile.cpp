// A .res image is a sequence of entries: data size, header size, type, name (each an ordinal
// 0xFFFF+id or a NUL-terminated UTF-16 string), DWORD alignment, version, flags, language, version,
// characteristics; then the data, padded to a DWORD.
#include "ResFile.hpp"

#include "ByteReader.hpp"

namespace {

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// Reads a name or an ordinal (0xFFFF and the ordinal, or UTF-16 text up to a NUL; empty text is the
// ordinal 0) and tells whether it is `want`, names compared as UpperCase compares them. No string
// is made of it: most entries are not the one looked for.
bool ReadIdIs(TByteReader& in, const TResId& want, const char16_t* what)
{
    const std::size_t at = in.Offset();
    if (in.U16(what) == 0xFFFF) {
        const int id = in.U16(what);
        return want.IsInt() && want.Id == id;
    }
    in.Seek(at, what);
    bool same = true;
    std::size_t length = 0;
    for (char16_t c; (c = in.U16(what)) != 0; ++length)
        same = same && length < want.Name.size() && Upper(c) == Upper(want.Name[length]);
    if (length == 0)
        return want.IsInt() && want.Id == 0;
    return same && length == want.Name.size();
}

} // namespace

bool FindInResImage(const std::uint8_t* image, std::size_t size, const TResId& type, const TResId& name,
                    int language, TResourceBytes& out)
{
    TByteReader in(image, size, u"Malformed resource image", &TByteReader::RaiseAs<EResNotFound>);
    while (in.Remaining() >= 8) {
        const std::size_t start = in.Offset();
        const std::uint32_t dataSize = in.U32(u"data size");
        const std::uint32_t headerSize = in.U32(u"header size");
        if (headerSize < 16 || headerSize > in.Remaining() + 8 || dataSize > size - start - headerSize)
            in.FailAt(start, u"entry sizes exceed the image");
        const bool typeIs = ReadIdIs(in, type, u"type");
        const bool nameIs = ReadIdIs(in, name, u"name");
        in.AlignUpTo(4);
        in.U32(u"data version");
        in.U16(u"memory flags");
        const int entryLanguage = in.U16(u"language");
        const std::size_t dataStart = start + headerSize;
        if (dataSize && typeIs && nameIs && (language < 0 || language == entryLanguage)) {
            out.Data = image + dataStart;
            out.Size = dataSize;
            return true;
        }
        in.Seek(dataStart + dataSize, u"entry data");
        in.AlignUpTo(4);
    }
    return false;
}
