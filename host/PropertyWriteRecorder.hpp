// Records the writes of published properties through their setters while it lives, as the
// platform's property-write observer reports them.
#pragma once

#include "System.hpp"

#include <vector>

struct TSetterCall
{
    String Setter;
    String Value; // as the setter reports it: True/False, the text, the enumeration value's name
};

class TPropertyWriteRecorder
{
public:
    TPropertyWriteRecorder();
    ~TPropertyWriteRecorder();
    TPropertyWriteRecorder(const TPropertyWriteRecorder&) = delete;
    TPropertyWriteRecorder& operator=(const TPropertyWriteRecorder&) = delete;

    const std::vector<TSetterCall>& Calls() const { return FCalls; }

private:
    std::vector<TSetterCall> FCalls;
};
