// The strict binary form reader: a cursor over the bytes whose every read is checked against what
// remains, so no header can make it read past the end or allocate more than the stream holds.
#include "FormBinary.hpp"

#include "Classes.hpp"
#include "Extended80.hpp"

#include <cstring>

namespace {

class TByteCursor
{
public:
    TByteCursor(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    std::size_t Offset() const { return FPos; }
    std::size_t Remaining() const { return FSize - FPos; }

    [[noreturn]] void Fail(const String& what, std::size_t offset) const
    {
        throw EReadError(u"Invalid form stream: " + what + u" at offset " +
                         IntToStr(static_cast<std::int64_t>(offset)));
    }

    // The bytes of one field, after checking that the stream still holds them.
    const std::uint8_t* Take(std::size_t count, const char16_t* what)
    {
        if (count > Remaining())
            Fail(String(what) + u" truncated (" + IntToStr(static_cast<std::int64_t>(count)) +
                     u" bytes needed, " + IntToStr(static_cast<std::int64_t>(Remaining())) + u" left)",
                 FPos);
        const std::uint8_t* p = FData + FPos;
        FPos += count;
        return p;
    }

    std::uint8_t Peek(const char16_t* what) const
    {
        if (Remaining() == 0)
            Fail(String(what) + u" missing: the stream ends", FPos);
        return FData[FPos];
    }

    std::uint8_t Byte(const char16_t* what) { return *Take(1, what); }

    // Little-endian unsigned of `count` bytes.
    std::uint64_t Unsigned(std::size_t count, const char16_t* what)
    {
        const std::uint8_t* p = Take(count, what);
        std::uint64_t v = 0;
        for (std::size_t i = count; i > 0; --i)
            v = (v << 8) | p[i - 1];
        return v;
    }

    std::int64_t Signed(std::size_t count, const char16_t* what)
    {
        const std::uint64_t v = Unsigned(count, what);
        const unsigned bits = static_cast<unsigned>(count * 8);
        if (bits < 64 && (v >> (bits - 1)) != 0)
            return static_cast<std::int64_t>(v | (~std::uint64_t{0} << bits)); // sign-extend
        return static_cast<std::int64_t>(v);
    }

    // 8-bit text: each byte is the code unit of the same value.
    String Latin1(std::size_t count, const char16_t* what)
    {
        const std::uint8_t* p = Take(count, what);
        return String(p, p + count);
    }

    String ShortString(const char16_t* what) { return Latin1(Byte(what), what); }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

class TBinaryFormParser
{
public:
    TBinaryFormParser(const std::uint8_t* data, std::size_t size) : FIn(data, size) {}

    TFormObject Parse()
    {
        const std::uint8_t* signature = FIn.Take(4, u"signature");
        if (std::memcmp(signature, "TPF0", 4) != 0)
            FIn.Fail(u"signature is not TPF0", 0);
        TFormObject root = Object(0);
        if (FIn.Remaining() != 0)
            FIn.Fail(u"unexpected data after the root object", FIn.Offset());
        return root;
    }

private:
    void Enter(int depth) const
    {
        if (depth >= FormMaxDepth)
            FIn.Fail(u"nesting deeper than " + IntToStr(FormMaxDepth) + u" levels", FIn.Offset());
    }

    TFormObject Object(int depth)
    {
        Enter(depth);
        TFormObject obj;
        const std::uint8_t prefix = FIn.Peek(u"object header");
        if ((prefix & 0xF0) == 0xF0) {
            const std::size_t at = FIn.Offset();
            FIn.Byte(u"object flags");
            obj.Flags = prefix & 0x0F;
            if ((obj.Flags & ~AllFilerFlags) != 0)
                FIn.Fail(u"unknown object flags " + IntToStr(obj.Flags), at);
            if (obj.Flags & ffChildPos)
                obj.ChildPos = SmallInteger(u"child position");
        }
        const std::size_t at = FIn.Offset();
        obj.ClassName = FIn.ShortString(u"class name");
        if (obj.ClassName.empty())
            FIn.Fail(u"empty class name", at);
        obj.Name = FIn.ShortString(u"object name");
        Properties(obj.Properties, depth);
        while (FIn.Peek(u"child object or end of children") != 0)
            obj.Children.push_back(Object(depth + 1));
        FIn.Byte(u"end of children");
        return obj;
    }

    // Properties until the 0 byte that ends them.
    void Properties(std::vector<TFormProperty>& out, int depth)
    {
        while (FIn.Peek(u"property name or end of properties") != 0) {
            TFormProperty prop;
            prop.Name = FIn.ShortString(u"property name");
            prop.Value = Value(depth);
            out.push_back(std::move(prop));
        }
        FIn.Byte(u"end of properties");
    }

    static bool IsSmallIntegerType(std::uint8_t type)
    {
        return type == static_cast<std::uint8_t>(TValueType::vaInt8) ||
               type == static_cast<std::uint8_t>(TValueType::vaInt16) ||
               type == static_cast<std::uint8_t>(TValueType::vaInt32);
    }

    // An integer value of vaInt8, vaInt16 or vaInt32 (child positions and collection item orders).
    int SmallInteger(const char16_t* what)
    {
        const std::size_t at = FIn.Offset();
        const std::uint8_t type = FIn.Byte(what);
        if (!IsSmallIntegerType(type))
            FIn.Fail(String(what) + u" is not an integer value (type " + IntToStr(type) + u")", at);
        const std::size_t size = type == static_cast<std::uint8_t>(TValueType::vaInt8)    ? 1
                                 : type == static_cast<std::uint8_t>(TValueType::vaInt16) ? 2
                                                                                          : 4;
        return static_cast<int>(FIn.Signed(size, what));
    }

    double Float64(const char16_t* what)
    {
        const std::uint64_t bits = FIn.Unsigned(8, what);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // A 4-byte length of elements of `unit` bytes, checked against what remains before use.
    std::size_t Length32(std::size_t unit, const char16_t* what)
    {
        const std::size_t at = FIn.Offset();
        const std::uint64_t count = FIn.Unsigned(4, what);
        if (count > FIn.Remaining() / unit)
            FIn.Fail(String(what) + u" of " + IntToStr(static_cast<std::int64_t>(count)) +
                         u" exceeds the rest of the stream",
                     at);
        return static_cast<std::size_t>(count);
    }

    TFormValue Value(int depth)
    {
        const std::size_t at = FIn.Offset();
        const std::uint8_t kind = FIn.Byte(u"value type");
        if (kind > MaxValueType)
            FIn.Fail(u"invalid value type " + IntToStr(kind), at);
        TFormValue v;
        v.Type = static_cast<TValueType>(kind);
        switch (v.Type) {
        case TValueType::vaNull:
            FIn.Fail(u"end-of-list marker where a value was expected", at);
        case TValueType::vaList:
            Enter(depth + 1);
            while (FIn.Peek(u"list item or end of list") != 0)
                v.List.push_back(Value(depth + 1));
            FIn.Byte(u"end of list");
            break;
        case TValueType::vaInt8:
            v.Int = FIn.Signed(1, u"vaInt8");
            break;
        case TValueType::vaInt16:
            v.Int = FIn.Signed(2, u"vaInt16");
            break;
        case TValueType::vaInt32:
            v.Int = FIn.Signed(4, u"vaInt32");
            break;
        case TValueType::vaInt64:
            v.Int = FIn.Signed(8, u"vaInt64");
            break;
        case TValueType::vaExtended: {
            TExtended80 raw{};
            std::memcpy(raw.data(), FIn.Take(raw.size(), u"vaExtended"), raw.size());
            v.Float = Extended80ToDouble(raw);
            break;
        }
        case TValueType::vaSingle: {
            const auto bits = static_cast<std::uint32_t>(FIn.Unsigned(4, u"vaSingle"));
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            v.Float = f;
            break;
        }
        case TValueType::vaDate:
            v.Float = Float64(u"vaDate");
            break;
        case TValueType::vaDouble:
            v.Float = Float64(u"vaDouble");
            break;
        case TValueType::vaCurrency:
            v.Int = FIn.Signed(8, u"vaCurrency");
            break;
        case TValueType::vaString:
            v.Text = FIn.ShortString(u"vaString");
            break;
        case TValueType::vaIdent:
            v.Text = FIn.ShortString(u"vaIdent");
            if (v.Text.empty())
                FIn.Fail(u"empty identifier", at);
            break;
        case TValueType::vaLString:
            v.Text = FIn.Latin1(Length32(1, u"vaLString length"), u"vaLString");
            break;
        case TValueType::vaWString: {
            const std::size_t count = Length32(2, u"vaWString length");
            const std::uint8_t* p = FIn.Take(count * 2, u"vaWString");
            v.Text.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                v.Text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
            break;
        }
        case TValueType::vaUTF8String: {
            const std::size_t count = Length32(1, u"vaUTF8String length");
            const auto* p = reinterpret_cast<const char*>(FIn.Take(count, u"vaUTF8String"));
            v.Text = UTF8Decode(std::string(p, count));
            break;
        }
        case TValueType::vaBinary: {
            const std::size_t count = Length32(1, u"vaBinary length");
            const std::uint8_t* p = FIn.Take(count, u"vaBinary");
            v.Data.assign(p, p + count);
            break;
        }
        case TValueType::vaSet:
            for (String name = FIn.ShortString(u"set element"); !name.empty();
                 name = FIn.ShortString(u"set element"))
                v.Names.push_back(std::move(name));
            break;
        case TValueType::vaCollection:
            Enter(depth + 1);
            while (FIn.Peek(u"collection item or end of collection") != 0)
                v.Items.push_back(CollectionItem(depth + 1));
            FIn.Byte(u"end of collection");
            break;
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaNil:
            break;
        }
        return v;
    }

    TFormCollectionItem CollectionItem(int depth)
    {
        TFormCollectionItem item;
        if (IsSmallIntegerType(FIn.Peek(u"collection item"))) {
            item.HasOrder = true;
            item.Order = SmallInteger(u"collection item order");
        }
        const std::size_t at = FIn.Offset();
        if (FIn.Byte(u"collection item start") != static_cast<std::uint8_t>(TValueType::vaList))
            FIn.Fail(u"collection item does not start with vaList", at);
        Properties(item.Properties, depth);
        return item;
    }

    TByteCursor FIn;
};

} // namespace

TFormObject ReadBinaryForm(const std::uint8_t* data, std::size_t size)
{
    return TBinaryFormParser(data, size).Parse();
}

TFormObject ReadBinaryForm(const TBytes& data)
{
    return ReadBinaryForm(data.data(), data.size());
}
