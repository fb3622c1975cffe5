// Build-time converter between text form files and binary form streams:
//   formconv TEXT_IN BINARY_OUT
//   formconv --to-text BINARY_IN TEXT_OUT
#include "FormText.hpp"

#include "Classes.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EInOutError(u"cannot open " + UTF8Decode(path));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
            WriteFile(output, ObjectBinaryToText(TBytes(in.begin(), in.end())));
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
