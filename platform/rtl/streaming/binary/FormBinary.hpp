// The binary form format: "TPF0" and one object tree, read strictly and written faithfully.
#pragma once

#include "FormValues.hpp"

#include <cstddef>
#include <optional>

// Parses a whole binary form stream; anything malformed, truncated, nested deeper than FormMaxDepth
// or followed by extra bytes raises EReadError naming the problem and its offset.
RTL_API TFormObject ReadBinaryForm(const std::uint8_t* data, std::size_t size);
RTL_API TFormObject ReadBinaryForm(const TBytes& data);

// Encodes a tree with each value's own kind (the TFormValue factories choose the smallest); values
// that the kind cannot hold, names longer than 255 8-bit characters and empty class or property
// names raise EWriteError.
RTL_API TBytes WriteBinaryForm(const TFormObject& form);

// The 16-bit resource header that a binary form file on disk carries before "TPF0": 0xFF and the
// type RT_RCDATA (FF 0A 00), the resource's name (a NUL-ended 8-bit string, or FF and an ordinal),
// the memory flags and the size of the stream that follows.
struct RTL_API TFormResourceHeader
{
    String Name;                  // empty for a resource named by an ordinal
    std::uint16_t Ordinal = 0;    // with an empty Name
    std::uint16_t Flags = 0x1030; // moveable, pure, discardable, as the platform's writer gives
};

// A binary form file as it lies on disk: with or without the resource header.
struct RTL_API TBinaryFormFile
{
    std::optional<TFormResourceHeader> Header;
    TFormObject Form;
};

// Reads a file with or without the header; a header that is cut off, names another resource type
// or gives a size other than that of the stream after it raises EReadError, as does the stream.
RTL_API TBinaryFormFile ReadBinaryFormFile(const std::uint8_t* data, std::size_t size);
// The stream, after the header when the file had one (with the new stream's size).
RTL_API TBytes WriteBinaryFormFile(const TBinaryFormFile& file);
// A header for a form written to a file of its own: named by the root's class in upper case.
RTL_API TFormResourceHeader FormResourceHeader(const TFormObject& form);
