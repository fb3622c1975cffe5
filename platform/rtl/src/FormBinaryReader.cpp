// The strict binary form reader: every read goes through a checked cursor and every length is
// checked against what remains, so no header can make it read past the end or allocate more than
// the stream holds.
#include "FormBinary.hpp"

#include "ByteReader.hpp"
#include "Classes.hpp"
#include "Extended80.hpp"

#include <cstring>
#include <vector>

namespace {

// 8-bit text: each byte is the code unit of the same value.
String Latin1(TByteReader& in, std::size_t count, const char16_t* what)
{
    // Take moves the cursor on, and the range constructor then copies the bytes, widening each
    // one: 0xE9 becomes U+00E9 without any decoding.
    const std::uint8_t* p = in.Take(count, what);
    return String(p, p + count);
}

// A length byte comes first, so the text holds at most 255 characters. Length 0 gives an empty
// string and uses up just that byte.
String ShortString(TByteReader& in, const char16_t* what)
{
    return Latin1(in, in.U8(what), what);
}

// A recursive descent parser. Each method consumes its own construct from the shared cursor FIn
// and leaves it on the byte that follows, so the order of the calls is the layout of the stream.
// The cursor is not rewound, so an instance parses once.
class TBinaryFormParser
{
public:
    TBinaryFormParser(const std::uint8_t* data, std::size_t size)
        : FIn(data, size, u"Invalid form stream", &TByteReader::RaiseAs<EReadError>)
    {}

    TFormObject Parse()
    {
        const std::uint8_t* signature = FIn.Take(4, u"signature");
        if (std::memcmp(signature, "TPF0", 4) != 0)
            FIn.FailAt(0, u"signature is not TPF0");
        // The root is read by the same method as a child, at depth 0. Bytes left over after it
        // make the whole stream invalid.
        TFormObject root = Object(0);
        if (FIn.Remaining() != 0)
            FIn.Fail(u"unexpected data after the root object");
        return root;
    }

private:
    // Depths 0 to FormMaxDepth - 1 pass. Objects and values share one count: a list held by a
    // property of an object at depth 2 is entered at depth 3. This bounds the recursion of the
    // parser, so it must run before a nested construct is read.
    void Enter(int depth) const
    {
        if (depth >= FormMaxDepth)
            FIn.Fail(u"nesting deeper than " + IntToStr(FormMaxDepth) + u" levels");
    }

    TFormObject Object(int depth)
    {
        Enter(depth);
        TFormObject obj;
        // The prefix is optional, so the byte is only peeked at. A high nibble of 0xF marks flags
        // in the low nibble; anything else is already the length of the class name. 0x05 therefore
        // starts a five-character class name, and a length of 0xF0 or more cannot be expressed
        // without a prefix.
        const std::uint8_t prefix = FIn.Peek(u"object header");
        if ((prefix & 0xF0) == 0xF0) {
            const std::size_t at = FIn.Offset();
            FIn.U8(u"object flags");
            obj.Flags = prefix & 0x0F;
            if ((obj.Flags & ~AllFilerFlags) != 0)
                FIn.FailAt(at, u"unknown object flags " + IntToStr(obj.Flags));
            if (obj.Flags & ffChildPos)
                obj.ChildPos = SmallInteger(u"child position");
        }
        const std::size_t at = FIn.Offset();
        obj.ClassName = ShortString(FIn, u"class name");
        // A child without a prefix never gets here with length 0, because that byte has already
        // ended the list of children. The check matters for the root and for objects that have a
        // prefix.
        if (obj.ClassName.empty())
            FIn.FailAt(at, u"empty class name");
        obj.Name = ShortString(FIn, u"object name");
        Properties(obj.Properties, depth);
        // Properties and children each end with their own 0 byte, so an object with neither still
        // has two of them after its name.
        UntilZero(u"child object or end of children", u"end of children",
                  [&] { obj.Children.push_back(Object(depth + 1)); });
        return obj;
    }

    // The items of a list or collection value, one level deeper, up to the 0 byte that ends them;
    // `read` reads one item.
    template <class F>
    auto Items(int depth, const char16_t* itemOrEnd, const char16_t* end, F read)
        -> std::vector<decltype(read())>
    {
        Enter(depth + 1);
        std::vector<decltype(read())> items;
        UntilZero(itemOrEnd, end, [&] { items.push_back(read()); });
        return items;
    }

    // Reads items until the 0 byte that ends them, and that byte.
    template <class F> void UntilZero(const char16_t* itemOrEnd, const char16_t* end, F read)
    {
        // Peeking leaves the byte for `read`, which needs it as the first byte of the item: a name
        // length, a value type or an object prefix. Only the final 0 is consumed here.
        while (FIn.Peek(itemOrEnd) != 0)
            read();
        FIn.U8(end);
    }

    void Properties(std::vector<TFormProperty>& out, int depth)
    {
        // The length byte of the name doubles as the end marker, so a property name is never
        // empty. The value gets the depth of its owner; lists, collections and child objects are
        // what add a level.
        UntilZero(u"property name or end of properties", u"end of properties", [&] {
            TFormProperty prop;
            prop.Name = ShortString(FIn, u"property name");
            prop.Value = Value(depth);
            out.push_back(std::move(prop));
        });
    }

    // The byte count of a vaInt8, vaInt16, vaInt32 or vaInt64 value; 0 for any other type.
    static std::size_t IntegerSize(std::uint8_t type)
    {
        switch (static_cast<TValueType>(type)) {
        case TValueType::vaInt8:
            return 1;
        case TValueType::vaInt16:
            return 2;
        case TValueType::vaInt32:
            return 4;
        case TValueType::vaInt64:
            return 8;
        default:
            return 0;
        }
    }

