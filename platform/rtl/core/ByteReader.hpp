// A cursor over untrusted bytes that reads little-endian values. Every read is checked against what
// remains; a read past the end, or a seek beyond it, raises the caller's exception type with the
// caller's context, the field being read and its offset: "<context>: <what> ... at offset N".
#pragma once

#include "SysUtils.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class TByteReader
{
public:
    // Raises the reader's exception with the message; it must not return.
    using TRaise = void (*)(const String& message);
    template <class E> static void RaiseAs(const String& message) { throw E(message); }

    TByteReader(const std::uint8_t* data, std::size_t size, String context, TRaise raise)
        : FData(data), FSize(size), FContext(std::move(context)), FRaise(raise)
    {}
    // A fixed context is kept as it is and made into text only for a message.
    TByteReader(const std::uint8_t* data, std::size_t size, const char16_t* context, TRaise raise)
        : FData(data), FSize(size), FContextText(context), FRaise(raise)
    {}

    const std::uint8_t* Data() const { return FData; }
    std::size_t Size() const { return FSize; }
    std::size_t Offset() const { return FPos; }
    std::size_t Remaining() const { return FSize - FPos; }
    bool AtEnd() const { return FPos == FSize; }

    // Moves to an absolute offset, which may be the end but not beyond it.
    void Seek(std::uint64_t offset, const char16_t* what)
    {
        if (offset > FSize)
            FailBeyondEnd(offset, what);
        FPos = static_cast<std::size_t>(offset);
    }
    // Moves on by `count` bytes, or to the end where fewer remain (padding of a last entry).
    void SkipUpTo(std::size_t count) { FPos += std::min(count, Remaining()); }
    // Moves on to the next multiple of `alignment` counted from `base`, or to the end.
    void AlignUpTo(std::size_t alignment, std::size_t base = 0)
    {
        const std::size_t past = (FPos - base) % alignment;
        if (past)
            SkipUpTo(alignment - past);
    }

    // The next `count` bytes, after checking that they are there.
    const std::uint8_t* Take(std::size_t count, const char16_t* what)
    {
        if (count > Remaining())
            FailTruncated(count, what);
        const std::uint8_t* p = FData + FPos;
        FPos += count;
        return p;
    }
    std::uint8_t Peek(const char16_t* what) const
    {
        if (AtEnd())
            FailMissing(what);
        return FData[FPos];
    }
    // The next byte where there is one; for streams that may end early.
    bool TryU8(std::uint8_t& out)
    {
        if (AtEnd())
            return false;
        out = FData[FPos++];
        return true;
    }

    std::uint8_t U8(const char16_t* what) { return *Take(1, what); }
    std::uint16_t U16(const char16_t* what) { return static_cast<std::uint16_t>(Unsigned(2, what)); }
    std::uint32_t U32(const char16_t* what) { return static_cast<std::uint32_t>(Unsigned(4, what)); }
    std::int32_t I32(const char16_t* what) { return static_cast<std::int32_t>(Signed(4, what)); }

    // An unsigned value of `count` bytes (1 to 8).
    std::uint64_t Unsigned(std::size_t count, const char16_t* what)
    {
        const std::uint8_t* p = Take(count, what);
        std::uint64_t v = 0;
        for (std::size_t i = count; i > 0; --i)
            v = v << 8 | p[i - 1];
        return v;
    }
    // A two's-complement value of `count` bytes (1 to 8), sign-extended.
    std::int64_t Signed(std::size_t count, const char16_t* what)
    {
        const std::uint64_t v = Unsigned(count, what);
        const unsigned bits = static_cast<unsigned>(count * 8);
        if (bits < 64 && v >> (bits - 1) != 0)
            return static_cast<std::int64_t>(v | ~std::uint64_t{0} << bits);
        return static_cast<std::int64_t>(v);
    }

    // A 32-bit count of items that take at least `itemSize` bytes each, checked against what remains
    // before anyone allocates for it.
    std::uint32_t Count32(std::size_t itemSize, const char16_t* what)
    {
        const std::size_t at = FPos;
        const std::uint32_t count = U32(what);
        if (count > Remaining() / itemSize)
            FailCount(at, count, what);
        return count;
    }

    // UTF-16 code units up to a NUL, which is read but not kept.
    String WideZ(const char16_t* what)
    {
        String s;
        for (char16_t c; (c = U16(what)) != 0;)
            s += c;
        return s;
    }

    [[noreturn]] void Fail(const String& what) const { FailAt(FPos, what); }
    [[noreturn]] void FailAt(std::size_t offset, const String& what) const
    {
        const String message =
            (FContextText ? String(FContextText) : FContext) + u": " + what + u" at offset " + Num(offset);
        FRaise(message);
        throw Exception(message); // a raise function that returned
    }

private:
    static String Num(std::uint64_t v) { return IntToStr(static_cast<std::int64_t>(v)); }

    // The failures are kept out of line, so that the checked reads stay small enough to inline.
    [[noreturn, gnu::noinline, gnu::cold]] void FailBeyondEnd(std::uint64_t offset,
                                                              const char16_t* what) const
    {
        FailAt(static_cast<std::size_t>(std::min<std::uint64_t>(offset, SIZE_MAX)),
               String(what) + u" lies beyond the end of the data (" + Num(FSize) + u" bytes)");
    }
    [[noreturn, gnu::noinline, gnu::cold]] void FailTruncated(std::size_t count, const char16_t* what) const
    {
        FailAt(FPos, String(what) + u" truncated (" + Num(count) + u" bytes needed, " + Num(Remaining()) +
                         u" left)");
    }
    [[noreturn, gnu::noinline, gnu::cold]] void FailMissing(const char16_t* what) const
    {
        FailAt(FPos, String(what) + u" missing: the data ends");
    }
    [[noreturn, gnu::noinline, gnu::cold]] void FailCount(std::size_t at, std::uint32_t count,
                                                          const char16_t* what) const
    {
        FailAt(at, String(what) + u" of " + Num(count) + u" exceeds the rest of the data");
    }

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
    String FContext;
    const char16_t* FContextText = nullptr;
    TRaise FRaise;
};
