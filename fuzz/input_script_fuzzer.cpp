// The input-script parser of the headless backend, from the bytes of a script file: any text is
// installed or raises EInputScriptError.
#include "HeadlessInput.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        HeadlessInput::Load(UTF8Decode(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const EInputScriptError&) {
    }
    HeadlessInput::Clear();
    return 0;
}
