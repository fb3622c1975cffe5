// A .res image is a sequence of entries: data size, header size, type, name (each an ordinal
// 0xFFFF+id or a NUL-terminated UTF-16 string), DWORD alignment, version, flags, language, version,
// characteristics; then the data, padded to a DWORD.
#include "ResFile.hpp"

#include "ByteReader.hpp"

namespace {

// A name or an ordinal: 0xFFFF and the ordinal, or UTF-16 text up to a NUL.
TResId ReadId(TByteReader& in, const char16_t* what)
{
    const std::size_t at = in.Offset();
    if (in.U16(what) == 0xFFFF)
        return TResId::Of(in.U16(what));
    in.Seek(at, what);
    return TResId::Of(in.WideZ(what));
}

bool Same(const TResId& a, const TResId& b)
{
    if (a.IsInt() != b.IsInt())
        return false;
    return a.IsInt() ? a.Id == b.Id : UpperCase(a.Name) == UpperCase(b.Name);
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
        const TResId entryType = ReadId(in, u"type");
        const TResId entryName = ReadId(in, u"name");
        in.AlignUpTo(4);
        in.U32(u"data version");
        in.U16(u"memory flags");
        const int entryLanguage = in.U16(u"language");
        const std::size_t dataStart = start + headerSize;
        if (dataSize && Same(entryType, type) && Same(entryName, name) &&
            (language < 0 || language == entryLanguage)) {
            out.Data = image + dataStart;
            out.Size = dataSize;
            return true;
        }
        in.Seek(dataStart + dataSize, u"entry data");
        in.AlignUpTo(4);
    }
    return false;
}
