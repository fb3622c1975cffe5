// What a decode gave: the image, or the message of the EInvalidGraphic it raised. Anything else
// escaping is a failure of the caller's test.
#pragma once

#include "BmpDecoder.hpp"
#include "GraphicsErrors.hpp"
#include "SysUtils.hpp"

#include <optional>
#include <string>

struct TOutcome
{
    std::optional<TDecodedBitmap> Image;
    std::string Error;
};

template <class F> TOutcome Attempt(F&& decode)
{
    TOutcome o;
    try {
        o.Image = decode();
    } catch (const EInvalidGraphic& e) {
        o.Error = UTF8Encode(e.Message);
    }
    return o;
}
