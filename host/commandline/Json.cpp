/*
 * Builds a JSON value step by step with Set and Push and turns it into compact text with Dump,
 * which calls itself for nested values and sends strings and keys through Quote. Set works on an
 * object and Push on an array; on another kind of value std::get throws std::bad_variant_access.
 */
#include "Json.hpp"

#include "SysUtils.hpp"

namespace {
void Quote(const String& s, String& out)
{
    out += u'"';
    for (char16_t c : s) {
        switch (c) {
        case '"':
            out += u"\\\"";
            break;
        case '\\':
            out += u"\\\\";
            break;
        case '\n':
            out += u"\\n";
            break;
        case '\r':
            out += u"\\r";
            break;
        case '\t':
            out += u"\\t";
            break;
        default:
            if (c < 0x20) {
                static const char16_t digits[] = u"0123456789abcdef";
                out += u"\\u00";
                out += digits[c >> 4];
                out += digits[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += u'"';
}
} // namespace

Json& Json::Set(const String& key, Json value)
{
    auto& obj = std::get<Object>(FValue);
    // Members stay in the order they were first set. A key already there gets the new value in its
    // old place, so Set adds no second member of that name.
    for (auto& kv : obj)
        if (kv.first == key) {
            kv.second = std::move(value);
            return *this;
        }
    obj.emplace_back(key, std::move(value));
    return *this;
}

Json& Json::Push(Json value)
{
    std::get<Array>(FValue).push_back(std::move(value));
    return *this;
}

String Json::Dump() const
{
    String out;
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The tests must be if constexpr, as a branch need not compile for the other types.
            // What is left for the last branch is an object.
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                out += u"null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? u"true" : u"false";
            } else if constexpr (std::is_same_v<T, long long>) {
                out += IntToStr(v);
            } else if constexpr (std::is_same_v<T, String>) {
                Quote(v, out);
            } else if constexpr (std::is_same_v<T, Array>) {
                out += u'[';
                for (std::size_t i = 0; i < v.size(); ++i)
                    out += (i ? u"," : u"") + v[i].Dump();
                out += u']';
            } else {
                out += u'{';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i)
                        out += u',';
                    Quote(v[i].first, out);
                    out += u':' + v[i].second.Dump();
                }
                out += u'}';
            }
        },
        FValue);
    return out;
}
