// The strict binary form reader: every read goes through a checked cursor and every length is
// checked against what remains, so no header can make it read past the end; what the tree holds is
// counted against the stream's memory budget before it is allocated.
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
    const std::uint8_t* p = in.Take(count, what);
    return String(p, p + count);
}

String ShortString(TByteReader& in, const char16_t* what)
{
    // One byte holds the length, so the text has 0 to 255 characters.
    return Latin1(in, in.U8(what), what);
}

// A recursive descent parser for one stream: Parse reads the root through Object, which reads
// properties and then child objects, and Value recurses through Items for lists and collections.
// The cursor and the budget are shared by all of them, so calls must follow the order of the
// bytes. A failure leaves by exception, and the partly built tree is freed on the way out.
class TBinaryFormParser
{
public:
    TBinaryFormParser(const std::uint8_t* data, std::size_t size)
        : FIn(data, size, u"Invalid form stream", &TByteReader::RaiseAs<EReadError>), FBudget(size)
    {}

    TFormObject Parse()
    {
        const std::uint8_t* signature = FIn.Take(4, u"signature");
        // The cursor has already passed the signature, so the error names offset 0 explicitly.
        if (std::memcmp(signature, "TPF0", 4) != 0)
            FIn.FailAt(0, u"signature is not TPF0");
        TFormObject root = Object(0);
        if (FIn.Remaining() != 0)
            FIn.Fail(u"unexpected data after the root object");
        return root;
    }

private:
    // Counts what the tree holds, and refuses the stream once that passes its budget.
    void Charge(std::size_t bytes)
    {
        if (!FBudget.Take(bytes))
            FIn.Fail(FBudget.Exceeded());
    }
    // Checks that `bytes` more would still fit, before they are allocated for a while.
    void Require(std::size_t bytes) const
    {
        // Subtracting avoids a sum that could wrap for a huge request; it relies on Used never
        // exceeding Limit. Nothing is counted here, so the caller still has to charge what it
        // keeps.
        if (bytes > FBudget.Limit() - FBudget.Used())
            FIn.Fail(FBudget.Exceeded());
    }
    template <class T> void Append(std::vector<T>& items, T item)
    {
        // The budget is asked before push_back, so growth of the vector is refused before it
        // allocates.
        if (!FBudget.Reserve(items))
            FIn.Fail(FBudget.Exceeded());
        items.push_back(std::move(item));
    }
    String Name(const char16_t* what)
    {
        String name = ShortString(FIn, what);
        // Charged after the string exists, which is tolerable because a name has at most 255
        // characters.
        Charge(StringBlockBytes(name));
        return name;
    }

    void Enter(int depth) const
    {
        // The root is at depth 0, so FormMaxDepth levels are allowed. The limit also bounds the
        // parser's own recursion, and with it the stack.
        if (depth >= FormMaxDepth)
            FIn.Fail(u"nesting deeper than " + IntToStr(FormMaxDepth) + u" levels");
    }

    TFormObject Object(int depth)
    {
        Enter(depth);
        TFormObject obj;
        // Only peeked at, because the prefix is optional: below 0xF0 this byte is already the
        // class name's length. A class name of 240 or more characters therefore needs a prefix
        // before it, 0xF0 if no flag is set.
        const std::uint8_t prefix = FIn.Peek(u"object header");
        if ((prefix & 0xF0) == 0xF0) {
            const std::size_t at = FIn.Offset();
            FIn.U8(u"object flags");
            obj.Flags = prefix & 0x0F;
            // The low four bits are the flags, so 0xF2 gives 2. A bit outside AllFilerFlags is
            // refused, because it could announce data this parser does not know how to read.
            if ((obj.Flags & ~AllFilerFlags) != 0)
                FIn.FailAt(at, u"unknown object flags " + IntToStr(obj.Flags));
            if (obj.Flags & ffChildPos)
                obj.ChildPos = SmallInteger(u"child position");
        }
        // Kept so that the error points at the name's length byte. Only the class name is
        // required; the object name may be empty.
        const std::size_t at = FIn.Offset();
        obj.ClassName = Name(u"class name");
        if (obj.ClassName.empty())
            FIn.FailAt(at, u"empty class name");
        obj.Name = Name(u"object name");
        Properties(obj.Properties, depth);
        // A child starts with a flag prefix or a non-zero class name length, so a 0 byte here can
        // only mean the end of the children.
        UntilZero(u"child object or end of children", u"end of children",
                  [&] { Append(obj.Children, Object(depth + 1)); });
        return obj;
    }

