// The strict text form parser: recursive descent over the characters, with the line number in
// every error. What the tree holds is counted against the file's memory budget as it is read, also
// when objects are handed on as they are read and not held.
#include "FormTextParser.hpp"

#include "Classes.hpp"
#include "CodePages.hpp"
#include "Extended80.hpp"
#include "FormTextNames.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace {

int HexDigit(char16_t c)
{
    if (IsDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The words that PeekWord tells apart.
enum class TWord
{
    None, // no identifier follows
    Other,
    Object,
    Inherited,
    Inline,
    End,
    Item,
};

bool IsObjectKeyword(TWord word)
{
    return word == TWord::Object || word == TWord::Inherited || word == TWord::Inline;
}

// Whether `text` is `lower` (lower-case ASCII) but for the case of its letters.
bool SameAsciiWord(const String& text, const char16_t* lower)
{
    std::size_t i = 0;
    for (; i < text.size() && lower[i]; ++i)
        if (LowerAscii(text[i]) != lower[i])
            return false;
    return i == text.size() && !lower[i];
}

// Magnitude accumulation that reports overflow instead of wrapping.
bool AddDigit(std::uint64_t& value, unsigned base, unsigned digit, std::uint64_t limit)
{
    if (value > (limit - digit) / base)
        return false;
    value = value * base + digit;
    return true;
}

// Decoded characters.
class TWideChars
{
public:
    explicit TWideChars(const String& text) : FText(text) {}
    std::size_t size() const { return FText.size(); }
    char16_t operator[](std::size_t i) const { return FText[i]; }
    String substr(std::size_t start, std::size_t length) const { return FText.substr(start, length); }
    void AppendTo(String& out, std::size_t start, std::size_t end) const
    {
        out.append(FText, start, end - start);
    }

private:
    const String& FText;
};

// The bytes of a single-byte code page, each decoded when it is read: every byte has a character.
class TAnsiChars
{
public:
    TAnsiChars(const char* bytes, std::size_t size, int codePage)
        : FBytes(bytes), FSize(size), FTable(AnsiTable(codePage))
    {}
    std::size_t size() const { return FSize; }
    char16_t operator[](std::size_t i) const { return FTable[static_cast<unsigned char>(FBytes[i])]; }
    String substr(std::size_t start, std::size_t length) const
    {
        length = std::min(length, FSize - start);
        String out(length, u'\0');
        for (std::size_t i = 0; i < length; ++i)
            out[i] = (*this)[start + i];
        return out;
    }
    void AppendTo(String& out, std::size_t start, std::size_t end) const
    {
        for (std::size_t i = start; i < end; ++i)
            out += (*this)[i];
    }

private:
    const char* FBytes;
    std::size_t FSize;
    TAnsiTable FTable;
};

template <class TChars> class TTextFormParser
{
public:
    // With a sink, each object goes to it as it is read and is not kept: Parse then returns the
    // root without its children.
    TTextFormParser(const TChars& text, std::size_t fileSize, TFormObjectSink* sink = nullptr)
        : FText(text), FBudget(fileSize), FSink(sink)
    {}

    TFormObject Parse()
    {
        TFormObject root = Object(0);
        SkipBlanks();
        if (IsObjectKeyword(PeekWord()))
            Error(u"a second root object; a form file holds one object tree");
        if (!AtEnd())
            Expected(u"end of file after the root object's 'end'");
        return root;
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    char16_t At(std::size_t i) const { return i < FText.size() ? FText[i] : char16_t{0}; }
    char16_t Cur() const { return At(FPos); }

    // The scanning loops keep the position in a local, which the compiler holds in a register.
    void SkipBlanks()
    {
        std::size_t pos = FPos;
        const std::size_t size = FText.size();
        for (; pos < size; ++pos) {
            const char16_t c = FText[pos];
            if (c == u'\n' || (c == u'\r' && At(pos + 1) != u'\n'))
                ++FLine; // LF, CRLF or a lone CR ends a line
            else if (c != u' ' && c != u'\t' && c != u'\r')
                break;
        }
        FPos = pos;
    }

    // The end of the run of identifier characters from `pos`.
    std::size_t IdentEnd(std::size_t pos) const
    {
        const std::size_t size = FText.size();
        while (pos < size && IsIdentChar(FText[pos]))
            ++pos;
        return pos;
    }

    [[noreturn]] void Error(const String& message) const
    {
        throw EParserError(u"Line " + IntToStr(FLine) + u": " + message);
    }

    String Describe() const
    {
        if (AtEnd())
            return u"end of file";
        if (IsIdentStart(Cur())) {
            std::size_t end = FPos;
            while (IsIdentChar(At(end)))
                ++end;
            const std::size_t length = std::min(end - FPos, MessageExcerptLength + 1);
            return u"'" + MessageExcerpt(FText.substr(FPos, length)) + u"'";
        }
        if (Cur() > u' ' && Cur() < 0x7F)
            return u"'" + String(1, Cur()) + u"'";
        return u"character #" + IntToStr(Cur());
    }

    // Counts what the tree holds, and refuses the file once that passes its budget.
    void Charge(std::size_t bytes)
    {
        if (!FBudget.Take(bytes))
            Error(FBudget.Exceeded());
    }
    // Checks that `bytes` more would still fit, before they are allocated.
    void Require(std::size_t bytes) const
    {
        if (bytes > FBudget.Limit() - FBudget.Used())
            Error(FBudget.Exceeded());
    }
    template <class T> void Append(std::vector<T>& items, T item)
    {
        if (!FBudget.Reserve(items))
            Error(FBudget.Exceeded());
        items.push_back(std::move(item));
    }

    [[noreturn]] void Expected(const String& what) const
    {
        Error(u"expected " + what + u", found " + Describe());
    }
    // What is expected as a literal, made into a message only when it is missing.
    [[noreturn]] void Expected(const char16_t* what) const { Expected(String(what)); }

    void Enter(int depth) const
    {
        if (depth >= FormMaxDepth)
            Error(u"nesting deeper than " + IntToStr(FormMaxDepth) + u" levels");
    }

    bool Accept(char16_t c)
    {
        SkipBlanks();
        if (Cur() != c)
            return false;
        ++FPos;
        return true;
    }

    void Expect(char16_t c, const char16_t* what)
    {
        if (!Accept(c))
            Expected(what);
    }

    // Letters, digits and underscores; with `dotted`, also names joined by dots ("Font.Style").
    String Identifier(bool dotted, const char16_t* what)
    {
        SkipBlanks();
        if (!IsIdentStart(Cur()))
            Expected(what);
        const std::size_t start = FPos;
        for (;;) {
            FPos = IdentEnd(FPos);
            if (!dotted || Cur() != u'.' || !IsIdentStart(At(FPos + 1)))
                break;
            ++FPos;
        }
        Require((FPos - start + 1) * sizeof(char16_t));
        String name = FText.substr(start, FPos - start);
        Charge(StringBlockBytes(name));
        return name;
    }

    // The next plain word, told apart without consuming or copying it.
    TWord PeekWord()
    {
        SkipBlanks();
        if (!IsIdentStart(Cur()))
            return TWord::None;
        static const struct
        {
            const char16_t* Text;
            TWord Word;
        } keywords[] = {{u"object", TWord::Object},
                        {u"inherited", TWord::Inherited},
                        {u"inline", TWord::Inline},
                        {u"end", TWord::End},
                        {u"item", TWord::Item}};
        const char16_t first = LowerAscii(Cur());
        if (first != u'o' && first != u'i' && first != u'e')
            return TWord::Other;
        for (const auto& k : keywords) {
            std::size_t i = 0;
            while (k.Text[i] && LowerAscii(At(FPos + i)) == k.Text[i])
                ++i;
            if (!k.Text[i] && !IsIdentChar(At(FPos + i)))
                return k.Word;
        }
        return TWord::Other;
    }

    TFormObject Object(int depth)
    {
        Enter(depth);
        TFormObject obj;
        const TWord keyword = PeekWord();
        obj.Header.Start = FPos;
        if (!IsObjectKeyword(keyword))
            Expected(u"'object', 'inherited' or 'inline'");
        Identifier(false, u"'object'");
        if (keyword == TWord::Inherited)
            obj.Flags = ffInherited;
        else if (keyword == TWord::Inline)
            obj.Flags = ffInline;
        // The header ends after its last part; Accept skips the blanks that follow each part.
        const String first = Identifier(true, u"an object name or a class name");
        obj.Header.End = FPos;
        if (Accept(u':')) {
            obj.Name = first;
            obj.ClassName = Identifier(true, u"a class name");
            obj.Header.End = FPos;
        } else {
            obj.ClassName = first;
        }
        if (Accept(u'[')) {
            obj.Flags |= ffChildPos;
            obj.ChildPos = BracketedInteger(u"a child position");
            obj.Header.End = FPos;
        }
        // A form of many components holds many short lists: each is gathered in one list that is
        // used again, counted as the object's own list would grow, and the object's made once at
        // its size.
        FProperties.clear();
        std::size_t countedCapacity = 0;
        for (TWord word = PeekWord(); word != TWord::End && !IsObjectKeyword(word); word = PeekWord()) {
            if (word == TWord::None)
                Expected(u"a property name, 'object' or 'end'");
            TFormProperty prop = Property(depth);
            if (!FBudget.ReserveCounted(FProperties.size(), countedCapacity, sizeof(TFormProperty)))
                Error(FBudget.Exceeded());
            FProperties.push_back(std::move(prop));
        }
        obj.Properties.assign(std::make_move_iterator(FProperties.begin()),
                              std::make_move_iterator(FProperties.end()));
        FProperties.clear();
        if (FSink)
            FSink->BeginObject(obj, depth);
        // Children handed to the sink are counted as the list that would hold them, so that a file
        // is refused for the same budget whether its tree is kept or not.
        std::size_t streamedChildren = 0;
        std::size_t streamedCapacity = 0;
        for (TWord word = PeekWord(); word != TWord::End; word = PeekWord()) {
            if (!IsObjectKeyword(word))
                Expected(u"'object' or 'end'");
            if (!FSink) {
                Append(obj.Children, Object(depth + 1));
                continue;
            }
            Object(depth + 1);
            if (!FBudget.ReserveCounted(streamedChildren, streamedCapacity, sizeof(TFormObject)))
                Error(FBudget.Exceeded());
            ++streamedChildren;
        }
        Identifier(false, u"'end'");
        obj.Whole = {obj.Header.Start, FPos};
        if (FSink)
            FSink->EndObject(depth);
        return obj;
    }

    // "n]" after an opening bracket: a 32-bit integer.
    int BracketedInteger(const char16_t* what)
    {
        SkipBlanks();
        if (!IsDigit(Cur()) && Cur() != u'-' && Cur() != u'$')
            Expected(what);
        const TFormValue v = Number();
        if (!v.IsInteger() || v.Int() < INT32_MIN || v.Int() > INT32_MAX)
            Error(String(what) + u" must be a 32-bit integer");
        Expect(u']', u"']'");
        return static_cast<int>(v.Int());
    }

    TFormProperty Property(int depth)
    {
        TFormProperty prop;
        prop.Name = Identifier(true, u"a property name");
        prop.Span.Start = FPos - prop.Name.size();
        if (!Accept(u'='))
            Expected(u"'=' after " + MessageExcerpt(prop.Name));
        prop.Value = Value(depth);
        prop.Span.End = FPos;
        return prop;
    }

    TFormValue Value(int depth)
    {
        TFormValue v = UncountedValue(depth);
        Charge(v.OwnBlockBytes());
        return v;
    }

    TFormValue UncountedValue(int depth)
    {
        SkipBlanks();
        const char16_t c = Cur();
        if (c == u'\'' || c == u'#')
            return TFormValue::Str(StringValue());
        if (c == u'-' || c == u'$' || IsDigit(c))
            return Number();
        if (c == u'[')
            return Set();
        if (c == u'(')
            return List(depth);
        if (c == u'{')
            return Binary();
        if (c == u'<')
            return Collection(depth);
        if (IsIdentStart(c)) {
            const String name = Identifier(true, u"a value");
            if (SameAsciiWord(name, u"true") || SameAsciiWord(name, u"false"))
                return TFormValue::Boolean(SameAsciiWord(name, u"true"));
            if (SameAsciiWord(name, u"nil"))
                return TFormValue::Nil();
            return TFormValue::Ident(name);
        }
        Expected(u"a value");
    }

    // After a number, only a delimiter may follow ("12px" or "1.2.3" are errors).
    void EndOfNumber(std::size_t start)
    {
        const char16_t c = Cur();
        if (IsIdentChar(c) || c == u'.' || c == u'$' || c == u'\'' || c == u'#')
            Error(u"malformed number '" +
                  MessageExcerpt(FText.substr(start, std::min(FPos - start + 1, MessageExcerptLength + 1))) +
                  u"'");
    }

    TFormValue Number()
    {
        const std::size_t start = FPos;
        const bool negative = Cur() == u'-';
        if (negative)
            ++FPos;
        const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::uint64_t{INT64_MAX};
        std::uint64_t magnitude = 0;
        if (Cur() == u'$') {
            ++FPos;
            if (HexDigit(Cur()) < 0)
                Expected(u"hexadecimal digits");
            for (; HexDigit(Cur()) >= 0; ++FPos)
                if (!AddDigit(magnitude, 16, static_cast<unsigned>(HexDigit(Cur())), limit))
                    Error(u"integer out of range");
            EndOfNumber(start);
            return TFormValue::Integer(negative ? static_cast<std::int64_t>(0 - magnitude)
                                                : static_cast<std::int64_t>(magnitude));
        }
        if (!IsDigit(Cur()))
            Expected(u"a digit");
        bool overflow = false;
        for (; IsDigit(Cur()); ++FPos)
            overflow = overflow || !AddDigit(magnitude, 10, Cur() - u'0', limit);
        bool isFloat = false;
        bool hasExponent = false;
        if (Cur() == u'.' && IsDigit(At(FPos + 1))) {
            isFloat = true;
            for (++FPos; IsDigit(Cur()); ++FPos) {
            }
        }
        if (Cur() == u'e' || Cur() == u'E') {
            isFloat = hasExponent = true;
            ++FPos;
            if (Cur() == u'+' || Cur() == u'-')
                ++FPos;
            if (!IsDigit(Cur()))
                Expected(u"exponent digits");
            while (IsDigit(Cur()))
                ++FPos;
        }
        const std::size_t end = FPos;
        char16_t suffix = 0;
        const char16_t s = static_cast<char16_t>(Cur() | 0x20);
        if ((s == u's' || s == u'c' || s == u'd' || s == u'f') && !IsIdentChar(At(FPos + 1))) {
            suffix = s;
            ++FPos;
        }
        EndOfNumber(start);
        Require((end - start) * 3);
        const std::string literal = UTF8Encode(FText.substr(start, end - start));
        if (suffix == u'c') {
            if (hasExponent)
                Error(u"a currency value has no exponent");
            return TFormValue::Currency(Currency(literal));
        }
        if (!isFloat && suffix == 0) {
            if (overflow)
                Error(u"integer out of range");
            return TFormValue::Integer(negative ? static_cast<std::int64_t>(0 - magnitude)
                                                : static_cast<std::int64_t>(magnitude));
        }
        if (suffix == u's')
            return TFormValue::Single(ParseFloat<float>(literal));
        if (suffix == 0) {
            TExtended80 value{};
            if (!DecimalToExtended80(literal, value))
                Error(u"number out of range: " + MessageExcerpt(UTF8Decode(literal)));
            return TFormValue::Extended(value);
        }
        const double d = ParseFloat<double>(literal);
        return suffix == u'd' ? TFormValue::Date(d) : TFormValue::Double(d);
    }

    template <class F> F ParseFloat(const std::string& literal) const
    {
        F value = 0;
        const auto res = std::from_chars(literal.data(), literal.data() + literal.size(), value);
        if (res.ec != std::errc() || res.ptr != literal.data() + literal.size())
            Error(u"number out of range: " + MessageExcerpt(UTF8Decode(literal)));
        return value;
    }

    // "-12.3456" to -123456, exactly: currency has four decimals.
    std::int64_t Currency(const std::string& literal) const
    {
        const bool negative = !literal.empty() && literal[0] == '-';
        const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::uint64_t{INT64_MAX};
        std::uint64_t scaled = 0;
        int decimals = -1;
        for (char c : literal) {
            if (c == '-')
                continue;
            if (c == '.') {
                decimals = 0;
                continue;
            }
            if (decimals >= 0 && ++decimals > 4)
                Error(u"a currency value has at most four decimals");
            if (!AddDigit(scaled, 10, static_cast<unsigned>(c - '0'), limit))
                Error(u"currency value out of range");
        }
        for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
            if (!AddDigit(scaled, 10, 0, limit))
                Error(u"currency value out of range");
        return negative ? static_cast<std::int64_t>(0 - scaled) : static_cast<std::int64_t>(scaled);
    }

    // Quoted parts and #n character codes, adjacent or joined by '+' (also across lines); the text
    // grows only while it fits the budget.
    String StringValue()
    {
        String out;
        for (;;) {
            if (Cur() == u'\'') {
                for (++FPos;;) {
                    // The characters up to the next quote at once; a doubled quote is one.
                    const std::size_t run = FPos;
                    while (!AtEnd() && Cur() != u'\'' && Cur() != u'\n' && Cur() != u'\r')
                        ++FPos;
                    AddRun(out, run, FPos);
                    if (AtEnd() || Cur() != u'\'')
                        Error(u"unterminated string");
                    if (At(FPos + 1) != u'\'')
                        break;
                    Add(out, u'\'');
                    FPos += 2;
                }
                ++FPos;
            } else {
                ++FPos; // '#'
                std::uint64_t code = 0;
                const bool hex = Cur() == u'$';
                if (hex)
                    ++FPos;
                const unsigned base = hex ? 16 : 10;
                auto digit = [&](char16_t c) { return hex ? HexDigit(c) : IsDigit(c) ? c - u'0' : -1; };
                if (digit(Cur()) < 0)
                    Expected(u"a character code after '#'");
                for (; digit(Cur()) >= 0; ++FPos)
                    if (!AddDigit(code, base, static_cast<unsigned>(digit(Cur())), 0xFFFF))
                        Error(u"character code out of range");
                Add(out, static_cast<char16_t>(code));
            }
            if (Cur() == u'\'' || Cur() == u'#')
                continue;
            const std::size_t pos = FPos;
            const int line = FLine;
            if (Accept(u'+')) {
                SkipBlanks();
                if (Cur() != u'\'' && Cur() != u'#')
                    Expected(u"a string after '+'");
                continue;
            }
            FPos = pos;
            FLine = line;
            return out;
        }
    }

    // A character more for a string being read, checking the budget before the string grows.
    void Add(String& out, char16_t c) const
    {
        if (out.size() == out.capacity())
            Require((out.capacity() * 2 + 1) * sizeof(char16_t));
        out += c;
    }
    // Characters [start, end) more, the string growing (and checked) as it would one at a time.
    void AddRun(String& out, std::size_t start, std::size_t end) const
    {
        std::size_t capacity = out.capacity();
        if (out.size() + (end - start) > capacity) {
            // Each doubling checked as it would be, the string grown once to the last of them.
            while (out.size() + (end - start) > capacity) {
                Require((capacity * 2 + 1) * sizeof(char16_t));
                capacity *= 2;
            }
            out.reserve(capacity);
        }
        FText.AppendTo(out, start, end);
    }

    TFormValue Set()
    {
        ++FPos; // '['
        std::vector<String> names;
        if (!Accept(u']')) {
            do
                Append(names, Identifier(false, u"a set element"));
            while (Accept(u','));
            Expect(u']', u"',' or ']'");
        }
        return TFormValue::Set(std::move(names));
    }

    // The items of a list or collection, one level deeper, after its opening character and up to
    // its closing one; `read` reads one item.
    template <class F> auto Items(int depth, char16_t close, F read) -> std::vector<decltype(read())>
    {
        Enter(depth + 1);
        ++FPos; // the opening character
        std::vector<decltype(read())> items;
        while (!Accept(close))
            Append(items, read());
        return items;
    }

    TFormValue List(int depth)
    {
        return TFormValue::ListOf(Items(depth, u')', [&] {
            if (AtEnd())
                Expected(u"')'");
            return Value(depth + 1);
        }));
    }

    TFormValue Binary()
    {
        ++FPos; // '{'
        TBytes data;
        while (!Accept(u'}')) {
            const int high = HexDigit(Cur());
            if (high < 0)
                Expected(u"hexadecimal digits or '}'");
            ++FPos;
            const int low = HexDigit(Cur());
            if (low < 0)
                Expected(u"a second hexadecimal digit");
            ++FPos;
            Append(data, static_cast<std::uint8_t>(high * 16 + low));
        }
        return TFormValue::Binary(std::move(data));
    }

    TFormValue Collection(int depth)
    {
        return TFormValue::Collection(Items(depth, u'>', [&] { return CollectionItem(depth + 1); }));
    }

    // "item", an optional order in brackets, the item's properties and "end".
    TFormCollectionItem CollectionItem(int depth)
    {
        if (PeekWord() != TWord::Item)
            Expected(u"'item' or '>'");
        Identifier(false, u"'item'");
        TFormCollectionItem item;
        if (Accept(u'[')) {
            item.HasOrder = true;
            item.Order = BracketedInteger(u"an item order");
        }
        for (TWord word = PeekWord(); word != TWord::End; word = PeekWord()) {
            if (word == TWord::None)
                Expected(u"a property name or 'end'");
            Append(item.Properties, Property(depth));
        }
        Identifier(false, u"'end'");
        return item;
    }

    const TChars& FText;
    std::size_t FPos = 0;
    int FLine = 1;
    TFormMemoryBudget FBudget;
    TFormObjectSink* FSink;
    std::vector<TFormProperty> FProperties; // the properties of the object being read
};

} // namespace

TFormObject ParseFormCharacters(const String& text, std::size_t fileSize)
{
    const TWideChars chars(text);
    return TTextFormParser<TWideChars>(chars, fileSize).Parse();
}

void StreamFormCharacters(const String& text, std::size_t fileSize, TFormObjectSink& sink)
{
    const TWideChars chars(text);
    TTextFormParser<TWideChars>(chars, fileSize, &sink).Parse();
}

void StreamAnsiForm(const char* bytes, std::size_t size, int codePage, TFormObjectSink& sink)
{
    const TAnsiChars chars(bytes, size, codePage);
    TTextFormParser<TAnsiChars>(chars, size, &sink).Parse();
}
