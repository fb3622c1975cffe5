// The text form writer: the IDE's layout, deterministic, and always parseable back to the same tree.
#include "FormTextWriter.hpp"
#include "Classes.hpp"
#include "FormTextNames.hpp"

#include <charconv>
#include <cmath>

namespace {

// Characters of a string per part, bytes of binary data on one line and on the property's line.
constexpr std::size_t StringPartWidth = 64;
constexpr std::size_t BytesPerLine = 32;
// Data of up to 24 bytes stays beside the property name. One byte more moves all of it to the
// lines below, so 40 bytes give a line of 32 and a line of 8, with only the brace left on the
// property's line.
constexpr std::size_t BytesOnPropertyLine = 24;

// `atStart` is true wherever a new name must begin: at the front and after each accepted dot.
// Returning its negation rejects the empty string and a trailing dot, so "A.B" passes when
// `dotted` is set and "A." does not.
bool IsIdentifier(const String& s, bool dotted)
{
    bool atStart = true;
    for (char16_t c : s) {
        if (dotted && c == u'.' && !atStart) {
            atStart = true;
        } else if (atStart ? IsIdentStart(c) : IsIdentChar(c)) {
            atStart = false;
        } else {
            return false;
        }
    }
    return !atStart;
}

// Widens char by char without decoding, which is right only for ASCII such as the number
// formatters below produce.
String Ascii(const std::string& s)
{
    return String(s.begin(), s.end());
}

class TTextFormWriter
{
public:
    // Only a reference to the layout is kept, so the layout must outlive the writer.
    explicit TTextFormWriter(const TFormTextLayout& layout) : FLayout(layout), FLineEnd(LineEnd(layout)) {}

    String Write(const TFormObject& form)
    {
        Object(form, 0);
        // The text is moved out of the member, so a writer serves for one call; the functions at
        // the end of the file make a new one each time.
        return std::move(FOut);
    }

    String WriteProperty(const TFormProperty& p, int level)
    {
        Property(p, level);
        FOut += FLineEnd;
        return std::move(FOut);
    }

private:
    [[noreturn]] static void Fail(const String& what)
    {
        throw EWriteError(u"Cannot write text form: " + what);
    }

    // Hands the name back unchanged or throws, so callers can append the result directly and no
    // malformed name reaches the output.
    static String Name(const String& s, bool dotted, const char16_t* what)
    {
        if (!IsIdentifier(s, dotted))
            Fail(String(what) + u" '" + s + u"' is not an identifier");
        return s;
    }

    void Indent(int level) { FOut.append(static_cast<std::size_t>(level) * 2, u' '); }

    void NewLine(int level)
    {
        FOut += FLineEnd;
        Indent(level);
    }

    void Object(const TFormObject& obj, int level)
    {
        Indent(level);
        FOut += (obj.Flags & ffInline) ? u"inline " : (obj.Flags & ffInherited) ? u"inherited " : u"object ";
        if (!obj.Name.empty())
            FOut += Name(obj.Name, false, u"object name") + u": ";
        FOut += Name(obj.ClassName, true, u"class name");
        if (obj.Flags & ffChildPos)
            FOut += u" [" + IntToStr(obj.ChildPos) + u"]";
        FOut += FLineEnd;
        // Property leaves its last line open, so the line end is added here. Nested objects end
        // their own lines with "end".
        for (const auto& p : obj.Properties) {
            Property(p, level + 1);
            FOut += FLineEnd;
        }
        for (const auto& child : obj.Children)
            Object(child, level + 1);
        Indent(level);
        FOut += u"end" + FLineEnd;
    }

    // "Name = value"; a string of more than one part starts on the next line, after "= ".
    void Property(const TFormProperty& p, int level)
    {
        Indent(level);
        FOut += Name(p.Name, true, u"property name") + u" = ";
        // Several parts have to be detected before Value runs, because the line break belongs
        // between "= " and the first part. A text of 65 characters takes this path, one of 64
        // stays on the property's line.
        if (p.Value.IsString()) {
            const auto parts = StringParts(p.Value.Text());
            if (parts.size() > 1) {
                NewLine(level + 1);
                Parts(parts, level + 1);
                return;
            }
        }
        Value(p.Value, level);
    }

