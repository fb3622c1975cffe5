// A .res image is a sequence of entries: data size, header size, type, name (each an ordinal
// 0xFFFF+id or a NUL-terminated UTF-16 string), DWORD alignment, version, flags, language, version,
// characteristics; then the data, padded to a DWORD.
#include "ResFile.hpp"

#include <cstring>

namespace {

class Cursor
{
public:
    Cursor(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    std::size_t Pos() const { return FPos; }
    std::size_t Remaining() const { return FSize - FPos; }
    void Seek(std::size_t pos)
    {
        if (pos > FSize)
            Fail(u"entry runs past the end of the image");
        FPos = pos;
    }
    std::uint16_t U16()
    {
        Need(2);
        const std::uint16_t v = static_cast<std::uint16_t>(FData[FPos] | FData[FPos + 1] << 8);
        FPos += 2;
        return v;
    }
    std::uint32_t U32()
    {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | FData[FPos + static_cast<std::size_t>(i)];
        FPos += 4;
        return v;
    }
    TResId Id()
    {
        if (U16() == 0xFFFF)
            return TResId::Of(U16());
        FPos -= 2;
        String name;
        for (char16_t c; (c = U16()) != 0;)
            name += c;
        return TResId::Of(name);
    }
    [[noreturn]] static void Fail(const char16_t* what)
    {
        throw EResNotFound(u"Malformed resource image: " + String(what));
    }

private:
    void Need(std::size_t n) const
    {
        if (Remaining() < n)
            Fail(u"truncated entry");
    }
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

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
    Cursor cur(image, size);
    while (cur.Remaining() >= 8) {
        const std::size_t start = cur.Pos();
        const std::uint32_t dataSize = cur.U32();
        const std::uint32_t headerSize = cur.U32();
        if (headerSize < 16 || headerSize > cur.Remaining() + 8 || dataSize > size - start - headerSize)
            Cursor::Fail(u"entry sizes exceed the image");
        const TResId entryType = cur.Id();
        const TResId entryName = cur.Id();
        cur.Seek((cur.Pos() + 3) & ~std::size_t{3});
        cur.U32(); // data version
        cur.U16(); // memory flags
        const int entryLanguage = cur.U16();
        const std::size_t dataStart = start + headerSize;
        if (dataSize && Same(entryType, type) && Same(entryName, name) &&
            (language < 0 || language == entryLanguage)) {
            out.Data = image + dataStart;
            out.Size = dataSize;
            return true;
        }
        cur.Seek(std::min(size, (dataStart + dataSize + 3) & ~std::size_t{3}));
    }
    return false;
}
