/*
 * Decodes a package's raw resource bytes into plain structures. Each parser builds its own Reader
 * and takes the fields in stored order, since every read starts where the last one ended. Package
 * information is a flat run of counted entries, while version information is a tree of nested
 * blocks: ReadBlock opens one and the parser's loops walk its children. A failed check ends the
 * parse by exception, so no partial result is returned.
 */
#include "PackageMetadata.hpp"

#include "ByteReader.hpp"

namespace {

// A checked cursor whose failures name the resource.
class Reader : public TByteReader
{
public:
    Reader(const std::uint8_t* data, std::size_t size, const char16_t* resource)
        : TByteReader(data, size, u"Invalid " + String(resource) + u" resource",
                      &TByteReader::RaiseAs<EPackageError>)
    {}

    std::uint8_t U8() { return TByteReader::U8(u"a byte"); }
    std::uint16_t U16() { return TByteReader::U16(u"a 16-bit value"); }
    std::uint32_t U32() { return TByteReader::U32(u"a 32-bit value"); }
    // 8-bit text up to a NUL: each byte is the code unit of the same value.
    String CString()
    {
        String s;
        for (char16_t c; (c = TByteReader::U8(u"a name up to its NUL")) != 0;)
            s += c;
        return s;
    }
    String WString() { return WideZ(u"a text up to its NUL"); }
    // 8-bit text of `n` bytes.
    String Bytes(std::size_t n)
    {
        const std::uint8_t* p = Take(n, u"text");
        return String(p, p + n);
    }
    void Seek(std::size_t pos) { TByteReader::Seek(pos, u"a block"); }
    // Each counted item takes at least this many bytes: a count beyond that is bad data.
    std::uint32_t Count(std::size_t minItemSize) { return Count32(minItemSize, u"the count"); }
    std::size_t Pos() const { return Offset(); }
    void Align4() { AlignUpTo(4); }
};

// The stored hash is kept as read, not compared with PackageNameHash; without a flags byte, Flags
// stays 0.
TPackageInfoData::Unit NamedEntry(Reader& r, bool withFlags)
{
    TPackageInfoData::Unit u;
    if (withFlags)
        u.Flags = r.U8();
    u.Hash = r.U8();
    u.Name = r.CString();
    if (u.Name.empty())
        r.Fail(u"empty name");
    return u;
}

} // namespace

// Rotates the hash left one bit, then XORs in the character's low byte, with a-z raised to A-Z
// first so that ASCII case doesn't matter. For "ab": 0x41, then 0x82 ^ 0x42 = 0xC0.
std::uint8_t PackageNameHash(const String& name)
{
    std::uint8_t h = 0;
    for (char16_t c : name) {
        const auto b = static_cast<std::uint8_t>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
        h = static_cast<std::uint8_t>((h << 1 | h >> 7) ^ b);
    }
    return h;
}

TPackageInfoData ParsePackageInfo(const std::uint8_t* data, std::size_t size)
{
    Reader r(data, size, u"PACKAGEINFO");
    TPackageInfoData info;
    info.Flags = r.U32();
    // An entry takes at least 3 bytes: hash, one name character and the NUL. Contained units below
    // add a flags byte, hence 4.
    for (std::uint32_t n = r.Count(3); n; --n)
        info.Requires.push_back(NamedEntry(r, false));
    for (std::uint32_t n = r.Count(4); n; --n)
        info.Contains.push_back(NamedEntry(r, true));
    info.Package = NamedEntry(r, false);
    return info;
}

String ParseDescription(const std::uint8_t* data, std::size_t size)
{
    Reader r(data, size, u"DESCRIPTION");
    return r.WString();
}

TPackageOptionsData ParsePackageOptions(const std::uint8_t* data, std::size_t size)
{
    Reader r(data, size, u"PACKAGEOPTIONS");
    TPackageOptionsData o;
    o.Version = r.U32();
    o.Options = r.U32();
    o.Description = r.Bytes(r.U8());
    return o;
}

std::uint16_t ParsePlatformTargets(const std::uint8_t* data, std::size_t size)
{
    Reader r(data, size, u"PLATFORMTARGETS");
    return r.U16();
}