    // What may stand inside quotes does; apostrophes, control characters and what the encoding
    // cannot hold are #n. Each part holds StringPartWidth characters of the text.
    std::vector<String> StringParts(const String& text) const
    {
        // Starting with one part means that an empty text still yields an entry, which becomes ''
        // at the end.
        std::vector<String> parts(1);
        bool quoted = false;
        std::size_t inPart = 0;
        for (char16_t c : text) {
            // Tested before a character is added, so a text of exactly 64 characters does not
            // leave an empty second part. The count is of source characters; escapes make the
            // written part longer.
            if (inPart == StringPartWidth) {
                // Each part must be a complete literal, so an open quote is closed before the
                // break and the next part starts unquoted.
                if (quoted)
                    parts.back() += u'\'';
                parts.emplace_back();
                quoted = false;
                inPart = 0;
            }
            ++inPart;
            String& part = parts.back();
            // Quotes open and close only where the kind of character changes: It's becomes
            // 'It'#39's'.
            if (c != u'\'' && CanStoreLiterally(FLayout, c)) {
                if (!quoted)
                    part += u'\'';
                quoted = true;
                part += c;
            } else {
                if (quoted)
                    part += u'\'';
                quoted = false;
                part += u'#' + IntToStr(static_cast<int>(c));
            }
        }
        if (quoted)
            parts.back() += u'\'';
        if (parts.back().empty())
            parts.back() = u"''";
        return parts;
    }