    // vaInt64 is left out so that the result of SmallInteger fits an int.
    static bool IsSmallIntegerType(std::uint8_t type)
    {
        const std::size_t size = IntegerSize(type);
        return size != 0 && size <= 4;
    }

    // An integer value of vaInt8, vaInt16 or vaInt32 (child positions and collection item orders).
    int SmallInteger(const char16_t* what)
    {
        // The offset is taken before the type byte is read, so the error points at that byte and
        // not past it.
        const std::size_t at = FIn.Offset();
        const std::uint8_t type = FIn.U8(what);
        if (!IsSmallIntegerType(type))
            FIn.FailAt(at, String(what) + u" is not an integer value (type " + IntToStr(type) + u")");
        return static_cast<int>(FIn.Signed(IntegerSize(type), what));
    }

    // The bits are assembled from the stream first and then copied into the double, which needs
    // neither an aligned pointer nor a cast between unrelated types.
    double Float64(const char16_t* what)
    {
        const std::uint64_t bits = FIn.Unsigned(8, what);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    TFormValue Value(int depth)
    {
        const std::size_t at = FIn.Offset();
        const std::uint8_t kind = FIn.U8(u"value type");
        // The range check comes before the cast, so the switch sees no number above MaxValueType.
        if (kind > MaxValueType)
            FIn.FailAt(at, u"invalid value type " + IntToStr(kind));
        TFormValue v;
        v.Type = static_cast<TValueType>(kind);
        switch (v.Type) {
        case TValueType::vaNull:
            // Lists stop at their 0 byte before calling Value, so this catches a property whose
            // name is followed by the marker instead of a value.
            FIn.FailAt(at, u"end-of-list marker where a value was expected");
        case TValueType::vaList:
            v.List =
                Items(depth, u"list item or end of list", u"end of list", [&] { return Value(depth + 1); });
            break;
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        case TValueType::vaInt64:
            // The type decides the width and the value is sign-extended: the single byte 0xFF of a
            // vaInt8 gives -1.
            v.Int = FIn.Signed(IntegerSize(kind), ValueTypeName(v.Type).c_str());
            break;
        case TValueType::vaExtended: {
            std::memcpy(v.Ext.data(), FIn.Take(v.Ext.size(), u"vaExtended"), v.Ext.size());
            break;
        }
        // Widening to double is exact, so the text writer can narrow the value to the same float
        // again.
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
        // Kept as the raw scaled integer, in units of 1/10000, so no rounding occurs: 12500 stands
        // for 1.25.
        case TValueType::vaCurrency:
            v.Int = FIn.Signed(8, u"vaCurrency");
            break;
        case TValueType::vaString:
            v.Text = ShortString(FIn, u"vaString");
            break;
        case TValueType::vaIdent:
            v.Text = ShortString(FIn, u"vaIdent");
            if (v.Text.empty())
                FIn.FailAt(at, u"empty identifier");
            break;
        case TValueType::vaLString:
            v.Text = Latin1(FIn, FIn.Count32(1, u"vaLString length"), u"vaLString");
            break;
        case TValueType::vaWString: {
            // The length counts 16-bit units, so twice as many bytes follow.
            const std::size_t count = FIn.Count32(2, u"vaWString length");
            const std::uint8_t* p = FIn.Take(count * 2, u"vaWString");
            v.Text.resize(count);
            // Units are low byte first: 0x41 0x04 gives U+0441. Surrogate pairs stay as two units.
            for (std::size_t i = 0; i < count; ++i)
                v.Text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
            break;
        }
        case TValueType::vaUTF8String: {
            // This length counts encoded bytes, so the decoded text can be shorter.
            const std::size_t count = FIn.Count32(1, u"vaUTF8String length");
            const auto* p = reinterpret_cast<const char*>(FIn.Take(count, u"vaUTF8String"));
            v.Text = UTF8Decode(std::string(p, count));
            break;
        }
        case TValueType::vaBinary: {
            const std::size_t count = FIn.Count32(1, u"vaBinary length");
            const std::uint8_t* p = FIn.Take(count, u"vaBinary");
            v.Data.assign(p, p + count);
            break;
        }
        // A set has no count; an empty name ends it and is consumed but not stored. Order and
        // duplicates are kept.
        case TValueType::vaSet:
            for (String name = ShortString(FIn, u"set element"); !name.empty();
                 name = ShortString(FIn, u"set element"))
                v.Names.push_back(std::move(name));
            break;
        case TValueType::vaCollection:
            v.Items = Items(depth, u"collection item or end of collection", u"end of collection",
                            [&] { return CollectionItem(depth + 1); });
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
        // The order is optional. An integer type byte announces it, while a vaList byte means the
        // item starts at once, so peeking is enough to tell them apart.
        if (IsSmallIntegerType(FIn.Peek(u"collection item"))) {
            item.HasOrder = true;
            item.Order = SmallInteger(u"collection item order");
        }
        const std::size_t at = FIn.Offset();
        if (FIn.U8(u"collection item start") != static_cast<std::uint8_t>(TValueType::vaList))
            FIn.FailAt(at, u"collection item does not start with vaList");
        // The vaList byte only opens the item. What follows are name and value pairs, not list
        // values, and their 0 byte also closes the item.
        Properties(item.Properties, depth);
        return item;
    }

    TByteReader FIn;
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
