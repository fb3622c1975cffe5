// The text form reader: any text parses or raises EParserError; what it parses is written as text
// (or refused with EWriteError) and that text parses again, and converts to binary and back; the
// converter that goes an object at a time gives the bytes or the error of the whole tree.
#include "Classes.hpp"
#include "FormBinary.hpp"
#include "FormText.hpp"

#include <cstdlib>
#include <string>

namespace {

// The binary stream, or the message of the error (parser's or writer's) prefixed by its kind.
template <class F> std::string Outcome(F&& convert)
{
    try {
        const TBytes bytes = convert();
        return std::string(bytes.begin(), bytes.end());
    } catch (const EParserError& e) {
        return "parser: " + UTF8Encode(e.Message);
    } catch (const EWriteError& e) {
        return "writer: " + UTF8Encode(e.Message);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string whole = Outcome([&] { return WriteBinaryForm(ParseTextForm(text)); });
    if (Outcome([&] { return ObjectTextToBinary(text); }) != whole)
        std::abort();
    TFormObject form;
    try {
        form = ParseTextForm(text);
    } catch (const EParserError&) {
        return 0;
    }
    std::string written;
    try {
        written = FormToText(form);
    } catch (const EWriteError&) {
        return 0;
    }
    // What the writer writes, the reader reads; the binary form carries it unchanged.
    const TFormObject again = ParseTextForm(written);
    if (FormToText(again) != written)
        std::abort();
    try {
        if (ObjectBinaryToText(ObjectTextToBinary(written)) != written)
            std::abort();
    } catch (const EWriteError&) {
        // A value the binary format cannot hold (a name longer than 255 bytes, say).
    }
    return 0;
}
