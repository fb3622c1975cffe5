// A small JSON value for the host's machine-readable output.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Holds one of six kinds of value and converts implicitly from C++ types, so nested braces can
// build a document. A default value is null; Set needs MakeObject and Push needs MakeArray first.
class Json
{
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>; // keeps insertion order

    Json() : FValue(nullptr) {}
    Json(std::nullptr_t) : FValue(nullptr) {}
    Json(bool b) : FValue(b) {}
    Json(int i) : FValue(static_cast<long long>(i)) {}
    Json(long long i) : FValue(i) {}
    Json(unsigned long long i) : FValue(static_cast<long long>(i)) {}
    Json(unsigned i) : FValue(static_cast<long long>(i)) {}
    // Without this overload a string literal would convert to bool rather than std::string. The
    // pointer must not be null.
    Json(const char* s) : FValue(std::string(s)) {}
    Json(std::string s) : FValue(std::move(s)) {}
    Json(Array a) : FValue(std::move(a)) {}
    Json(Object o) : FValue(std::move(o)) {}

    static Json MakeObject() { return Json(Object{}); }
    static Json MakeArray() { return Json(Array{}); }
    Json& Set(const std::string& key, Json value);
    Json& Push(Json value);
    std::string Dump() const;

private:
    std::variant<std::nullptr_t, bool, long long, std::string, Array, Object> FValue;
};
