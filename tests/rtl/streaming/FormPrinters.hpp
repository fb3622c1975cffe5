// Readable test failures: form trees and values print as text form.
#pragma once

#include "FormText.hpp"

#include <ostream>

// Text written in a raw literal with "\n" line ends, as the writer ends lines: "\r\n".
inline std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

inline void PrintTo(const TFormObject& form, std::ostream* os)
{
    try {
        *os << "\n" << FormToText(form);
    } catch (const Exception& e) {
        *os << "(form without text: " << UTF8Encode(e.Message) << ")";
    }
}

inline void PrintTo(const TFormValue& value, std::ostream* os)
{
    TFormObject holder;
    holder.ClassName = u"TValue";
    holder.Properties.push_back({u"Value", value});
    PrintTo(holder, os);
}
