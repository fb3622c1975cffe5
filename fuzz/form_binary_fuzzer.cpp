// The binary form reader, on its own, as a file on disk (after a resource header or not) and into
// live components: any stream is read or raises EReadError; what it reads is written back and
// reads to the same tree.
#include "Classes.hpp"
#include "FormBinary.hpp"
#include "FormReader.hpp"
#include "Forms.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBinaryFormFile file;
    try {
        file = ReadBinaryFormFile(data, size);
    } catch (const EReadError&) {
        return 0;
    }
    const TBytes fileWritten = WriteBinaryFormFile(file);
    if (WriteBinaryFormFile(ReadBinaryFormFile(fileWritten.data(), fileWritten.size())) != fileWritten)
        std::abort();
    if (file.Header)
        return 0;
    const TFormObject& form = file.Form;
    // Bytes are compared rather than trees, so that a NaN float compares equal to itself.
    const TBytes written = WriteBinaryForm(form);
    if (WriteBinaryForm(ReadBinaryForm(written)) != written)
        std::abort();
    // A form root, with the control classes that forms create by name registered.
    TForm root(nullptr, 0);
    try {
        ReadRootComponent(&root, data, size);
    } catch (const EReadError&) {
    }
    return 0;
}
