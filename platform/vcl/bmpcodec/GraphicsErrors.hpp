// Exceptions raised by the graphics classes.
#pragma once

#include "SysUtils.hpp"
#include "VclApi.hpp"

// Declares an exception class exported from this module; the counterpart of RTL_EXCEPTION.
#define VCL_EXCEPTION(Name, Parent)                                                                          \
    class VCL_API Name : public Parent                                                                       \
    {                                                                                                        \
        PUBLISHED_CLASS(Name, Parent);                                                                       \
                                                                                                             \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
        Name(const Name& other) = default;                                                                   \
    }

// Raised when image data cannot be decoded: malformed, truncated or of an unsupported kind.
VCL_EXCEPTION(EInvalidGraphic, Exception);
