// A small JSON value for the host's machine-readable output. Its text is the platform's string;
// the caller encodes the dumped text where it prints it.
#pragma once

#include "System.hpp"

#include <variant>
#include <vector>

class Json
{
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<String, Json>>; // keeps insertion order

    Json() : FValue(nullptr) {}
    Json(std::nullptr_t) : FValue(nullptr) {}
    Json(bool b) : FValue(b) {}
    Json(int i) : FValue(static_cast<long long>(i)) {}
    Json(long long i) : FValue(i) {}
    Json(unsigned long long i) : FValue(static_cast<long long>(i)) {}
    Json(unsigned i) : FValue(static_cast<long long>(i)) {}
    Json(const char16_t* s) : FValue(String(s)) {}
    Json(String s) : FValue(std::move(s)) {}
    Json(Array a) : FValue(std::move(a)) {}
    Json(Object o) : FValue(std::move(o)) {}

    static Json MakeObject() { return Json(Object{}); }
    static Json MakeArray() { return Json(Array{}); }
    Json& Set(const String& key, Json value);
    Json& Push(Json value);
    String Dump() const;

private:
    std::variant<std::nullptr_t, bool, long long, String, Array, Object> FValue;
};
