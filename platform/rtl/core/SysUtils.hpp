// Exceptions and string/file helpers of the run-time library.
#pragma once

#include "System.hpp"

#include <string>

// The root of the platform's exceptions; crosses module boundaries as a C++ exception.
class RTL_API Exception : public TObject
{
    PUBLISHED_CLASS(Exception, TObject);

public:
    explicit Exception(const String& message) : Message(message) {}
    Exception(const Exception& other) : TObject(), Message(other.Message) {}
    ~Exception() override;

    String Message;
};

#define RTL_EXCEPTION(Name, Parent)                                                                          \
    class RTL_API Name : public Parent                                                                       \
    {                                                                                                        \
        PUBLISHED_CLASS(Name, Parent);                                                                       \
                                                                                                             \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
        Name(const Name& other) = default;                                                                   \
    }

RTL_EXCEPTION(EAbort, Exception);
RTL_EXCEPTION(EConvertError, Exception);
RTL_EXCEPTION(EOutOfMemory, Exception);
RTL_EXCEPTION(EInOutError, Exception);
RTL_EXCEPTION(EArgumentException, Exception);
RTL_EXCEPTION(EInvalidOperation, Exception);
RTL_EXCEPTION(EInvalidCast, Exception);
RTL_EXCEPTION(EPackageError, Exception);
RTL_EXCEPTION(EPropertyError, Exception);

// ASCII A..Z to a..z; every other character is left unchanged.
inline char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}
// LowerAscii of each character.
RTL_API String LowerCase(const String& s);
// Equal without regard to the case of ASCII letters, as names of properties and components are.
RTL_API bool SameText(const String& a, const String& b);
// ASCII a..z to A..Z.
RTL_API String UpperCase(const String& s);
// The part after the last path delimiter ('\\', and '/' where it is one) or drive colon.
RTL_API String ExtractFileName(const String& path);
// The part up to and including the last delimiter.
RTL_API String ExtractFilePath(const String& path);
RTL_API String ExtractFileExt(const String& path);
RTL_API String ChangeFileExt(const String& path, const String& ext);
RTL_API String IntToStr(std::int64_t value);
// Parses a decimal integer; raises EConvertError on anything else.
RTL_API int StrToInt(const String& s);
RTL_API bool FileExists(const String& path);

// UTF-8 conversion for the boundary with the outside world (files, consoles).
RTL_API std::string UTF8Encode(const String& s);
// Decodes strictly: every ill-formed sequence (overlong, surrogate, truncated) becomes U+FFFD.
RTL_API String UTF8Decode(const std::string& s);
// A Pascal identifier: a letter or '_', then letters, digits and '_' (ASCII).
RTL_API bool IsValidIdent(const String& s);
RTL_API String Ascii(const char* s);

// Names and texts of the input as error messages quote them: up to MessageExcerptLength
// characters, then "\u2026", so that a message stays short whatever the input holds.
constexpr std::size_t MessageExcerptLength = 64;
RTL_API String MessageExcerpt(const String& text);
