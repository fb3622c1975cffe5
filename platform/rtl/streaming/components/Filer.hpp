// Defined properties: stored data of a persistent object that is not a published property.
#pragma once

#include "Classes.hpp"
#include "FormValues.hpp"

#include <functional>

// What TPersistent::DefineProperties talks to: the form reader passes the stream's value of a
// property it could not find among the published ones; the form writer collects the values of
// those that have data.
class RTL_API TFiler
{
public:
    using TReadProc = std::function<void(const TFormValue& value)>;
    using TWriteProc = std::function<TFormValue()>;
    using TBinaryReadProc = std::function<void(const TBytes& data)>;
    using TBinaryWriteProc = std::function<TBytes()>;

    TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;
    virtual ~TFiler();

    // `read` gets the value when the stream holds the property; `write` gives it when `hasData`.
    // Either runs, if at all, before DefineProperty returns.
    virtual void DefineProperty(const String& name, const TReadProc& read, const TWriteProc& write,
                                bool hasData) = 0;
    // A property whose value is a block of bytes (vaBinary); any other kind raises EReadError.
    void DefineBinaryProperty(const String& name, const TBinaryReadProc& read, const TBinaryWriteProc& write,
                              bool hasData);
};
