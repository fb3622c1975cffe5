// Records the writes of published properties through their setters while it lives, as the
// platform's property-write observer reports them.
#pragma once

#include "CallRecorder.hpp"
#include "System.hpp"

struct TSetterCall
{
    String Setter;
    String Value; // as the setter reports it: True/False, the text, the enumeration value's name
};

class TPropertyWriteRecorder : public TCallRecorder<TSetterCall>
{
public:
    TPropertyWriteRecorder();
    ~TPropertyWriteRecorder();
};
