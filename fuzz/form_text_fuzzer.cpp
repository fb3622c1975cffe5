// The text form reader: any text parses or raises EParserError; what it parses is written as text
// (or refused with EWriteError) and that text parses again, and converts to binary and back.
#include "Classes.hpp"
#include "FormBinary.hpp"
#include "FormText.hpp"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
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