    // The items of a list or collection value, one level deeper, up to the 0 byte that ends them;
    // `read` reads one item.
    template <class F>
    auto Items(int depth, const char16_t* itemOrEnd, const char16_t* end, F read)
        -> std::vector<decltype(read())>
    {
        // Checked before any item is read, so even an empty list that lies too deep is refused.
        // Callers let `read` work at depth + 1 too, so a list in a root property is level 1 and a
        // list inside that is level 2.
        Enter(depth + 1);
        std::vector<decltype(read())> items;
        UntilZero(itemOrEnd, end, [&] { Append(items, read()); });
        return items;
    }

    // Reads items until the 0 byte that ends them, and that byte.
    template <class F> void UntilZero(const char16_t* itemOrEnd, const char16_t* end, F read)
    {
        // The byte is left in place because it is also the item's first byte, a type or a name
        // length. `read` must consume at least that byte, or the loop would not advance.
        while (FIn.Peek(itemOrEnd) != 0)
            read();
        FIn.U8(end);
    }

    void Properties(std::vector<TFormProperty>& out, int depth)
    {
        UntilZero(u"property name or end of properties", u"end of properties", [&] {
            TFormProperty prop;
            prop.Name = Name(u"property name");
            // The value gets the object's own depth; only lists, collections and child objects go
            // a level deeper.
            prop.Value = Value(depth);
            Append(out, std::move(prop));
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

    static bool IsSmallIntegerType(std::uint8_t type)
    {
        const std::size_t size = IntegerSize(type);
        // vaInt64 is left out because SmallInteger returns an int, which four bytes are sure to
        // fit.
        return size != 0 && size <= 4;
    }

    // An integer value of vaInt8, vaInt16 or vaInt32 (child positions and collection item orders).
    int SmallInteger(const char16_t* what)
    {
        const std::size_t at = FIn.Offset();
        const std::uint8_t type = FIn.U8(what);
        if (!IsSmallIntegerType(type))
            FIn.FailAt(at, String(what) + u" is not an integer value (type " + IntToStr(type) + u")");
        return static_cast<int>(FIn.Signed(IntegerSize(type), what));
    }

    double Float64(const char16_t* what)
    {
        const std::uint64_t bits = FIn.Unsigned(8, what);
        double d = 0;
        // Copying the bits instead of converting keeps NaN payloads and the sign of zero.
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    TFormValue Value(int depth)
    {
        // What the value occupies is known only once it is built, so it is charged afterwards; the
        // cases that may create long text call Require beforehand.
        TFormValue v = UncountedValue(depth);
        Charge(v.OwnBlockBytes());
        return v;
    }

    // Text of `count` 8-bit characters, which the value keeps in a byte each.
    TFormValue EightBitText(TValueType type, std::size_t count, const char16_t* what)
    {
        // While being read, the text takes two bytes per character, so 1000 characters need room
        // for 2000 even though less is kept.
        Require(count * sizeof(char16_t));
        return TFormValue::OfText(type, Latin1(FIn, count, what));
    }

    TFormValue UncountedValue(int depth)
    {
        const std::size_t at = FIn.Offset();
        const std::uint8_t kind = FIn.U8(u"value type");
        // Tested on the raw byte, before it is turned into the enum and used in the switch.
        if (kind > MaxValueType)
            FIn.FailAt(at, u"invalid value type " + IntToStr(kind));
        const auto type = static_cast<TValueType>(kind);
        switch (type) {
        // Item loops consume the 0 that ends them, so this is reached when a property's name is
        // followed by 0 in place of a value.
        case TValueType::vaNull:
            FIn.FailAt(at, u"end-of-list marker where a value was expected");
        case TValueType::vaList:
            return TFormValue::ListOf(
                Items(depth, u"list item or end of list", u"end of list", [&] { return Value(depth + 1); }));
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        case TValueType::vaInt64:
            // The kind read is passed on, where Integer would choose the smallest: a 5 stored as
            // vaInt32 is not turned into vaInt8.
            return TFormValue::OfInteger(type, FIn.Signed(IntegerSize(kind), ValueTypeName(type).c_str()));
        case TValueType::vaExtended: {
            TExtended80 ext{};
            // The bytes are stored unconverted, so the precision beyond a double is kept.
            std::memcpy(ext.data(), FIn.Take(ext.size(), u"vaExtended"), ext.size());
            return TFormValue::Extended(ext);
        }
        case TValueType::vaSingle: {
            const auto bits = static_cast<std::uint32_t>(FIn.Unsigned(4, u"vaSingle"));
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            return TFormValue::Single(f);
        }
        case TValueType::vaDate:
            return TFormValue::Date(Float64(u"vaDate"));
        case TValueType::vaDouble:
            return TFormValue::Double(Float64(u"vaDouble"));
        case TValueType::vaCurrency:
            return TFormValue::Currency(FIn.Signed(8, u"vaCurrency"));
        case TValueType::vaString:
            return EightBitText(type, FIn.U8(u"vaString"), u"vaString");
        case TValueType::vaIdent: {
            const std::size_t count = FIn.U8(u"vaIdent");
            if (count == 0)
                FIn.FailAt(at, u"empty identifier");
            return EightBitText(type, count, u"vaIdent");
        }
        case TValueType::vaLString:
            return EightBitText(type, FIn.Count32(1, u"vaLString length"), u"vaLString");
        case TValueType::vaWString: {
            // The length counts UTF-16 units, not bytes, hence the doubled count in the next step.
            const std::size_t count = FIn.Count32(2, u"vaWString length");
            const std::uint8_t* p = FIn.Take(count * 2, u"vaWString");
            Require(count * sizeof(char16_t));
            String text(count, u'\0');
            // Puts the low byte first whatever the machine's byte order: 41 04 gives 0x0441.
            for (std::size_t i = 0; i < count; ++i)
                text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
            return TFormValue::OfText(type, text);
        }
        case TValueType::vaUTF8String: {
            const std::size_t count = FIn.Count32(1, u"vaUTF8String length");
            const auto* p = reinterpret_cast<const char*>(FIn.Take(count, u"vaUTF8String"));
            // Each input byte needs one byte in the temporary copy and at most one UTF-16 unit,
            // two bytes, in the decoded text. So 100 bytes ask for 300.
            Require(count * 3);
            return TFormValue::OfText(type, UTF8Decode(std::string(p, count)));
        }
        case TValueType::vaBinary: {
            const std::size_t count = FIn.Count32(1, u"vaBinary length");
            const std::uint8_t* p = FIn.Take(count, u"vaBinary");
            // Charged before the copy is made, so an oversized block is refused without allocating
            // it.
            Charge(count);
            return TFormValue::Binary(TBytes(p, p + count));
        }
        case TValueType::vaSet: {
            std::vector<String> names;
            // An empty name, which is a single 0 length byte, ends the set. Name has consumed that
            // byte already, so no end marker is left to read.
            for (String name = Name(u"set element"); !name.empty(); name = Name(u"set element"))
                Append(names, std::move(name));
            return TFormValue::Set(std::move(names));
        }
        case TValueType::vaCollection:
            return TFormValue::Collection(Items(depth, u"collection item or end of collection",
                                                u"end of collection",
                                                [&] { return CollectionItem(depth + 1); }));
        case TValueType::vaFalse:
        // The type byte is the whole value here and for vaNil; no content follows.
        case TValueType::vaTrue:
            return TFormValue::Boolean(type == TValueType::vaTrue);
        case TValueType::vaNil:
            return TFormValue::Nil();
        }
        // The types with a case have returned or failed by now; this catches a number within the
        // limit that has none.
        FIn.FailAt(at, u"invalid value type " + IntToStr(kind));
    }

    TFormCollectionItem CollectionItem(int depth)
    {
        TFormCollectionItem item;
        // The order is optional, and the next byte's type tells whether it is there. A vaInt64
        // does not count as an order and so fails the vaList test below.
        if (IsSmallIntegerType(FIn.Peek(u"collection item"))) {
            item.HasOrder = true;
            item.Order = SmallInteger(u"collection item order");
        }
        const std::size_t at = FIn.Offset();
        if (FIn.U8(u"collection item start") != static_cast<std::uint8_t>(TValueType::vaList))
            FIn.FailAt(at, u"collection item does not start with vaList");
        // The 0 byte that ends the properties also ends the item, so the vaList that opened it has
        // no end marker of its own.
        Properties(item.Properties, depth);
        return item;
    }

    TByteReader FIn;
    TFormMemoryBudget FBudget;
};

} // namespace

TFormObject ReadBinaryForm(const std::uint8_t* data, std::size_t size)
{
    // Text and binary content are copied into the tree, so the caller's bytes need to last only
    // for the duration of this call.
    return TBinaryFormParser(data, size).Parse();
}

TFormObject ReadBinaryForm(const TBytes& data)
{
    return ReadBinaryForm(data.data(), data.size());
}
