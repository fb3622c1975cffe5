// Text form <-> binary form, through the value model.
#include "FormBinary.hpp"
#include "FormText.hpp"

TBytes ObjectTextToBinary(const std::string& text)
{
    return WriteBinaryForm(ParseTextForm(text));
}

std::string ObjectBinaryToText(const TBytes& binary)
{
    return FormToText(ReadBinaryForm(binary));
}
