// The binary form writer's encoder: WriteBinaryForm encodes a whole tree with it, the text form
// converter one object at a time as the parser reads them.
#pragma once

#include "FormValues.hpp"

class TBinaryFormEncoder
{
public:
    TBinaryFormEncoder(); // the stream's signature first

    // An object and its children.
    void Object(const TFormObject& obj, int depth);
    // An object's header and properties (its children are not looked at); its children follow,
    // then EndObject.
    void BeginObject(const TFormObject& obj, int depth);
    void EndObject();

    // The bytes so far; the caller may take them away between objects.
    TBytes& Bytes() { return FOut; }

private:
    [[noreturn]] static void Fail(const String& what);
    static void Enter(int depth);
    void Byte(std::uint8_t b) { FOut.push_back(b); }
    void Type(TValueType t) { Byte(static_cast<std::uint8_t>(t)); }
    void LittleEndian(std::uint64_t v, std::size_t count);
    void Length32(std::size_t count, const String& what);
    void Latin1(const String& text, const String& what);
    void ShortString(const String& text, const String& what);
    void SmallInteger(std::int64_t v);
    void Properties(const std::vector<TFormProperty>& props, int depth);
    void CheckRange(const TFormValue& v, std::int64_t min, std::int64_t max, const String& where);
    void Float64(double d);
    void Value(const TFormValue& v, int depth, const String& where);

    TBytes FOut;
};