    void Parts(const std::vector<String>& parts, int level)
    {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                FOut += u" +";
                NewLine(level);
            }
            FOut += parts[i];
        }
    }

    static String Float(double d, TValueType type)
    {
        // Tested first because to_chars would write an infinity or NaN as a word instead of
        // digits.
        if (!std::isfinite(d))
            Fail(u"a " + ValueTypeName(type) + u" value is not finite");
        char buf[64];
        // Without a precision, to_chars gives the shortest text that reads back to the same value.
        // The cast to float matters: a single 0.1 gives "0.1", while its double value would give a
        // long tail of digits.
        const auto res = type == TValueType::vaSingle
                             ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                             : std::to_chars(buf, buf + sizeof buf, d);
        std::string s(buf, res.ptr);
        // A float needs a point or an exponent so that it does not read back as an integer.
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        return Ascii(s);
    }

    static String Extended(const TExtended80& value)
    {
        // Extended80ToDecimal does not test for the top exponent and would expand an infinity or
        // NaN as if it were an ordinary number.
        if (!IsFiniteExtended80(value))
            Fail(u"a vaExtended value is not finite");
        return Ascii(Extended80ToDecimal(value));
    }

    static String Currency(std::int64_t scaled)
    {
        const bool negative = scaled < 0;
        // Negated as unsigned because the smallest 64-bit value has no positive counterpart in the
        // signed type.
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : scaled;
        std::string s = (negative ? "-" : "") + std::to_string(magnitude / 10000);
        // Adding 10000 and cutting off the leading 1 keeps the zeros in front: 10500 leaves 500,
        // then "10500", then "0500", and the result is 1.05c. With no decimals left the point goes
        // too, so 20000 is 2c.
        std::string decimals = std::to_string(magnitude % 10000 + 10000).substr(1);
        while (!decimals.empty() && decimals.back() == '0')
            decimals.pop_back();
        if (!decimals.empty())
            s += '.' + decimals;
        return Ascii(s + 'c');
    }

    void Hex(const TBytes& data, int level)
    {
        static const char16_t digits[] = u"0123456789ABCDEF";
        const bool oneLine = data.size() <= BytesOnPropertyLine;
        FOut += u'{';
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Also true for the first byte, so long data starts on a fresh line. Empty data gives
            // {}.
            if (!oneLine && i % BytesPerLine == 0)
                NewLine(level + 1);
            FOut += digits[data[i] >> 4];
            FOut += digits[data[i] & 0x0F];
        }
        FOut += u'}';
    }

    // A list item on a line of its own; a string of several parts gets an empty line of the item's
    // indentation first and its parts one level deeper.
    void ListItem(const TFormValue& item, int level)
    {
        NewLine(level);
        if (item.IsString()) {
            const auto parts = StringParts(item.Text());
            if (parts.size() > 1) {
                NewLine(level + 1);
                Parts(parts, level + 1);
                return;
            }
        }
        Value(item, level);
    }

    // A value starting on the current line, whose own lines are indented below `level`.
    void Value(const TFormValue& v, int level)
    {
        switch (v.Type()) {
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        case TValueType::vaInt64:
            FOut += IntToStr(v.Int());
            break;
        case TValueType::vaExtended:
            FOut += Extended(v.Ext());
            break;
        case TValueType::vaSingle:
            // The suffix letter keeps the float types apart; vaExtended is written without one.
            FOut += Float(v.Float(), v.Type()) + u's';
            break;
        case TValueType::vaDate:
            FOut += Float(v.Float(), v.Type()) + u'd';
            break;
        case TValueType::vaDouble:
            FOut += Float(v.Float(), v.Type()) + u'f';
            break;
        case TValueType::vaCurrency:
            FOut += Currency(v.Int());
            break;
        case TValueType::vaString:
        case TValueType::vaLString:
        case TValueType::vaWString:
        case TValueType::vaUTF8String:
            // Property and ListItem, the callers of Value, handle strings of several parts
            // themselves, so a single part arrives here and no line break is written.
            Parts(StringParts(v.Text()), level + 1);
            break;
        case TValueType::vaIdent:
            FOut += Name(v.Text(), true, u"identifier");
            break;
        case TValueType::vaFalse:
            FOut += u"False";
            break;
        case TValueType::vaTrue:
            FOut += u"True";
            break;
        case TValueType::vaNil:
            FOut += u"nil";
            break;
        case TValueType::vaSet:
            FOut += u'[';
            for (std::size_t i = 0; i < v.Names().size(); ++i)
                FOut += (i ? u", " : u"") + Name(v.Names()[i], false, u"set element");
            FOut += u']';
            break;
        case TValueType::vaList:
            FOut += u'(';
            for (const auto& item : v.List())
                ListItem(item, level + 1);
            // The bracket follows the last item on its line, and an empty list is ().
            FOut += u')';
            break;
        case TValueType::vaBinary:
            Hex(v.Data(), level);
            break;
        case TValueType::vaCollection:
            FOut += u'<';
            for (const auto& item : v.Items()) {
                NewLine(level + 1);
                FOut += u"item";
                if (item.HasOrder)
                    FOut += u" [" + IntToStr(item.Order) + u"]";
                for (const auto& p : item.Properties) {
                    // The line end comes before each property, since Property does not end its
                    // line; the last one is ended by the NewLine in front of "end".
                    FOut += FLineEnd;
                    Property(p, level + 2);
                }
                NewLine(level + 1);
                FOut += u"end";
            }
            FOut += u'>';
            break;
        default:
            // Throwing abandons the text gathered so far, so a caller never receives half a form.
            Fail(ValueTypeName(v.Type()) + u" has no text form");
        }
    }

    const TFormTextLayout& FLayout;
    const String FLineEnd;
    String FOut;
};

} // namespace

String PropertyText(const TFormProperty& property, int level, const TFormTextLayout& layout)
{
    return TTextFormWriter(layout).WriteProperty(property, level);
}

std::string WriteTextForm(const TFormObject& form, const TFormTextLayout& layout)
{
    // Encoding comes last and must use the same layout as the writer, which has already turned
    // string characters that this encoding cannot hold into #n.
    return EncodeFormText(TTextFormWriter(layout).Write(form), layout);
}

std::string FormToText(const TFormObject& form)
{
    return WriteTextForm(form);
}
