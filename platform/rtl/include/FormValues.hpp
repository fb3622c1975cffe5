// The value-level model of a form stream: objects with their flags, names, properties and children.
#pragma once

#include "Extended80.hpp"
#include "System.hpp"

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

// One value. Type says which members hold it; the factories pick the kind a writer would choose.
struct RTL_API TFormValue
{
    TValueType Type = TValueType::vaNil;
    std::int64_t Int = 0;                   // integer kinds; vaCurrency holds the value times 10000
    double Float = 0;                       // vaSingle, vaDate, vaDouble
    TExtended80 Ext{};                      // vaExtended, exactly as stored
    String Text;                            // string kinds and vaIdent
    TBytes Data;                            // vaBinary
    std::vector<String> Names;              // vaSet: the element names
    std::vector<TFormValue> List;           // vaList
    std::vector<TFormCollectionItem> Items; // vaCollection

    // The smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
    static TFormValue Integer(std::int64_t value);
    // As the platform's converter chooses: 8-bit text (no character beyond U+00FF) is vaString up to
    // 255 characters and vaLString beyond; other text is vaWString.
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

    bool IsInteger() const;
    bool IsString() const;
    bool IsFloat() const;
    // The value of a float kind as a double (vaExtended rounded to nearest).
    double AsDouble() const;

    bool operator==(const TFormValue& other) const;
    bool operator!=(const TFormValue& other) const { return !(*this == other); }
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
    // The header, from "object" to the class name or the child position, when parsed from text;
    // not compared.
    TTextSpan Header{};

    // The first property of this name (exact match), or nullptr.
    const TFormValue* FindProperty(const String& name) const;
    bool operator==(const TFormObject& other) const;
    bool operator!=(const TFormObject& other) const { return !(*this == other); }
};
