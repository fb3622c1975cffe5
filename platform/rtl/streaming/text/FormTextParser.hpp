// The text form parser over characters, for the file reader and the converter.
#pragma once

#include "FormValues.hpp"

// Takes a tree an object at a time, as the parser reads it: an object's header and properties
// (without its children), then each of its children in the same way, then the object's end.
class TFormObjectSink
{
public:
    virtual void BeginObject(const TFormObject& object, int depth) = 0;
    virtual void EndObject(int depth) = 0;

protected:
    ~TFormObjectSink() = default;
};

// Parses one object tree, holding it within the budget of a file of `fileSize` bytes; errors
// raise EParserError naming the line and what was expected.
TFormObject ParseFormCharacters(const String& text, std::size_t fileSize);
// The same, handing each object to the sink and keeping none; the budget and the errors are those
// of ParseFormCharacters.
void StreamFormCharacters(const String& text, std::size_t fileSize, TFormObjectSink& sink);
// The same over the bytes of a file in a supported single-byte code page, each byte decoded as it
// is read, so that the characters are never held.
void StreamAnsiForm(const char* bytes, std::size_t size, int codePage, TFormObjectSink& sink);
