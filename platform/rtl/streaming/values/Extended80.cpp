// x87 extended <-> double, and extended <-> decimal text through exact big-integer arithmetic: the
// decimal value is an integer times a power of ten, the binary value an integer times a power of
// two, and both conversions compare the two exactly.
#include "Extended80.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Limb steps of this thread's big-integer arithmetic: what a conversion costs, counted for tests.
thread_local std::uint64_t LimbSteps = 0;

constexpr int ExponentBias = 16383;
constexpr int MaxExponent = 0x7FFF;
constexpr int MinNormalExponent = 1 - ExponentBias; // of the leading bit, for the smallest normal
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// More significant digits than any halfway point between two extended values has; the digits
// beyond them only matter as "something non-zero follows".
constexpr std::size_t MaxSignificantDigits = 12000;
// Decimal exponents (of the leading digit) beyond which a value is surely out of range or zero.
constexpr long MaxDecimalExponent = 4933;
constexpr long MinDecimalExponent = -4952;

TExtended80 Pack(bool negative, int exponent, std::uint64_t mantissa)
{
    TExtended80 out{};
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    const unsigned top = (negative ? 0x8000u : 0u) | static_cast<unsigned>(exponent);
    out[8] = static_cast<std::uint8_t>(top & 0xFF);
    out[9] = static_cast<std::uint8_t>(top >> 8);
    return out;
}

struct TUnpacked
{
    bool Negative;
    int Exponent; // biased
    std::uint64_t Mantissa;
};

TUnpacked Unpack(const TExtended80& bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
    const unsigned top = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    return {(top & 0x8000u) != 0, static_cast<int>(top & 0x7FFFu), mantissa};
}

// An unsigned integer of any size: 32-bit limbs, least significant first, no leading zero limbs.
class TBigUnsigned
{
public:
    explicit TBigUnsigned(std::uint64_t v = 0)
    {
        for (; v != 0; v >>= 32)
            FLimbs.push_back(static_cast<std::uint32_t>(v));
    }

    bool IsZero() const { return FLimbs.empty(); }
    std::uint32_t Limb(std::size_t i) const { return i < FLimbs.size() ? FLimbs[i] : 0; }
    bool Bit(std::size_t i) const { return (Limb(i / 32) >> (i % 32) & 1) != 0; }
    // Whether any bit below bit `i` is set.
    bool AnyBitBelow(std::size_t i) const
    {
        const std::size_t limb = std::min(i / 32, FLimbs.size());
        for (std::size_t k = 0; k < limb; ++k) {
            ++LimbSteps;
            if (FLimbs[k] != 0)
                return true;
        }
        return limb < FLimbs.size() && i % 32 != 0 && (FLimbs[limb] << (32 - i % 32)) != 0;
    }

