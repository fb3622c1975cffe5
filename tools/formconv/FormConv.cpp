/*
 * Converts a form between its text and binary shapes, one input file to one output file.
 * RunFormConv has Parse fill a TConversion from the arguments, reads the whole input, opens the
 * output and passes both to Convert. Parse reports a mistake as a returned message, while the
 * later steps throw, and RunFormConv turns the two into exit codes 2 and 1. The input has to be
 * read before the output is opened, because opening empties that file.
 */
#include "FormConv.hpp"

#include "Classes.hpp"
#include "CodePages.hpp"
#include "FormBinary.hpp"
#include "FormText.hpp"

#include <cstdio>
#include <fstream>

namespace {

// The whole file in one buffer of its size, so that a large input is held once.
std::string ReadFile(const std::string& path)
{
    // Opening at the end lets tellg give the size; seekg then goes back for the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw EInOutError(u"cannot open " + UTF8Decode(path));
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // tellg gives -1 on failure, which is tested before the read. An empty file passes as an empty
    // string, and a file that ends early fails the read.
    if (size < 0 || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw EInOutError(u"cannot read " + UTF8Decode(path));
    return bytes;
}

// The output file, written as the bytes come.
class TOutputFile
{
public:
    // FPath is declared before FOut and so is set first; Check needs it for the message when the
    // open fails.
    explicit TOutputFile(const std::string& path)
        : FPath(path), FOut(path, std::ios::binary | std::ios::trunc)
    {
        Check();
    }
    void Write(const void* data, std::size_t size)
    {
        FOut.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        Check();
    }
    void Close()
    {
        // Bytes still in the stream's buffer are written here, so a full disk may show only now.
        // The destructor would close the file too, but without reporting that.
        FOut.close();
        Check();
    }

private:
    void Check() const
    {
        if (!FOut)
            throw EInOutError(u"cannot write " + UTF8Decode(FPath));
    }

    std::string FPath;
    std::ofstream FOut;
};

const char Usage[] = "usage: formconv [--code-page N] [--resource] TEXT_IN BINARY_OUT\n"
                     "       formconv --to-text BINARY_IN TEXT_OUT\n";

struct TConversion
{
    bool ToText = false;
    bool Resource = false;
    // Kept apart from the number, so that an explicit 1252 still counts as given: it is refused
    // with --to-text and when repeated.
    bool CodePageGiven = false;
    int CodePage = DefaultAnsiCodePage;
    // In command-line order: the input, then the output.
    std::vector<std::string> Files;
};

// What is wrong with the command line, or empty.
std::string Parse(const std::vector<std::string>& args, TConversion& c)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--to-text" || arg == "--resource") {
            bool& flag = arg == "--to-text" ? c.ToText : c.Resource;
            if (flag)
                return arg + " is given twice";
            flag = true;
        } else if (arg == "--code-page") {
            if (c.CodePageGiven)
                return "--code-page is given twice";
            if (i + 1 == args.size())
                return "--code-page needs a value";
            // Steps over the value, so the loop doesn't take it for a file name.
            const std::string& value = args[++i];
            if (!ReadCodePageNumber(UTF8Decode(value), c.CodePage))
                return "--code-page needs a code page number such as 1252, not " + value;
            c.CodePageGiven = true;
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            return "unknown option " + arg;
        } else {
            c.Files.push_back(arg);
        }
    }
    if (c.Files.size() != 2)
        return c.Files.size() < 2 ? "an input and an output file are needed"
                                  : "unexpected argument " + c.Files[2];
    // Tested after the loop, so the order of the options makes no difference.
    if (c.ToText && c.CodePageGiven)
        return "--code-page is the code page of a text input, and --to-text reads a binary form";
    if (c.ToText && c.Resource)
        return "--resource is for a binary output, and --to-text writes text";
    return {};
}

void Convert(const TConversion& c, const std::string& in, TOutputFile& out)
{
    if (c.ToText) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(in.data());
        // A resource header, if the input has one, is not carried into the text.
        const std::string text = FormToText(ReadBinaryFormFile(data, in.size()).Form);
        out.Write(text.data(), text.size());
    } else if (c.Resource) {
        // The header gives the stream's size and the root's class, so the tree is read first.
        TBinaryFormFile file;
        file.Form = ReadTextForm(in, c.CodePage).Form;
        file.Header = FormResourceHeader(file.Form);
        const TBytes binary = WriteBinaryFormFile(file);
        out.Write(binary.data(), binary.size());
    } else {
        // Each piece is written as it is produced, so an error late in the text can leave a
        // partial output, which RunFormConv removes.
        ConvertTextFormToBinary(in, c.CodePage,
                                [&](const std::uint8_t* data, std::size_t size) { out.Write(data, size); });
    }
    out.Close();
}

} // namespace

int RunFormConv(const std::vector<std::string>& args, std::string& error)
{
    TConversion c;
    const std::string wrong = Parse(args, c);
    if (!wrong.empty()) {
        error = "formconv: " + wrong + "\n" + Usage;
        return 2;
    }
    const std::string& input = c.Files[0];
    const std::string& output = c.Files[1];
    try {
        const std::string bytes = ReadFile(input);
        TOutputFile out(output);
        Convert(c, bytes, out);
    } catch (const Exception& e) {
        error = "formconv: " + input + ": " + UTF8Encode(e.Message) + "\n";
        // Leaving the try block has already destroyed `out` and closed the file, which Windows
        // needs before it can be removed.
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
