// The form value model: factories that choose the writer's kinds, and comparison.
#include "FormValues.hpp"

#include "SysUtils.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

// The table is indexed by the enum's numeric value, so its order must stay that of TValueType. A
// value past vaDouble, such as 22 cast from a byte, falls through to "value type 22" instead of
// reading beyond the array.
String ValueTypeName(TValueType type)
{
    static const char16_t* const names[] = {
        u"vaNull",    u"vaList",  u"vaInt8",       u"vaInt16",  u"vaInt32",    u"vaExtended",
        u"vaString",  u"vaIdent", u"vaFalse",      u"vaTrue",   u"vaBinary",   u"vaSet",
        u"vaLString", u"vaNil",   u"vaCollection", u"vaSingle", u"vaCurrency", u"vaDate",
        u"vaWString", u"vaInt64", u"vaUTF8String", u"vaDouble"};
    const auto i = static_cast<std::size_t>(type);
    if (i < sizeof names / sizeof names[0])
        return names[i];
    return u"value type " + IntToStr(static_cast<int>(i));
}

namespace {

// Both ends are inclusive and the limits widen to 64 bits before comparing: for int8, -128 and 127
// fit and 128 does not.
template <class T> bool Fits(std::int64_t value)
{
    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

// Bitwise, so that NaNs compare equal to themselves and -0 differs from 0: a round trip keeps bits.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The kinds whose FShape describes text. vaIdent counts here although IsString leaves it out.
bool IsTextType(TValueType type)
{
    return type == TValueType::vaString || type == TValueType::vaLString || type == TValueType::vaWString ||
           type == TValueType::vaUTF8String || type == TValueType::vaIdent;
}

// True for empty text, which therefore takes the in-place path in OfText.
bool IsEightBit(const String& text)
{
    for (char16_t c : text)
        if (c > 0xFF)
            return false;
    return true;
}

bool IsAscii(const String& text)
{
    for (char16_t c : text)
        if (c > 0x7F)
            return false;
    return true;
}

// A heap block's bytes as the allocator hands them out: the request and its bookkeeping.
constexpr std::size_t BlockOverhead = 2 * sizeof(void*);

// One shared instance per type, so that accessors returning a reference have something that
// outlives the call when the value holds another kind.
template <class T> const T& Empty()
{
    static const T empty{};
    return empty;
}

} // namespace

std::size_t StringBlockBytes(std::size_t length)
{
    // The capacity of an empty string is what the library keeps inside the string object, and only
    // longer text costs a heap block. With 8-byte pointers, 100 characters count (100 + 1) * 2 +
    // 16 = 218 bytes, the extra character being the terminator.
    static const std::size_t inPlace = String().capacity();
    return length > inPlace ? (length + 1) * sizeof(char16_t) + BlockOverhead : 0;
}

std::size_t StringBlockBytes(const String& s)
{
    // Capacity, not size: the block was allocated for the capacity, even if the string is shorter.
    return StringBlockBytes(s.capacity());
}

// Ownership is never stored separately; it follows from the kind, and for text from FShape too.
// Container kinds are taken to own a block unconditionally, so their factories must set one even
// for empty contents.
TFormValue::TBlock TFormValue::Block() const
{
    switch (FType) {
    case TValueType::vaBinary:
        return TBlock::Bytes;
    case TValueType::vaSet:
        return TBlock::Names;
    case TValueType::vaList:
        return TBlock::List;
    case TValueType::vaCollection:
        return TBlock::Items;
    default:
        if (!IsTextType(FType))
            return TBlock::None;
        return FShape == WideBlock     ? TBlock::WideText
               : FShape == NarrowBlock ? TBlock::NarrowText
                                       : TBlock::None;
    }
}

// The class has byte alignment, so the pointer is copied out with memcpy rather than read through
// a cast. With 8-byte pointers it fills bytes 14 to 21. The result means something only when
// Block() is not None.
void* TFormValue::BlockAddress() const
{
    void* block = nullptr;
    std::memcpy(&block, FInPlace + InPlaceSize - sizeof block, sizeof block);
    return block;
}

// Overwrites the address without freeing what was there, so it is for values that do not own a
// block yet.
void TFormValue::SetBlock(void* block)
{
    std::memcpy(FInPlace + InPlaceSize - sizeof block, &block, sizeof block);
}

namespace {

// Narrow text in one block: its length, then its characters.
std::uint8_t* NewNarrowText(const String& text)
{
    const std::size_t length = text.size();
    auto* block = new std::uint8_t[sizeof length + length];
    std::memcpy(block, &length, sizeof length);
    // The cast drops nothing because OfText comes here only after IsEightBit has accepted the
    // text.
    for (std::size_t i = 0; i < length; ++i)
        block[sizeof length + i] = static_cast<std::uint8_t>(text[i]);
    return block;
}

std::size_t NarrowLength(const void* block)
{
    std::size_t length = 0;
    std::memcpy(&length, block, sizeof length);
    return length;
}

const std::uint8_t* NarrowChars(const void* block)
{
    return static_cast<const std::uint8_t*>(block) + sizeof(std::size_t);
}

} // namespace

void TFormValue::Release() noexcept
{
    // Most values own no block, and every moved-from one is released too: a shape below the
    // block marks and a kind that holds no container tell so at once.
    const bool container = FType == TValueType::vaBinary || FType == TValueType::vaSet ||
                           FType == TValueType::vaList || FType == TValueType::vaCollection;
    // Containers keep FShape at 0, so the shape alone would take them for blockless values and
    // leak their blocks; the kind has to be tested as well.
    const TBlock kind = !container && FShape < NarrowBlock ? TBlock::None : Block();
    void* block = kind == TBlock::None ? nullptr : BlockAddress();
    // Each delete must name the type that the factories and the copy constructor allocated.
    // Deleting a list or collection runs its elements' destructors, so the release recurses
    // through nested values.
    switch (kind) {
    case TBlock::None:
        break;
    case TBlock::NarrowText:
        delete[] static_cast<std::uint8_t*>(block);
        break;
    case TBlock::WideText:
        delete static_cast<String*>(block);
        break;
    case TBlock::Bytes:
        delete static_cast<TBytes*>(block);
        break;
    case TBlock::Names:
        delete static_cast<std::vector<String>*>(block);
        break;
    case TBlock::List:
        delete static_cast<std::vector<TFormValue>*>(block);
        break;
    case TBlock::Items:
        delete static_cast<std::vector<TFormCollectionItem>*>(block);
        break;
    }
    // Back to a blockless state, so that a second Release, for example from the destructor, frees
    // nothing.
    FType = TValueType::vaNil;
    FShape = 0;
}

TFormValue::TFormValue(const TFormValue& other) : FType(other.FType), FShape(other.FShape)
{
    // For a value with a block this copies the other's address too, and the switch below replaces
    // it with a fresh copy. If an allocation throws, this object's destructor does not run, so the
    // other's block is not freed through the borrowed address.
    std::memcpy(FInPlace, other.FInPlace, sizeof FInPlace);
    switch (other.Block()) {
    case TBlock::None:
        break;
    case TBlock::NarrowText: {
        const void* from = other.BlockAddress();
        // The length prefix is copied along with the characters: with an 8-byte size_t, 30
        // characters take 38 bytes.
        const std::size_t bytes = sizeof(std::size_t) + NarrowLength(from);
        auto* block = new std::uint8_t[bytes];
        std::memcpy(block, from, bytes);
        SetBlock(block);
        break;
    }
    case TBlock::WideText:
        SetBlock(new String(*static_cast<const String*>(other.BlockAddress())));
        break;
    case TBlock::Bytes:
        SetBlock(new TBytes(other.Data()));
        break;
    case TBlock::Names:
        SetBlock(new std::vector<String>(other.Names()));
        break;
    case TBlock::List:
        // Copies each element through this same constructor, so nested values get blocks of their
        // own.
        SetBlock(new std::vector<TFormValue>(other.List()));
        break;
    case TBlock::Items:
        SetBlock(new std::vector<TFormCollectionItem>(other.Items()));
        break;
    }
}

TFormValue::TFormValue(TFormValue&& other) noexcept : FType(other.FType), FShape(other.FShape)
{
    std::memcpy(FInPlace, other.FInPlace, sizeof FInPlace);
    // The block now belongs to this object. The source keeps the old address bytes, but as vaNil
    // with shape 0 it no longer reads or frees them.
    other.FType = TValueType::vaNil;
    other.FShape = 0;
}

TFormValue& TFormValue::operator=(const TFormValue& other)
{
    if (this != &other)
        *this = TFormValue(other);
    return *this;
}

TFormValue& TFormValue::operator=(TFormValue&& other) noexcept
{
    // Without this test, a self-move would free the block and then turn the value into vaNil.
    if (this != &other) {
        Release();
        FType = other.FType;
        FShape = other.FShape;
        std::memcpy(FInPlace, other.FInPlace, sizeof FInPlace);
        other.FType = TValueType::vaNil;
        other.FShape = 0;
    }
    return *this;
}

TFormValue::~TFormValue()
{
    Release();
}

// Stores the raw bytes from the start of the buffer, so T must be trivially copyable, and the
// value must be read back as the same T.
template <class T> void TFormValue::Scalar(const T& value)
{
    static_assert(sizeof(T) <= InPlaceSize, "a scalar is held in place");
    std::memcpy(FInPlace, &value, sizeof value);
}

// Does not check the kind; the public accessors test FType before they call it.
template <class T> T TFormValue::Scalar() const
{
    T value{};
    std::memcpy(&value, FInPlace, sizeof value);
    return value;
}

// Tries the narrowest kind first: 127 gives vaInt8, 128 vaInt16, 40000 vaInt32 and 3000000000
// vaInt64.
TFormValue TFormValue::Integer(std::int64_t value)
{
    const TValueType type = Fits<std::int8_t>(value)    ? TValueType::vaInt8
                            : Fits<std::int16_t>(value) ? TValueType::vaInt16
                            : Fits<std::int32_t>(value) ? TValueType::vaInt32
                                                        : TValueType::vaInt64;
    return OfInteger(type, value);
}

TFormValue TFormValue::OfInteger(TValueType type, std::int64_t value)
{
    TFormValue v(type);
    // Stored as 64 bits whatever the kind, so Int() reads each integer kind the same way.
    v.Scalar(value);
    return v;
}

TFormValue TFormValue::Str(const String& text)
{
    // 8-bit bytes above 0x7F mean other characters under another ANSI code page: such text is wide.
    const TValueType kind = !IsAscii(text)       ? TValueType::vaWString
                            : text.size() <= 255 ? TValueType::vaString
                                                 : TValueType::vaLString;
    return OfText(kind, text);
}

// Storage follows the text, not the kind: 22 characters up to U+00FF stay in place, 23 go to a
// narrow block, and a single character above U+00FF makes the whole text wide. A short vaWString
// such as "é" is thus held in one byte. The type must be a text kind, since Block() looks at
// FShape for no other.
TFormValue TFormValue::OfText(TValueType type, const String& text)
{
    TFormValue v(type);
    if (!IsEightBit(text)) {
        v.FShape = WideBlock;
        v.SetBlock(new String(text));
    } else if (text.size() <= InPlaceSize) {
        // At most 22, so a length can never be mistaken for the marks 0xFE and 0xFF.
        v.FShape = static_cast<std::uint8_t>(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            v.FInPlace[i] = static_cast<std::uint8_t>(text[i]);
    } else {
        v.FShape = NarrowBlock;
        v.SetBlock(NewNarrowText(text));
    }
    return v;
}

TFormValue TFormValue::Boolean(bool value)
{
    // The kind alone carries the value; nothing is stored in the buffer.
    return TFormValue(value ? TValueType::vaTrue : TValueType::vaFalse);
}

TFormValue TFormValue::Ident(const String& name)
{
    return OfText(TValueType::vaIdent, name);
}

TFormValue TFormValue::Nil()
{
    return TFormValue(TValueType::vaNil);
}

TFormValue TFormValue::Binary(TBytes data)
{
    TFormValue v(TValueType::vaBinary);
    // Allocated even when the data is empty, because Block() expects an address for this kind. The
    // same holds for sets, lists and collections.
    v.SetBlock(new TBytes(std::move(data)));
    return v;
}

TFormValue TFormValue::Set(std::vector<String> names)
{
    TFormValue v(TValueType::vaSet);
    v.SetBlock(new std::vector<String>(std::move(names)));
    return v;
}

TFormValue TFormValue::ListOf(std::vector<TFormValue> items)
{
    TFormValue v(TValueType::vaList);
    v.SetBlock(new std::vector<TFormValue>(std::move(items)));
    return v;
}

TFormValue TFormValue::Collection(std::vector<TFormCollectionItem> items)
{
    TFormValue v(TValueType::vaCollection);
    v.SetBlock(new std::vector<TFormCollectionItem>(std::move(items)));
    return v;
}

TFormValue TFormValue::Extended(double value)
{
    return Extended(DoubleToExtended80(value));
}
TFormValue TFormValue::Extended(const TExtended80& value)
{
    TFormValue v(TValueType::vaExtended);
    v.Scalar(value);
    return v;
}
TFormValue TFormValue::Single(float value)
{
    TFormValue v(TValueType::vaSingle);
    // Widened to double, which is exact, so that Float() can read all its kinds as one type.
    v.Scalar(double{value});
    return v;
}
TFormValue TFormValue::Double(double value)
{
    TFormValue v(TValueType::vaDouble);
    v.Scalar(value);
    return v;
}
TFormValue TFormValue::Date(double value)
{
    TFormValue v(TValueType::vaDate);
    v.Scalar(value);
    return v;
}

TFormValue TFormValue::Currency(std::int64_t scaledBy10000)
{
    TFormValue v(TValueType::vaCurrency);
    // Kept as an integer, so 12.5 is held as 125000 and Int() returns exactly that.
    v.Scalar(scaledBy10000);
    return v;
}

std::int64_t TFormValue::Int() const
{
    return IsInteger() || FType == TValueType::vaCurrency ? Scalar<std::int64_t>() : 0;
}

// vaExtended gives 0.0 here, because its ten bytes are not a double; AsDouble converts it.
double TFormValue::Float() const
{
    return FType == TValueType::vaSingle || FType == TValueType::vaDate || FType == TValueType::vaDouble
               ? Scalar<double>()
               : 0.0;
}

TExtended80 TFormValue::Ext() const
{
    return FType == TValueType::vaExtended ? Scalar<TExtended80>() : TExtended80{};
}

String TFormValue::Text() const
{
    if (!IsTextType(FType))
        return String();
    switch (Block()) {
    case TBlock::NarrowText: {
        const std::uint8_t* chars = NarrowChars(BlockAddress());
        // Each byte widens to the character of the same number, so 0xE9 becomes U+00E9. The string
        // is built anew on each call.
        return String(chars, chars + NarrowLength(BlockAddress()));
    }
    case TBlock::WideText:
        return *static_cast<const String*>(BlockAddress());
    default:
        // For a text kind, no block means the characters are in place and FShape is their count.
        return String(FInPlace, FInPlace + FShape);
    }
}

// Gets the length without building the string that Text() would return.
std::size_t TFormValue::TextLength() const
{
    if (!IsTextType(FType))
        return 0;
    switch (Block()) {
    case TBlock::NarrowText:
        return NarrowLength(BlockAddress());
    case TBlock::WideText:
        return static_cast<const String*>(BlockAddress())->size();
    default:
        return FShape;
    }
}

// The reference points into this value's own block, so it lasts only until the value is assigned
// to or destroyed.
const TBytes& TFormValue::Data() const
{
    return Block() == TBlock::Bytes ? *static_cast<const TBytes*>(BlockAddress()) : Empty<TBytes>();
}

const std::vector<String>& TFormValue::Names() const
{
    return Block() == TBlock::Names ? *static_cast<const std::vector<String>*>(BlockAddress())
                                    : Empty<std::vector<String>>();
}

const std::vector<TFormValue>& TFormValue::List() const
{
    return Block() == TBlock::List ? *static_cast<const std::vector<TFormValue>*>(BlockAddress())
                                   : Empty<std::vector<TFormValue>>();
}

const std::vector<TFormCollectionItem>& TFormValue::Items() const
{
    return Block() == TBlock::Items ? *static_cast<const std::vector<TFormCollectionItem>*>(BlockAddress())
                                    : Empty<std::vector<TFormCollectionItem>>();
}

std::size_t TFormValue::OwnBlockBytes() const
{
    switch (Block()) {
    case TBlock::None:
        return 0;
    case TBlock::NarrowText:
        // With 8-byte pointers and size_t, 30 narrow characters count 8 + 30 + 16 = 54 bytes.
        return sizeof(std::size_t) + NarrowLength(BlockAddress()) + BlockOverhead;
    case TBlock::WideText: {
        const auto& wide = *static_cast<const String*>(BlockAddress());
        // Two allocations may be involved: the String object itself, and the characters it keeps
        // on the heap when they do not fit inside it.
        return sizeof wide + BlockOverhead + StringBlockBytes(wide);
    }
    case TBlock::Bytes:
        return sizeof(TBytes) + BlockOverhead;
    case TBlock::Names:
        return sizeof(std::vector<String>) + BlockOverhead;
    case TBlock::List:
        return sizeof(std::vector<TFormValue>) + BlockOverhead;
    case TBlock::Items:
        return sizeof(std::vector<TFormCollectionItem>) + BlockOverhead;
    }
    return 0;
}

bool TFormValue::IsInteger() const
{
    return FType == TValueType::vaInt8 || FType == TValueType::vaInt16 || FType == TValueType::vaInt32 ||
           FType == TValueType::vaInt64;
}

bool TFormValue::IsString() const
{
    return FType == TValueType::vaString || FType == TValueType::vaLString ||
           FType == TValueType::vaWString || FType == TValueType::vaUTF8String;
}

bool TFormValue::IsFloat() const
{
    return FType == TValueType::vaExtended || FType == TValueType::vaSingle || FType == TValueType::vaDate ||
           FType == TValueType::vaDouble;
}

double TFormValue::AsDouble() const
{
    return FType == TValueType::vaExtended ? Extended80ToDouble(Ext()) : Float();
}

bool TFormValue::operator==(const TFormValue& other) const
{
    // Kinds must match first, so vaInt8 5 differs from vaInt16 5. After that, accessors that do
    // not apply return equal zeros or empties on both sides. Comparing lengths before Text()
    // avoids building two strings when they differ, and List() and Items() recurse into nested
    // values.
    return FType == other.FType && Int() == other.Int() && SameBits(Float(), other.Float()) &&
           Ext() == other.Ext() && TextLength() == other.TextLength() && Text() == other.Text() &&
           Data() == other.Data() && Names() == other.Names() && List() == other.List() &&
           Items() == other.Items();
}

TFormMemoryBudget::TFormMemoryBudget(std::size_t inputSize, std::size_t perInputByte)
    : FInputSize(inputSize),
      FLimit(inputSize > SIZE_MAX / perInputByte ? SIZE_MAX
                                                 : std::max(inputSize * perInputByte, FormMemoryFloor))
{}

bool TFormMemoryBudget::Take(std::size_t bytes)
{
    // Compares with what is left instead of adding, which could overflow. The subtraction cannot
    // wrap, because FUsed never passes FLimit here or in ReserveCounted.
    if (bytes > FLimit - FUsed)
        return false;
    FUsed += bytes;
    return true;
}

String TFormMemoryBudget::Exceeded() const
{
    return u"the form needs more than " + IntToStr(static_cast<std::int64_t>(FLimit)) +
           u" bytes of memory, the most that a form of " + IntToStr(static_cast<std::int64_t>(FInputSize)) +
           u" bytes may take";
}

bool TFormProperty::operator==(const TFormProperty& other) const
{
    return Name == other.Name && Value == other.Value;
}

bool TFormCollectionItem::operator==(const TFormCollectionItem& other) const
{
    // Order is compared even when HasOrder is false, and the properties must match in sequence.
    return HasOrder == other.HasOrder && Order == other.Order && Properties == other.Properties;
}

// A linear search that matches a dotted name as a whole. The pointer leads into Properties and
// stops being valid once that vector reallocates or the object goes away.
const TFormValue* TFormObject::FindProperty(const String& name) const
{
    for (const auto& p : Properties)
        if (p.Name == name)
            return &p.Value;
    return nullptr;
}

bool TFormObject::operator==(const TFormObject& other) const
{
    // The cheap fields come first, and the recursion through Children last. The order of
    // properties and children matters.
    return Flags == other.Flags && ChildPos == other.ChildPos && ClassName == other.ClassName &&
           Name == other.Name && Properties == other.Properties && Children == other.Children;
}