    std::size_t BitLength() const
    {
        if (FLimbs.empty())
            return 0;
        std::size_t bits = (FLimbs.size() - 1) * 32;
        for (std::uint32_t top = FLimbs.back(); top != 0; top >>= 1)
            ++bits;
        return bits;
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
    {
        LimbSteps += FLimbs.size() + 1;
        std::uint64_t carry = addend;
        for (auto& limb : FLimbs) {
            const std::uint64_t v = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry != 0)
            FLimbs.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    void MultiplyByPower(std::uint32_t base, unsigned exponent)
    {
        // The largest power of the base that fits a limb, applied as often as it goes.
        std::uint32_t chunk = 1;
        unsigned chunkExponent = 0;
        while (std::uint64_t{chunk} * base <= 0xFFFFFFFFu) {
            chunk *= base;
            ++chunkExponent;
        }
        for (; exponent >= chunkExponent; exponent -= chunkExponent)
            MultiplyAdd(chunk, 0);
        std::uint32_t last = 1; // what is left, below a chunk: one more pass
        for (; exponent > 0; --exponent)
            last *= base;
        if (last != 1)
            MultiplyAdd(last, 0);
    }

    void ShiftLeft(std::size_t bits)
    {
        if (IsZero() || bits == 0)
            return;
        LimbSteps += FLimbs.size() + bits / 32;
        const std::size_t limbs = bits / 32;
        const unsigned rest = static_cast<unsigned>(bits % 32);
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (auto& limb : FLimbs) {
                const std::uint32_t next = limb >> (32 - rest);
                limb = (limb << rest) | carry;
                carry = next;
            }
            if (carry != 0)
                FLimbs.push_back(carry);
        }
        FLimbs.insert(FLimbs.begin(), limbs, 0);
    }

    // Drops the lowest `bits` bits.
    void ShiftRight(std::size_t bits)
    {
        const std::size_t limbs = bits / 32;
        if (limbs >= FLimbs.size()) {
            FLimbs.clear();
            return;
        }
        LimbSteps += FLimbs.size();
        FLimbs.erase(FLimbs.begin(), FLimbs.begin() + static_cast<std::ptrdiff_t>(limbs));
        const unsigned rest = static_cast<unsigned>(bits % 32);
        if (rest != 0)
            for (std::size_t i = 0; i < FLimbs.size(); ++i) {
                FLimbs[i] >>= rest;
                if (i + 1 < FLimbs.size())
                    FLimbs[i] |= FLimbs[i + 1] << (32 - rest);
            }
        Trim();
    }

    void ShiftRightOne()
    {
        LimbSteps += FLimbs.size();
        for (std::size_t i = 0; i < FLimbs.size(); ++i) {
            FLimbs[i] >>= 1;
            if (i + 1 < FLimbs.size())
                FLimbs[i] |= FLimbs[i + 1] << 31;
        }
        Trim();
    }

    friend int Compare(const TBigUnsigned& a, const TBigUnsigned& b)
    {
        LimbSteps += 1;
        if (a.FLimbs.size() != b.FLimbs.size())
            return a.FLimbs.size() < b.FLimbs.size() ? -1 : 1;
        for (std::size_t i = a.FLimbs.size(); i > 0; --i) {
            ++LimbSteps;
            if (a.FLimbs[i - 1] != b.FLimbs[i - 1])
                return a.FLimbs[i - 1] < b.FLimbs[i - 1] ? -1 : 1;
        }
        return 0;
    }

    // Schoolbook: the operands here have a few hundred limbs at most, one of them mostly a few.
    friend TBigUnsigned operator*(const TBigUnsigned& a, const TBigUnsigned& b)
    {
        TBigUnsigned out;
        if (a.IsZero() || b.IsZero())
            return out;
        LimbSteps += a.FLimbs.size() * b.FLimbs.size();
        out.FLimbs.assign(a.FLimbs.size() + b.FLimbs.size(), 0);
        for (std::size_t i = 0; i < a.FLimbs.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.FLimbs.size(); ++j) {
                // At most (2^32 - 1)^2 + 2 (2^32 - 1): fits 64 bits.
                const std::uint64_t v = std::uint64_t{a.FLimbs[i]} * b.FLimbs[j] + out.FLimbs[i + j] + carry;
                out.FLimbs[i + j] = static_cast<std::uint32_t>(v);
                carry = v >> 32;
            }
            out.FLimbs[i + b.FLimbs.size()] = static_cast<std::uint32_t>(carry);
        }
        out.Trim();
        return out;
    }

