// The value-level model of a form stream: objects with their flags, names, properties and children.
#pragma once

#include "Extended80.hpp"
#include "System.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// The kind byte that starts every value of a binary form stream.
enum class TValueType : std::uint8_t
{
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDouble,
};
constexpr std::uint8_t MaxValueType = static_cast<std::uint8_t>(TValueType::vaDouble);

// The flags of an object header; a stream writes them as one prefix byte 0xF0 | flags.
enum TFilerFlag : std::uint8_t
{
    ffInherited = 1,
    ffChildPos = 2,
    ffInline = 4,
};
constexpr std::uint8_t AllFilerFlags = ffInherited | ffChildPos | ffInline;

// How deeply objects, lists and collections may nest; readers reject deeper input.
constexpr int FormMaxDepth = 100;

// "vaInt8", "vaString", ...
RTL_API String ValueTypeName(TValueType type);

struct TFormProperty;
struct TFormCollectionItem;

// Where a piece of a text form stands in the file's decoded characters: [Start, End). Empty for a
// tree that was not parsed from text.
struct TTextSpan
{
    std::size_t Start = 0;
    std::size_t End = 0;

    bool Empty() const { return End <= Start; }
};

// One value, kept small because a form may hold millions of them: the kind and 22 bytes, which
// hold a number, or text of up to 22 characters below U+0100, or a pointer to the one block the
// value owns for anything larger. The factories pick the kind a writer would choose; a value never changes
// after it is made.
class RTL_API TFormValue
{
public:
    TFormValue() = default; // vaNil
    TFormValue(const TFormValue& other);
    TFormValue(TFormValue&& other) noexcept;
    TFormValue& operator=(const TFormValue& other);
    TFormValue& operator=(TFormValue&& other) noexcept;
    ~TFormValue();

    // The smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
    static TFormValue Integer(std::int64_t value);
    // An integer of the given kind, as a stream stored it; whether the kind holds the value is the
    // writer's to check.
    static TFormValue OfInteger(TValueType type, std::int64_t value);
    // As the platform's converter chooses: ASCII text is vaString up to 255 characters and vaLString
    // beyond; other text is vaWString, since the bytes of 8-bit text read as other characters under
    // another ANSI code page.
    static TFormValue Str(const String& text);
    static TFormValue Boolean(bool value);
    static TFormValue Ident(const String& name);
    static TFormValue Nil();
    static TFormValue Binary(TBytes data);
    static TFormValue Set(std::vector<String> names);
    static TFormValue ListOf(std::vector<TFormValue> items);
    static TFormValue Collection(std::vector<TFormCollectionItem> items);
    static TFormValue Extended(double value);
    static TFormValue Extended(const TExtended80& value);
    static TFormValue Single(float value);
    static TFormValue Double(double value);
    static TFormValue Date(double value);
    static TFormValue Currency(std::int64_t scaledBy10000);
    // Builds a value of the given type that carries text (string kinds and vaIdent).
    static TFormValue OfText(TValueType type, const String& text);

    TValueType Type() const { return FType; }
    // Each reads what its kinds hold and gives zero or empty for the others.
    std::int64_t Int() const; // integer kinds; vaCurrency holds the value times 10000
    double Float() const;     // vaSingle, vaDate, vaDouble
    TExtended80 Ext() const;  // vaExtended, exactly as stored
    String Text() const;      // string kinds and vaIdent
    std::size_t TextLength() const;
    const TBytes& Data() const;                            // vaBinary
    const std::vector<String>& Names() const;              // vaSet: the element names
    const std::vector<TFormValue>& List() const;           // vaList
    const std::vector<TFormCollectionItem>& Items() const; // vaCollection

    bool IsInteger() const;
    bool IsString() const;
    bool IsFloat() const;
    // The value of a float kind as a double (vaExtended rounded to nearest).
    double AsDouble() const;

    // The bytes of the block the value owns, as a reader counts them against its budget: its text,
    // or for the kinds that hold a container (binary data, sets, lists, collections) the container
    // itself, whose contents a reader counts as it reads them.
    std::size_t OwnBlockBytes() const;

