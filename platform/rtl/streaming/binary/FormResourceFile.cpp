// Binary form files as they lie on disk: the stream, optionally after a 16-bit resource header.
#include "ByteReader.hpp"
#include "Classes.hpp"
#include "FormBinary.hpp"

#include <cstdint>

namespace {

// Has two roles: as the first byte of a file it announces a header, as the first byte of the name
// field it announces a 16-bit ordinal.
constexpr std::uint8_t ResourceMark = 0xFF;
constexpr std::uint16_t RtRcData = 10;
// No form class has a longer name; a header that gives one is not a form's.
constexpr std::size_t MaxResourceName = 255;

// Consumes the header field by field and leaves `in` at the first byte of the form stream, where
// the caller goes on reading.
TFormResourceHeader ReadHeader(TByteReader& in)
{
    TFormResourceHeader header;
    in.U8(u"resource header");
    if (in.U16(u"resource type") != RtRcData)
        in.FailAt(1, u"the resource header names a type other than RT_RCDATA (10)");
    if (in.Peek(u"resource name") == ResourceMark) {
        in.U8(u"resource name");
        header.Ordinal = in.U16(u"resource ordinal");
    } else {
        for (std::uint8_t c; (c = in.U8(u"resource name")) != 0;) {
            // Tested before the character is added, so 255 characters pass and a 256th fails; the
            // closing zero is consumed but not stored.
            if (header.Name.size() == MaxResourceName)
                in.Fail(u"resource name longer than " + IntToStr(static_cast<int>(MaxResourceName)) +
                        u" characters");
            header.Name += static_cast<char16_t>(c);
        }
    }
    header.Flags = in.U16(u"resource flags");
    // Taken before the read, so that a wrong size is reported at the size field itself.
    const std::size_t at = in.Offset();
    const std::uint32_t size = in.U32(u"resource size");
    // The size must match exactly: a file that was cut off and one with trailing bytes are both
    // refused.
    if (size != in.Remaining())
        in.FailAt(at, u"the resource header gives " + IntToStr(static_cast<std::int64_t>(size)) +
                          u" bytes, the file has " + IntToStr(static_cast<std::int64_t>(in.Remaining())) +
                          u" after it");
    return header;
}

void Put16(TBytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

} // namespace

TBinaryFormFile ReadBinaryFormFile(const std::uint8_t* data, std::size_t size)
{
    TBinaryFormFile file;
    TByteReader in(data, size, u"Invalid form file", &TByteReader::RaiseAs<EReadError>);
    // Without the mark nothing is consumed, and the stream is read from offset 0.
    if (size > 0 && data[0] == ResourceMark)
        file.Header = ReadHeader(in);
    try {
        file.Form = ReadBinaryForm(data + in.Offset(), in.Remaining());
    } catch (const EReadError& e) {
        if (!file.Header)
            throw;
        // The form parser was given a pointer past the header, so a position it reports counts
        // from there; the header's length lets the user find the place in the file.
        throw EReadError(e.Message + u" (after a resource header of " +
                         IntToStr(static_cast<std::int64_t>(in.Offset())) + u" bytes)");
    }
    return file;
}

TBytes WriteBinaryFormFile(const TBinaryFormFile& file)
{
    // Built first because the header carries its size.
    TBytes stream = WriteBinaryForm(file.Form);
    if (!file.Header)
        return stream;
    const TFormResourceHeader& header = *file.Header;
    TBytes out{ResourceMark};
    Put16(out, RtRcData);
    // An empty name selects the ordinal form, even if the ordinal is 0.
    if (header.Name.empty()) {
        out.push_back(ResourceMark);
        Put16(out, header.Ordinal);
    } else {
        if (header.Name.size() > MaxResourceName)
            throw EWriteError(u"Cannot write form file: resource name longer than " +
                              IntToStr(static_cast<int>(MaxResourceName)) + u" characters");
        for (char16_t c : header.Name) {
            if (c == 0 || c > 0xFF)
                throw EWriteError(u"Cannot write form file: the resource name holds character #" +
                                  IntToStr(static_cast<int>(c)));
            out.push_back(static_cast<std::uint8_t>(c));
        }
        out.push_back(0);
    }
    Put16(out, header.Flags);
    if (stream.size() > UINT32_MAX)
        throw EWriteError(u"Cannot write form file: the stream is larger than a resource holds");
    const auto size = static_cast<std::uint32_t>(stream.size());
    // Two halves, low one first: 0x00012345 goes out as 45 23 01 00.
    Put16(out, static_cast<std::uint16_t>(size));
    Put16(out, static_cast<std::uint16_t>(size >> 16));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

TFormResourceHeader FormResourceHeader(const TFormObject& form)
{
    // Ordinal and Flags keep the defaults of TFormResourceHeader.
    TFormResourceHeader header;
    header.Name = UpperCase(form.ClassName);
    return header;
}
