// The text form writer: the field's layout, deterministic, and always parseable back to the same tree.
#include "FormText.hpp"

#include "Classes.hpp"

#include <charconv>
#include <cmath>

namespace {

// Line widths: hex digits of binary data per line, characters of a string per part.
constexpr std::size_t HexDigitsPerLine = 64;
// Counts characters of the text, not of the output, so a part full of #n codes is much longer on
// the line.
constexpr std::size_t StringPartWidth = 64;

bool IsIdentStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
bool IsIdentChar(char16_t c)
{
    return IsIdentStart(c) || (c >= u'0' && c <= u'9');
}

// With `dotted`, each dot must follow a complete name and start another: "A.B" passes, while
// "A..B", ".A" and "A." fail. The final test rejects both a trailing dot and the empty string.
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

std::string Ascii8(const String& s)
{
    return UTF8Encode(s);
}

std::string Decimal(std::int64_t v)
{
    return Ascii8(IntToStr(v));
}

// Output is appended to FOut by recursive calls. Property and Value leave the line open so that
// the caller can add a closing bracket or a line break; Object ends its own lines.
class TTextFormWriter
{
public:
    std::string Write(const TFormObject& form)
    {
        Object(form, 0);
        // Moving the text out leaves FOut unspecified, so a writer is used for one form.
        return std::move(FOut);
    }

private:
    [[noreturn]] static void Fail(const String& what)
    {
        throw EWriteError(u"Cannot write text form: " + what);
    }

    // Names are written without quotes, so one that is not an identifier has to fail. The binary
    // reader accepts 8-bit names, so a form can load from binary and still be refused here.
    static std::string Name(const String& s, bool dotted, const char16_t* what)
    {
        if (!IsIdentifier(s, dotted))
            Fail(String(what) + u" '" + s + u"' is not an identifier");
        return Ascii8(s);
    }

    void Indent(int level) { FOut.append(static_cast<std::size_t>(level) * 2, ' '); }

    void NewLine(int level)
    {
        FOut += '\n';
        Indent(level);
    }

    void Object(const TFormObject& obj, int level)
    {
        Indent(level);
        // Inline wins when both flags are set.
        FOut += (obj.Flags & ffInline) ? "inline " : (obj.Flags & ffInherited) ? "inherited " : "object ";
        if (!obj.Name.empty())
            FOut += Name(obj.Name, false, u"object name") + ": ";
        FOut += Name(obj.ClassName, true, u"class name");
        if (obj.Flags & ffChildPos)
            FOut += " [" + Decimal(obj.ChildPos) + "]";
        FOut += '\n';
        for (const auto& p : obj.Properties) {
            Property(p, level + 1);
            FOut += '\n';
        }
        for (const auto& child : obj.Children)
            Object(child, level + 1);
        Indent(level);
        FOut += "end\n";
    }

    void Property(const TFormProperty& p, int level)
    {
        Indent(level);
        FOut += Name(p.Name, true, u"property name") + " =";
        if (p.Value.IsString()) {
            const auto parts = StringParts(p.Value.Text);
            // A text of up to 64 characters stays behind the equals sign. With 65 there are two
            // parts, and all of them go on lines of their own below the name. The early return
            // also avoids a trailing space after the sign.
            if (parts.size() > 1) {
                NewLine(level + 1);
                Parts(parts, level + 1);
                return;
            }
        }
        FOut += ' ';
        Value(p.Value, level);
    }

    // Printable ASCII goes inside quotes (a quote doubled), everything else as #n; each part holds
    // StringPartWidth characters of the text.
    static std::vector<std::string> StringParts(const String& text)
    {
        std::vector<std::string> parts(1);
        bool quoted = false;
        std::size_t inPart = 0;
        for (char16_t c : text) {
            // The test runs before a character is added, so exactly 64 characters do not open an
            // empty second part. An open quote is closed first, since each part must be a complete
            // literal.
            if (inPart == StringPartWidth) {
                if (quoted)
                    parts.back() += '\'';
                parts.emplace_back();
                quoted = false;
                inPart = 0;
            }
            ++inPart;
            std::string& part = parts.back();
            // Quotes open and close only where the kind of character changes: a, line feed, b
            // becomes 'a'#10'b'. Codes are per 16-bit unit, so a surrogate pair gives two of them.
            if (c >= 0x20 && c < 0x7F) {
                if (!quoted)
                    part += '\'';
                quoted = true;
                part += static_cast<char>(c);
                if (c == u'\'')
                    part += '\'';
            } else {
                if (quoted)
                    part += '\'';
                quoted = false;
                part += '#' + Decimal(c);
            }
        }
        if (quoted)
            parts.back() += '\'';
        // Only an empty text gets here with nothing written, because each later part is created
        // for a character that follows.
        if (parts.back().empty())
            parts.back() = "''";
        return parts;
    }

