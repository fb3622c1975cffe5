// The filer's binary properties, expressed through its value properties.
#include "Filer.hpp"

// Turns a binary property into a value property, wrapping its two procedures in lambdas that
// unpack and pack vaBinary.
TFiler::~TFiler() = default;

void TFiler::DefineBinaryProperty(const String& name, const TBinaryReadProc& read,
                                  const TBinaryWriteProc& write, bool hasData)
{
    // Capturing by reference relies on DefineProperty running the lambdas before it returns.
    DefineProperty(
        name,
        [&name, &read](const TFormValue& value) {
            if (value.Type() != TValueType::vaBinary)
                throw EReadError(u"Property " + name + u" expects binary data, the stream has " +
                                 ValueTypeName(value.Type()));
            read(value.Data());
        },
        [&write] { return TFormValue::Binary(write()); }, hasData);
}
