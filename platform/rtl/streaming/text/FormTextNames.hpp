// The characters of names in text forms, as the parser reads them and the writer checks them.
#pragma once

inline bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
inline bool IsIdentStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
inline bool IsIdentChar(char16_t c)
{
    return IsIdentStart(c) || IsDigit(c);
}
