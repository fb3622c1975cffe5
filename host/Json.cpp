/*
 * Builds JSON values step by step and prints them as compact text without blanks or line breaks.
 * Set and Push fill an object or array and return it for chaining; Dump walks the value
 * recursively and passes strings and keys through Quote.
 */
#include "Json.hpp"

#include <cstdio>

namespace {
void Quote(const std::string& s, std::string& out)
{
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}
} // namespace

Json& Json::Set(const std::string& key, Json value)
{
    // Throws std::bad_variant_access unless the value is an object. A key already present keeps
    // its place and gets the new value.
    auto& obj = std::get<Object>(FValue);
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
    // Throws std::bad_variant_access unless the value is an array; null does not turn into one.
    std::get<Array>(FValue).push_back(std::move(value));
    return *this;
}

std::string Json::Dump() const
{
    std::string out;
    // The alternatives are matched by exact type, and the last branch is left for Object.
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, long long>) {
                out += std::to_string(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                Quote(v, out);
            } else if constexpr (std::is_same_v<T, Array>) {
                out += '[';
                for (std::size_t i = 0; i < v.size(); ++i)
                    out += (i ? "," : "") + v[i].Dump();
                out += ']';
            } else {
                out += '{';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i)
                        out += ',';
                    Quote(v[i].first, out);
                    out += ':' + v[i].second.Dump();
                }
                out += '}';
            }
        },
        FValue);
    return out;
}