    // *this -= other, for other <= *this.
    void Subtract(const TBigUnsigned& other)
    {
        LimbSteps += FLimbs.size();
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < FLimbs.size(); ++i) {
            std::int64_t v =
                std::int64_t{FLimbs[i]} - borrow - (i < other.FLimbs.size() ? other.FLimbs[i] : 0);
            borrow = v < 0 ? 1 : 0;
            if (v < 0)
                v += std::int64_t{1} << 32;
            FLimbs[i] = static_cast<std::uint32_t>(v);
        }
        Trim();
    }

    // Divides by a small divisor in place and returns the remainder.
    std::uint32_t DivideSmall(std::uint32_t divisor)
    {
        LimbSteps += FLimbs.size();
        std::uint64_t rest = 0;
        for (std::size_t i = FLimbs.size(); i > 0; --i) {
            const std::uint64_t v = (rest << 32) | FLimbs[i - 1];
            FLimbs[i - 1] = static_cast<std::uint32_t>(v / divisor);
            rest = v % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(rest);
    }

    // The decimal digits, most significant first ("0" for zero).
    std::string Decimal() const
    {
        if (IsZero())
            return "0";
        TBigUnsigned rest = *this;
        std::string reversed;
        while (!rest.IsZero()) {
            std::uint32_t chunk = rest.DivideSmall(1000000000u);
            for (int i = 0; i < 9 && (chunk != 0 || !rest.IsZero()); ++i, chunk /= 10)
                reversed += static_cast<char>('0' + chunk % 10);
        }
        return std::string(reversed.rbegin(), reversed.rend());
    }

private:
    void Trim()
    {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    std::vector<std::uint32_t> FLimbs;
};

// floor(numerator / denominator) for a quotient below 2^65, and whether the remainder is below,
// at or above half the denominator (-1, 0, 1; -2 for no remainder).
struct TQuotient
{
    std::uint64_t Low64;
    bool Bit64;
    int Rest;
};

// Bit by bit: for small operands.
TQuotient DivideBitwise(TBigUnsigned numerator, const TBigUnsigned& denominator)
{
    TBigUnsigned shifted = denominator;
    shifted.ShiftLeft(64);
    TQuotient q{0, false, 0};
    for (int bit = 64; bit >= 0; --bit) {
        if (Compare(numerator, shifted) >= 0) {
            numerator.Subtract(shifted);
            if (bit == 64)
                q.Bit64 = true;
            else
                q.Low64 |= std::uint64_t{1} << bit;
        }
        shifted.ShiftRightOne();
    }
    if (numerator.IsZero()) {
        q.Rest = -2;
    } else {
        numerator.ShiftLeft(1);
        q.Rest = Compare(numerator, denominator);
    }
    return q;
}

TQuotient Divide(const TBigUnsigned& numerator, const TBigUnsigned& denominator)
{
    // Large operands: a quotient from the leading 96 bits of the denominator, which is at most two
    // below the true one, then corrected exactly; a few passes over the operands instead of 65.
    if (denominator.BitLength() <= 128)
        return DivideBitwise(numerator, denominator);
    const std::size_t drop = denominator.BitLength() - 96;
    TBigUnsigned leading = numerator;
    leading.ShiftRight(drop);
    TBigUnsigned divisor = denominator;
    divisor.ShiftRight(drop);
    divisor.MultiplyAdd(1, 1); // rounded up, so that the estimate is never too large
    const TQuotient estimate = DivideBitwise(leading, divisor);
    TBigUnsigned quotient(estimate.Bit64 ? 1 : 0);
    for (const int half : {32, 0}) {
        quotient.ShiftLeft(32);
        quotient.MultiplyAdd(1, static_cast<std::uint32_t>(estimate.Low64 >> half));
    }
    TBigUnsigned rest = numerator;
    rest.Subtract(quotient * denominator);
    while (Compare(rest, denominator) >= 0) {
        rest.Subtract(denominator);
        quotient.MultiplyAdd(1, 1);
    }
    TQuotient q{std::uint64_t{quotient.Limb(0)} | std::uint64_t{quotient.Limb(1)} << 32,
                (quotient.Limb(2) & 1) != 0, -2};
    if (!rest.IsZero()) {
        rest.ShiftLeft(1);
        q.Rest = Compare(rest, denominator);
    }
    return q;
}

// value * 2^shift, for a result below 2^65: with a negative shift, what is dropped decides the rest.
TQuotient Scaled(const TBigUnsigned& value, long shift)
{
    TBigUnsigned scaled = value;
    int rest = -2;
    if (shift >= 0) {
        scaled.ShiftLeft(static_cast<std::size_t>(shift));
    } else {
        const auto dropped = static_cast<std::size_t>(-shift);
        const bool lower = value.AnyBitBelow(dropped - 1);
        rest = value.Bit(dropped - 1) ? (lower ? 1 : 0) : (lower ? -1 : -2);
        scaled.ShiftRight(dropped);
    }
    return {std::uint64_t{scaled.Limb(0)} | std::uint64_t{scaled.Limb(1)} << 32, (scaled.Limb(2) & 1) != 0,
            rest};
}

// 5^k: a row of a table of 5^(64 j), made once, times at most 63 more fives. The table reaches
// every exponent that a literal of a few digits at either end of the range needs.
TBigUnsigned PowerOfFive(unsigned k)
{
    constexpr unsigned Step = 64;
    constexpr unsigned Rows = 4992 / Step + 1;
    static const std::vector<TBigUnsigned> table = [] {
        std::vector<TBigUnsigned> rows{TBigUnsigned(1)};
        while (rows.size() < Rows) {
            TBigUnsigned next = rows.back();
            next.MultiplyByPower(5, Step);
            rows.push_back(std::move(next));
        }
        return rows;
    }();
    const unsigned row = std::min(k / Step, Rows - 1);
    TBigUnsigned power = table[row];
    power.MultiplyByPower(5, k - row * Step);
    return power;
}

struct TDecimalLiteral
{
    bool Negative = false;
    std::string Digits; // significant digits, no leading zeros; empty for zero
    long Exponent = 0;  // value = Digits * 10^Exponent
};

TDecimalLiteral SplitLiteral(const std::string& literal)
{
    TDecimalLiteral d;
    std::size_t i = 0;
    if (i < literal.size() && (literal[i] == '-' || literal[i] == '+'))
        d.Negative = literal[i++] == '-';
    bool inFraction = false;
    bool dropped = false;
    long fractionDigits = 0;
    long droppedIntegerDigits = 0;
    for (; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '.') {
            inFraction = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        if (d.Digits.empty() && c == '0') {
            if (inFraction)
                ++fractionDigits;
            continue;
        }
        if (d.Digits.size() < MaxSignificantDigits) {
            d.Digits += c;
            if (inFraction)
                ++fractionDigits;
        } else {
            dropped = dropped || c != '0';
            if (!inFraction)
                ++droppedIntegerDigits;
        }
    }
    long exponent = 0;
    if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < literal.size() && (literal[i] == '-' || literal[i] == '+'))
            negative = literal[i++] == '-';
        for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (literal[i] - '0'), 100000000L);
        if (negative)
            exponent = -exponent;
    }
    if (dropped) {
        // A non-zero digit below the kept ones: enough to break a tie the kept digits show.
        d.Digits += '1';
        --fractionDigits;
    }
    d.Exponent = exponent - fractionDigits + droppedIntegerDigits;
    return d;
}