    bool operator==(const TFormValue& other) const;
    bool operator!=(const TFormValue& other) const { return !(*this == other); }

private:
    // What the block holds, which the kind and the text's shape tell.
    enum class TBlock : std::uint8_t
    {
        None,
        NarrowText, // the length, then a byte a character
        WideText,   // String
        Bytes,
        Names,
        List,
        Items,
    };
    static constexpr std::size_t InPlaceSize = 22;
    static constexpr std::uint8_t NarrowBlock = 0xFE; // FShape of text in a NarrowText block
    static constexpr std::uint8_t WideBlock = 0xFF;   // FShape of text in a WideText block

    explicit TFormValue(TValueType type) : FType(type) {}
    TBlock Block() const;
    void* BlockAddress() const;
    void SetBlock(void* block);
    void Release() noexcept;
    template <class T> void Scalar(const T& value);
    template <class T> T Scalar() const;

    TValueType FType = TValueType::vaNil;
    std::uint8_t FShape = 0; // text: its length when held in place, or NarrowBlock or WideBlock
    // A scalar or text from the start, or the block's address at the end.
    std::uint8_t FInPlace[InPlaceSize]{};
};

struct RTL_API TFormProperty
{
    String Name; // dotted for nested properties: "Font.Style", "Items.Strings"
    TFormValue Value;
    // From the first character of the name to the last of the value, when parsed from text; not
    // part of the comparison.
    TTextSpan Span{};

    bool operator==(const TFormProperty& other) const;
};

struct RTL_API TFormCollectionItem
{
    bool HasOrder = false;
    int Order = 0;
    std::vector<TFormProperty> Properties;

    bool operator==(const TFormCollectionItem& other) const;
};

struct RTL_API TFormObject
{
    std::uint8_t Flags = 0; // TFilerFlag bits
    int ChildPos = 0;       // meaningful with ffChildPos
    String ClassName;
    String Name;
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
    // The header, from "object" to the class name or the child position, and the whole object, from
    // "object" to its "end", when parsed from text; not compared.
    TTextSpan Header{};
    TTextSpan Whole{};

    // The first property of this name (exact match), or nullptr.
    const TFormValue* FindProperty(const String& name) const;
    bool operator==(const TFormObject& other) const;
    bool operator!=(const TFormObject& other) const { return !(*this == other); }
};

// What a reader may allocate for the tree it builds from an input of `inputSize` bytes: eight times
// the input's size (a form of small properties, `Left = 1` lines, takes about six), or
// FormMemoryFloor for a smaller input. Readers count what they allocate as they go and
// refuse the input as soon as it would need more, so that reading a form takes a small multiple of
// its size, never more.
constexpr std::size_t FormMemoryFloor = std::size_t{16} << 20;
constexpr std::size_t FormMemoryPerInputByte = 8;

class RTL_API TFormMemoryBudget
{
public:
    // The limit is `perInputByte` times the input's size, and at least FormMemoryFloor.
    explicit TFormMemoryBudget(std::size_t inputSize, std::size_t perInputByte = FormMemoryPerInputByte);

    // Counts `bytes`; false, counting nothing, when they would pass the limit.
    bool Take(std::size_t bytes);
    // Makes room for one more item, counting the larger buffer before it is allocated; while the
    // items move, the old buffer and the new one are both held, and both must fit.
    template <class T> bool Reserve(std::vector<T>& items)
    {
        std::size_t capacity = items.capacity();
        if (!ReserveCounted(items.size(), capacity, sizeof(T)))
            return false;
        items.reserve(capacity);
        return true;
    }
    // The same for a list that is counted but not held (its items are handed on as they are
    // read): `capacity` is what the list would have, grown here as Reserve would grow it.
    bool ReserveCounted(std::size_t size, std::size_t& capacity, std::size_t itemBytes)
    {
        if (size < capacity)
            return true;
        const std::size_t grown = capacity < 4 ? 4 : capacity * 2;
        if (grown > FLimit / itemBytes || grown * itemBytes > FLimit - FUsed)
            return false;
        FUsed += (grown - capacity) * itemBytes;
        capacity = grown;
        return true;
    }

    std::size_t Used() const { return FUsed; }
    std::size_t Limit() const { return FLimit; }
    // "the form needs more than N bytes of memory, the most that a form of S bytes may take"
    String Exceeded() const;

private:
    std::size_t FInputSize;
    std::size_t FLimit;
    std::size_t FUsed = 0;
};

// The bytes a string holds outside itself (none when its characters fit in place), and those of a
// string of `length` characters.
RTL_API std::size_t StringBlockBytes(const String& s);
RTL_API std::size_t StringBlockBytes(std::size_t length);
