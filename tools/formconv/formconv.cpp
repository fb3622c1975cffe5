// Build-time converter between text form files and binary form streams:
//   formconv TEXT_IN BINARY_OUT
//   formconv --to-text BINARY_IN TEXT_OUT
#include "FormBinary.hpp"
#include "FormText.hpp"

#include "Classes.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The whole file in one buffer of its size, so that a large input is held once.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw EInOutError(u"cannot open " + UTF8Decode(path));
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size < 0 || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw EInOutError(u"cannot read " + UTF8Decode(path));
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw EInOutError(u"cannot write " + UTF8Decode(path));
}

int Usage()
{
    std::cerr << "usage: formconv TEXT_IN BINARY_OUT\n"
                 "       formconv --to-text BINARY_IN TEXT_OUT\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool toText = argc == 4 && std::string(argv[1]) == "--to-text";
    if (argc != 3 && !toText)
        return Usage();
    const std::string input = argv[toText ? 2 : 1];
    const std::string output = argv[toText ? 3 : 2];
    try {
        const std::string in = ReadFile(input);
        if (toText) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(in.data());
            WriteFile(output, FormToText(ReadBinaryForm(data, in.size())));
        } else {
            const TBytes binary = ObjectTextToBinary(in);
            WriteFile(output, std::string(binary.begin(), binary.end()));
        }
    } catch (const Exception& e) {
        std::cerr << "formconv: " << input << ": " << UTF8Encode(e.Message) << "\n";
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
