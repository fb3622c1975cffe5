// A .res image is a sequence of entries: data size, header size, type, name (each an ordinal
// 0xFFFF+id or a NUL-terminated UTF-16 string), DWORD alignment, version, flags, language, version,
// characteristics; then the data, padded to a DWORD.
#include "ResFile.hpp"

#include "ByteReader.hpp"

namespace {

using TEntryId = TResImageIndex::TEntryId;
using TEntry = TResImageIndex::TEntry;

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// A name or an ordinal: 0xFFFF and the ordinal, or UTF-16 text up to a NUL (empty text is the
// ordinal 0). The text stays in the image: most entries are not the one looked for.
TEntryId ReadId(TByteReader& in, const char16_t* what)
{
    TEntryId id;
    const std::size_t at = in.Offset();
    if (in.U16(what) == 0xFFFF) {
        id.Ordinal = in.U16(what);
        return id;
    }
    in.Seek(at, what);
    // The NUL is looked for in the bytes that remain, without a check per code unit.
    const std::uint8_t* text = in.Data() + at;
    const std::size_t units = in.Remaining() / 2;
    std::size_t length = 0;
    while (length < units && (text[2 * length] | text[2 * length + 1]))
        ++length;
    if (length < units)
        in.Take(2 * (length + 1), what);
    else
        in.WideZ(what); // no NUL: raises where the data ends
    if (length)
        id = {0, in.Data() + at, length};
    return id;
}

// Whether the entry's id is `want`, names compared as UpperCase compares them.
bool IdIs(const TEntryId& id, const TResId& want)
{
    if (!id.Text)
        return want.IsInt() && want.Id == id.Ordinal;
    if (id.Length != want.Name.size())
        return false;
    for (std::size_t i = 0; i < id.Length; ++i) {
        const auto c = static_cast<char16_t>(id.Text[2 * i] | id.Text[2 * i + 1] << 8);
        if (Upper(c) != Upper(want.Name[i]))
            return false;
    }
    return true;
}

bool Matches(const TEntry& entry, const TResId& type, const TResId& name, int language)
{
    return entry.Data.Size && IdIs(entry.Type, type) && IdIs(entry.Name, name) &&
           (language < 0 || language == entry.Language);
}

// Reads the entries in order and gives each to `visit` until it returns true; raises EResNotFound
// where an entry is malformed.
template <class Visit> bool ForEachEntry(const std::uint8_t* image, std::size_t size, Visit visit)
{
    TByteReader in(image, size, u"Malformed resource image", &TByteReader::RaiseAs<EResNotFound>);
    while (in.Remaining() >= 8) {
        const std::size_t start = in.Offset();
        const std::uint32_t dataSize = in.U32(u"data size");
        const std::uint32_t headerSize = in.U32(u"header size");
        if (headerSize < 16 || headerSize > in.Remaining() + 8 || dataSize > size - start - headerSize)
            in.FailAt(start, u"entry sizes exceed the image");
        TEntry entry;
        entry.Type = ReadId(in, u"type");
        entry.Name = ReadId(in, u"name");
        in.AlignUpTo(4);
        in.U32(u"data version");
        in.U16(u"memory flags");
        entry.Language = in.U16(u"language");
        const std::size_t dataStart = start + headerSize;
        entry.Data = {image + dataStart, dataSize};
        if (visit(entry))
            return true;
        in.Seek(dataStart + dataSize, u"entry data");
        in.AlignUpTo(4);
    }
    return false;
}

} // namespace

bool FindInResImage(const std::uint8_t* image, std::size_t size, const TResId& type, const TResId& name,
                    int language, TResourceBytes& out)
{
    return ForEachEntry(image, size, [&](const TEntry& entry) {
        if (!Matches(entry, type, name, language))
            return false;
        out = entry.Data;
        return true;
    });
}

TResImageIndex::TResImageIndex(const std::uint8_t* image, std::size_t size)
{
    FEntries.reserve(32);
    try {
        ForEachEntry(image, size, [this](const TEntry& entry) {
            FEntries.push_back(entry);
            return false;
        });
    } catch (const EResNotFound& e) {
        FFault = e.Message;
    }
}

bool TResImageIndex::Find(const TResId& type, const TResId& name, int language, TResourceBytes& out) const
{
    for (const TEntry& entry : FEntries)
        if (Matches(entry, type, name, language)) {
            out = entry.Data;
            return true;
        }
    if (!FFault.empty())
        throw EResNotFound(FFault);
    return false;
}
