// Text form <-> binary form, through the value model. A whole file converted to binary goes one
// object at a time, parsed, written and let go, so that its tree is never held.
#include "Classes.hpp"
#include "FormBinary.hpp"
#include "FormBinaryEncoder.hpp"
#include "FormText.hpp"
#include "FormTextFile.hpp"
#include "FormTextParser.hpp"

#include <optional>

namespace {

// Encodes each object as the parser hands it over and passes the bytes on in pieces. The first
// error of the encoder is kept until the parser has read the whole file: a file that does not
// parse reports its parse error, as when the tree is read first and written after.
class TBinaryFormSink final : public TFormObjectSink
{
public:
    explicit TBinaryFormSink(const TFormBinaryWrite& write) : FWrite(write) {}

    void BeginObject(const TFormObject& object, int depth) override
    {
        Encode([&] { FEncoder.BeginObject(object, depth); });
    }
    void EndObject(int /*depth*/) override
    {
        Encode([&] { FEncoder.EndObject(); });
    }

    void Finish()
    {
        if (FError)
            throw EWriteError(*FError);
        Flush();
    }

private:
    static constexpr std::size_t Piece = std::size_t{64} << 10;

    template <class F> void Encode(F&& encode)
    {
        if (FError)
            return;
        try {
            encode();
        } catch (const EWriteError& e) {
            FError = e.Message;
            return;
        }
        if (FEncoder.Bytes().size() >= Piece)
            Flush();
    }

    void Flush()
    {
        TBytes& bytes = FEncoder.Bytes();
        if (!bytes.empty())
            FWrite(bytes.data(), bytes.size());
        bytes.clear();
    }

    const TFormBinaryWrite& FWrite;
    TBinaryFormEncoder FEncoder;
    std::optional<String> FError;
};

} // namespace

void ConvertTextFormToBinary(const std::string& bytes, int ansiCodePage, const TFormBinaryWrite& write)
{
    TBinaryFormSink sink(write);
    TFormTextLayout layout;
    const std::size_t start = ReadFormEncoding(bytes, ansiCodePage, layout);
    if (layout.Utf8)
        StreamFormCharacters(DecodeFormText(bytes, start, layout), bytes.size(), sink);
    else
        StreamAnsiForm(bytes.data(), bytes.size(), layout.CodePage, sink);
    sink.Finish();
}

TBytes ObjectTextToBinary(const std::string& text)
{
    TBytes out;
    ConvertTextFormToBinary(text, DefaultAnsiCodePage, [&](const std::uint8_t* data, std::size_t size) {
        out.insert(out.end(), data, data + size);
    });
    return out;
}

std::string ObjectBinaryToText(const TBytes& binary)
{
    return FormToText(ReadBinaryForm(binary));
}