    void Parts(const std::vector<std::string>& parts, int level)
    {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                FOut += " +";
                NewLine(level);
            }
            FOut += parts[i];
        }
    }

    static std::string Float(double d, TValueType type)
    {
        if (!std::isfinite(d))
            Fail(u"a " + ValueTypeName(type) + u" value is not finite");
        char buf[64];
        // to_chars gives the shortest digits that read back to the same value. A vaSingle must be
        // narrowed first: 0.1 stored as a float would otherwise print as 0.10000000149011612.
        const auto res = type == TValueType::vaSingle
                             ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                             : std::to_chars(buf, buf + sizeof buf, d);
        std::string s(buf, res.ptr);
        // A float needs a point or an exponent so that it does not read back as an integer.
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        return s;
    }

    static std::string Currency(std::int64_t scaled)
    {
        const bool negative = scaled < 0;
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, which has no
        // positive counterpart.
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : scaled;
        std::string s = (negative ? "-" : "") + std::to_string(magnitude / 10000);
        // Adding 10000 and cutting the leading 1 keeps the zeros in front: 5 becomes 10005, then
        // "0005", giving 0.0005c. For -12500 the whole part is 1 and the decimals "2500" lose
        // their zeros, giving -1.25c. The sign is written separately because -5000 has a whole
        // part of 0.
        std::string decimals = std::to_string(magnitude % 10000 + 10000).substr(1);
        while (!decimals.empty() && decimals.back() == '0')
            decimals.pop_back();
        if (!decimals.empty())
            s += '.' + decimals;
        return s + 'c';
    }

    void Hex(const TBytes& data, int level)
    {
        static const char digits[] = "0123456789ABCDEF";
        FOut += '{';
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Two digits per byte make 32 bytes a line. The break comes before bytes 0, 32, 64 and
            // so on, so empty data is written as {} and the brace closes the last line.
            if (i % (HexDigitsPerLine / 2) == 0)
                NewLine(level + 1);
            FOut += digits[data[i] >> 4];
            FOut += digits[data[i] & 0x0F];
        }
        FOut += '}';
    }

    // A value starting on the current line, whose own lines are indented below `level`.
    void Value(const TFormValue& v, int level)
    {
        switch (v.Type) {
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        case TValueType::vaInt64:
            FOut += Decimal(v.Int);
            break;
        case TValueType::vaExtended:
            FOut += Float(v.Float, v.Type);
            break;
        // The suffix letter keeps the type: s for vaSingle, d for vaDate, f for vaDouble, and
        // Currency adds its own c.
        case TValueType::vaSingle:
            FOut += Float(v.Float, v.Type) + 's';
            break;
        case TValueType::vaDate:
            FOut += Float(v.Float, v.Type) + 'd';
            break;
        case TValueType::vaDouble:
            FOut += Float(v.Float, v.Type) + 'f';
            break;
        case TValueType::vaCurrency:
            FOut += Currency(v.Int);
            break;
        case TValueType::vaString:
        case TValueType::vaLString:
        case TValueType::vaWString:
        case TValueType::vaUTF8String:
            // Inside a list the first part stays where the item starts, and only the following
            // parts are indented further.
            Parts(StringParts(v.Text), level + 1);
            break;
        case TValueType::vaIdent:
            FOut += Name(v.Text, true, u"identifier");
            break;
        case TValueType::vaFalse:
            FOut += "False";
            break;
        case TValueType::vaTrue:
            FOut += "True";
            break;
        case TValueType::vaNil:
            FOut += "nil";
            break;
        case TValueType::vaSet:
            FOut += '[';
            // Unlike the identifier value above, an element may not contain dots.
            for (std::size_t i = 0; i < v.Names.size(); ++i)
                FOut += (i ? ", " : "") + Name(v.Names[i], false, u"set element");
            FOut += ']';
            break;
        case TValueType::vaList:
            FOut += '(';
            // Each item starts on a new line and the bracket follows the last one directly, so an
            // empty list is ().
            for (const auto& item : v.List) {
                NewLine(level + 1);
                Value(item, level + 1);
            }
            FOut += ')';
            break;
        case TValueType::vaBinary:
            Hex(v.Data, level);
            break;
        case TValueType::vaCollection:
            FOut += '<';
            for (const auto& item : v.Items) {
                NewLine(level + 1);
                FOut += "item";
                if (item.HasOrder)
                    FOut += " [" + Decimal(item.Order) + "]";
                for (const auto& p : item.Properties) {
                    // The line break goes before each property here because Property does not end
                    // its line, and the break before "end" then closes the last one.
                    FOut += '\n';
                    Property(p, level + 2);
                }
                NewLine(level + 1);
                FOut += "end";
            }
            FOut += '>';
            break;
        // Types without a case stop the writing instead of producing text that could not be read
        // back.
        default:
            Fail(ValueTypeName(v.Type) + u" has no text form");
        }
    }

    std::string FOut;
};

} // namespace

std::string FormToText(const TFormObject& form)
{
    return TTextFormWriter().Write(form);
}