// The exact decimal expansion of a finite value: digits * 10^exponent.
struct TExactDecimal
{
    std::string Digits; // "0" for zero
    long Exponent;
};

TExactDecimal ExactDecimal(const TUnpacked& v)
{
    const int power = (v.Exponent == 0 ? 1 : v.Exponent) - ExponentBias - 63;
    TBigUnsigned n(v.Mantissa);
    if (power >= 0) {
        n.ShiftLeft(static_cast<std::size_t>(power));
        return {n.Decimal(), 0};
    }
    // m * 2^-k = m * 5^k / 10^k
    n.MultiplyByPower(5, static_cast<unsigned>(-power));
    return {n.Decimal(), power};
}

// Digits rounded to `count` significant digits, ties to even; the exponent follows a carry.
TExactDecimal RoundDigits(const TExactDecimal& exact, std::size_t count)
{
    if (exact.Digits.size() <= count)
        return exact;
    std::string digits = exact.Digits.substr(0, count);
    long exponent = exact.Exponent + static_cast<long>(exact.Digits.size() - count);
    const char next = exact.Digits[count];
    bool up = next > '5';
    if (next == '5') {
        const bool more = exact.Digits.find_first_not_of('0', count + 1) != std::string::npos;
        up = more || (digits.back() - '0') % 2 == 1;
    }
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    return {digits, exponent};
}

