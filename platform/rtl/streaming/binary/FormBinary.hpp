// The binary form format: "TPF0" and one object tree, read strictly and written faithfully.
#pragma once

#include "FormValues.hpp"

#include <cstddef>

// Parses a whole binary form stream; anything malformed, truncated, nested deeper than FormMaxDepth
// or followed by extra bytes raises EReadError naming the problem and its offset.
RTL_API TFormObject ReadBinaryForm(const std::uint8_t* data, std::size_t size);
RTL_API TFormObject ReadBinaryForm(const TBytes& data);

// Encodes a tree with each value's own kind (the TFormValue factories choose the smallest); values
// that the kind cannot hold, names longer than 255 8-bit characters and empty class or property
// names raise EWriteError.
RTL_API TBytes WriteBinaryForm(const TFormObject& form);