namespace {
// A version block: length, value length, type, key, padding, value, padding, children.
struct Block
{
    // Offsets from the start of the resource. End is exclusive and comes from the block's own
    // length, so padding after the block isn't counted.
    std::size_t Start, End, ValueStart;
    std::uint16_t ValueLength, Type;
    String Key;
};

// Leaves the cursor at ValueStart. `limit` is the enclosing block's end, so a child can't claim
// bytes beyond its parent.
Block ReadBlock(Reader& r, std::size_t limit)
{
    Block b;
    b.Start = r.Pos();
    const std::uint16_t length = r.U16();
    // The three 16-bit header fields take 6 bytes. Requiring them also puts End past Start, so the
    // loops that seek to End always move forward.
    if (length < 6 || b.Start + length > limit)
        r.Fail(u"block length out of range");
    b.End = b.Start + length;
    b.ValueLength = r.U16();
    b.Type = r.U16();
    b.Key = r.WString();
    // WString is bounded by the resource, not by this block, so the key's end needs its own check.
    if (r.Pos() > b.End)
        r.Fail(u"key runs past its block");
    r.Align4();
    b.ValueStart = r.Pos();
    return b;
}

// Stops at the first NUL or at the block's end, without consulting ValueLength.
String WideValue(Reader& r, const Block& b)
{
    String s;
    while (r.Pos() + 2 <= b.End) {
        const char16_t c = r.U16();
        if (!c)
            break;
        s += c;
    }
    return s;
}
} // namespace

TVersionInfoData ParseVersionInfo(const std::uint8_t* data, std::size_t size)
{
    Reader r(data, size, u"version");
    TVersionInfoData v;
    const Block root = ReadBlock(r, size);
    if (root.Key != u"VS_VERSION_INFO")
        r.Fail(u"not a version resource");
    // Thirteen 32-bit fields make 52 bytes; with a shorter value the versions, flags and date keep
    // their zeros.
    if (root.ValueLength >= 52) {
        if (r.U32() != 0xFEEF04BD)
            r.Fail(u"bad fixed-part signature");
        r.U32(); // structure version
        const std::uint32_t fileMS = r.U32(), fileLS = r.U32(), prodMS = r.U32(), prodLS = r.U32();
        v.FileVersion = {static_cast<std::uint16_t>(fileMS >> 16), static_cast<std::uint16_t>(fileMS),
                         static_cast<std::uint16_t>(fileLS >> 16), static_cast<std::uint16_t>(fileLS)};
        v.ProductVersion = {static_cast<std::uint16_t>(prodMS >> 16), static_cast<std::uint16_t>(prodMS),
                            static_cast<std::uint16_t>(prodLS >> 16), static_cast<std::uint16_t>(prodLS)};
        v.FlagsMask = r.U32();
        v.Flags = r.U32();
        v.OS = r.U32();
        v.FileType = r.U32();
        v.FileSubtype = r.U32();
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
        v.Date = static_cast<std::uint64_t>(r.U32()) << 32;
        v.Date |= r.U32();
    }
    // Goes by the declared length, so a value of another size is skipped whole before the
    // children.
    r.Seek(root.ValueStart + root.ValueLength);
    r.Align4();
    // Fewer than 6 bytes can't hold a block header, so trailing padding ends the walk.
    while (r.Pos() + 6 <= root.End) {
        const Block child = ReadBlock(r, root.End);
        if (child.Key == u"StringFileInfo") {
            r.Seek(child.ValueStart + child.ValueLength);
            r.Align4();
            while (r.Pos() + 6 <= child.End) {
                const Block table = ReadBlock(r, child.End);
                TVersionInfoData::StringTable st;
                st.Key = table.Key;
                r.Seek(table.ValueStart + table.ValueLength);
                r.Align4();
                while (r.Pos() + 6 <= table.End) {
                    const Block str = ReadBlock(r, table.End);
                    st.Strings.emplace_back(str.Key, WideValue(r, str));
                    r.Seek(str.End);
                    r.Align4();
                }
                v.StringTables.push_back(std::move(st));
                r.Seek(table.End);
                r.Align4();
            }
        } else if (child.Key == u"VarFileInfo") {
            r.Seek(child.ValueStart + child.ValueLength);
            r.Align4();
            while (r.Pos() + 6 <= child.End) {
                const Block var = ReadBlock(r, child.End);
                // Each translation takes 4 bytes, so a ValueLength of 8 gives two; the second test
                // stops at the block's end. Language 0x0409 with code page 0x04B0 becomes
                // 0x04B00409.
                for (std::size_t n = var.ValueLength / 4; n && r.Pos() + 4 <= var.End; --n) {
                    const std::uint32_t language = r.U16();
                    const std::uint32_t codePage = r.U16();
                    v.Translations.push_back(language | codePage << 16);
                }
                r.Seek(var.End);
                r.Align4();
            }
        }
        r.Seek(child.End);
        r.Align4();
    }
    return v;
}

String VersionText(const std::array<std::uint16_t, 4>& v)
{
    return IntToStr(v[0]) + u"." + IntToStr(v[1]) + u"." + IntToStr(v[2]) + u"." + IntToStr(v[3]);
}