void StripTrailingZeros(TExactDecimal& d)
{
    while (d.Digits.size() > 1 && d.Digits.back() == '0') {
        d.Digits.pop_back();
        ++d.Exponent;
    }
}

constexpr long FixedDecimals = 18;
constexpr long IdeDigits = 16;

// digits * 10^exponent with exactly 18 decimals; false when it does not fit.
bool Fixed(const TExactDecimal& d, bool negative, std::string& out)
{
    if (d.Digits == "0") {
        out = std::string(negative ? "-" : "") + "0." + std::string(FixedDecimals, '0');
        return true;
    }
    const long integerDigits = static_cast<long>(d.Digits.size()) + d.Exponent;
    if (integerDigits > IdeDigits || d.Exponent < -FixedDecimals)
        return false;
    std::string all = d.Digits + std::string(static_cast<std::size_t>(std::max(0L, d.Exponent)), '0');
    // Pad in front so that at least one digit precedes the point.
    const long fraction = std::max(0L, -d.Exponent);
    if (static_cast<long>(all.size()) <= fraction)
        all.insert(0, static_cast<std::size_t>(fraction - static_cast<long>(all.size()) + 1), '0');
    const std::size_t point = all.size() - static_cast<std::size_t>(fraction);
    out = std::string(negative ? "-" : "") + all.substr(0, point) + '.' + all.substr(point) +
          std::string(static_cast<std::size_t>(FixedDecimals - fraction), '0');
    return true;
}

std::string Scientific(TExactDecimal d, bool negative)
{
    StripTrailingZeros(d);
    const long exponent = d.Exponent + static_cast<long>(d.Digits.size()) - 1;
    std::string out = negative ? "-" : "";
    out += d.Digits[0];
    if (d.Digits.size() > 1)
        out += '.' + d.Digits.substr(1);
    return out + 'E' + std::to_string(exponent);
}

bool SameValue(const std::string& text, const TExtended80& bytes)
{
    TExtended80 back{};
    return DecimalToExtended80(text, back) && back == bytes;
}
} // namespace

TExtended80 DoubleToExtended80(double value)
{
    const bool negative = std::signbit(value);
    if (std::isnan(value))
        return Pack(negative, MaxExponent, IntegerBit | (IntegerBit >> 1));
    if (std::isinf(value))
        return Pack(negative, MaxExponent, IntegerBit);
    if (value == 0)
        return Pack(negative, 0, 0);
    int exp = 0;
    const double fraction = std::frexp(std::fabs(value), &exp); // in [0.5, 1)
    // 53 significant bits shifted to the top of 64: exact.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    return Pack(negative, exp - 1 + ExponentBias, mantissa);
}

double Extended80ToDouble(const TExtended80& bytes)
{
    const TUnpacked v = Unpack(bytes);
    double magnitude = 0;
    if (v.Exponent == MaxExponent) {
        magnitude = (v.Mantissa & ~IntegerBit) == 0 ? std::numeric_limits<double>::infinity()
                                                    : std::numeric_limits<double>::quiet_NaN();
    } else {
        // Subnormals use exponent 1 with the integer bit clear; the formula covers both.
        const int scale = (v.Exponent == 0 ? 1 : v.Exponent) - ExponentBias - 63;
        magnitude = std::ldexp(static_cast<double>(v.Mantissa), scale);
    }
    return v.Negative ? -magnitude : magnitude;
}

bool IsFiniteExtended80(const TExtended80& bytes)
{
    return Unpack(bytes).Exponent != MaxExponent;
}

std::uint64_t Extended80ArithmeticSteps()
{
    return LimbSteps;
}

bool DecimalToExtended80(const std::string& literal, TExtended80& out)
{
    const TDecimalLiteral d = SplitLiteral(literal);
    const long leading = static_cast<long>(d.Digits.size()) + d.Exponent; // value < 10^leading
    if (d.Digits.empty() || leading < MinDecimalExponent) {
        out = Pack(d.Negative, 0, 0);
        return true;
    }
    if (leading > MaxDecimalExponent)
        return false;

    // Nine digits at a time: 10^9 fits a limb.
    TBigUnsigned numerator(0);
    for (std::size_t i = 0; i < d.Digits.size(); i += 9) {
        const std::size_t count = std::min<std::size_t>(9, d.Digits.size() - i);
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (std::size_t k = 0; k < count; ++k) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(d.Digits[i + k] - '0');
            scale *= 10;
        }
        numerator.MultiplyAdd(scale, chunk);
    }
    // value = numerator / denominator * 2^twos: a power of ten is one of five and one of two.
    TBigUnsigned denominator(1);
    const long twos = d.Exponent;
    if (d.Exponent >= 0)
        numerator = numerator * PowerOfFive(static_cast<unsigned>(d.Exponent));
    else
        denominator = PowerOfFive(static_cast<unsigned>(-d.Exponent));

    // The leading bit's exponent is `top` or `top - 1`; scale so that the quotient holds 64 bits
    // (fewer below the smallest normal, where the last bit's weight is fixed).
    int top = static_cast<int>(numerator.BitLength()) - static_cast<int>(denominator.BitLength()) +
              static_cast<int>(twos);
    TQuotient q{};
    for (;;) {
        const int lastBit = std::max(top, MinNormalExponent) - 63;
        // value / 2^lastBit = numerator * 2^shift / denominator
        const long shift = twos - lastBit;
        if (d.Exponent >= 0) {
            q = Scaled(numerator, shift); // an integer: no division
        } else {
            TBigUnsigned n = numerator;
            TBigUnsigned m = denominator;
            if (shift >= 0)
                n.ShiftLeft(static_cast<std::size_t>(shift));
            else
                m.ShiftLeft(static_cast<std::size_t>(-shift));
            q = Divide(n, m);
        }
        if (top > MinNormalExponent && !q.Bit64 && (q.Low64 & IntegerBit) == 0) {
            --top;
            continue;
        }
        break;
    }
    std::uint64_t mantissa = q.Low64;
    int leadingBit = std::max(top, MinNormalExponent);
    if (q.Rest > 0 || (q.Rest == 0 && (mantissa & 1) != 0)) {
        if (++mantissa == 0) {
            mantissa = IntegerBit;
            ++leadingBit;
        }
    }
    const int exponent = (mantissa & IntegerBit) != 0 ? leadingBit + ExponentBias : 0;
    if (exponent >= MaxExponent)
        return false;
    out = Pack(d.Negative, exponent, mantissa);
    return true;
}

std::string Extended80ToDecimal(const TExtended80& bytes)
{
    const TUnpacked v = Unpack(bytes);
    const TExactDecimal exact = ExactDecimal(v);
    std::string text;
    if (exact.Digits == "0") {
        Fixed(exact, v.Negative, text);
        return text;
    }
    // As the IDE writes it: 16 significant digits, and no more decimals than 18.
    const long integerDigits = static_cast<long>(exact.Digits.size()) + exact.Exponent;
    const long ideDigits = std::min(IdeDigits, integerDigits + FixedDecimals);
    if (ideDigits > 0) {
        TExactDecimal rounded = RoundDigits(exact, static_cast<std::size_t>(ideDigits));
        StripTrailingZeros(rounded);
        if (Fixed(rounded, v.Negative, text) && SameValue(text, bytes))
            return text;
    }
    for (std::size_t digits = 16; digits <= 21; ++digits) {
        TExactDecimal rounded = RoundDigits(exact, digits);
        StripTrailingZeros(rounded);
        if (!Fixed(rounded, v.Negative, text))
            text = Scientific(rounded, v.Negative);
        if (SameValue(text, bytes))
            return text;
    }
    // Only non-canonical encodings (an integer bit that disagrees with the exponent) get here: no
    // text gives their bits back, 21 digits give their value.
    return Scientific(RoundDigits(exact, 21), v.Negative);
}
