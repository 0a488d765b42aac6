#include "numbers/exact_decimal.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace numbers {
namespace {

// A non-negative integer in base 10^9, least significant limb first: the
// base makes the decimal digits fall out of the limbs directly.
class DecimalBigInt
{
public:
    explicit DecimalBigInt(uint64_t value)
    {
        do {
            m_limbs.push_back(uint32_t(value % Base));
            value /= Base;
        } while (value != 0);
    }

    void multiply(uint32_t factor)
    {
        uint64_t carry = 0;
        for (uint32_t &limb : m_limbs) {
            const uint64_t product = uint64_t(limb) * factor + carry;
            limb = uint32_t(product % Base);
            carry = product / Base;
        }
        while (carry != 0) {
            m_limbs.push_back(uint32_t(carry % Base));
            carry /= Base;
        }
    }

    void multiply_by_power(uint32_t base, uint32_t largestChunk, int chunkExponent, int exponent)
    {
        for (; exponent >= chunkExponent; exponent -= chunkExponent)
            multiply(largestChunk);
        for (; exponent > 0; --exponent)
            multiply(base);
    }

    std::string digits() const
    {
        std::string text = std::to_string(m_limbs.back());
        for (auto limb = m_limbs.rbegin() + 1; limb != m_limbs.rend(); ++limb) {
            const std::string part = std::to_string(*limb);
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }

private:
    static constexpr uint64_t Base = 1'000'000'000;
    std::vector<uint32_t> m_limbs;
};

// A finite non-negative double as mantissa * 2^shift, read from its bits.
struct BinaryParts
{
    uint64_t mantissa;
    int shift;
};

BinaryParts binary_parts(double magnitude)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biasedExponent = int(bits >> 52) & 0x7ff;
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    if (biasedExponent == 0)
        return {fraction, -1074}; // zero and the subnormals
    return {fraction | uint64_t(1) << 52, biasedExponent - 1075};
}

// The exact value of a finite non-negative double as digits * 10^exponent.
struct ExactValue
{
    std::string digits;
    int exponent = 0;
};

ExactValue exact_value(double magnitude)
{
    const auto [mantissa, shift] = binary_parts(magnitude);
    DecimalBigInt value(mantissa);
    if (shift >= 0) {
        value.multiply_by_power(2, uint32_t(1) << 29, 29, shift);
        return {value.digits(), 0};
    }
    // m / 2^n == m * 5^n / 10^n
    value.multiply_by_power(5, 1'220'703'125u /* 5^13 */, 13, -shift);
    return {value.digits(), shift};
}

// Adds one to a string of decimal digits.
void increment(std::string &digits)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Every compiler the programs are built with (GCC and clang, for Linux and
// for Windows through MinGW-w64, all 64-bit) has 128-bit integers.
__extension__ using u128 = unsigned __int128;

// The common case in 128-bit integers: mantissa * 10^places fits when
// places <= 22, and the rounding needs only a shift and a compare.
constexpr int NarrowPlaces = 22;

constexpr auto PowersOfTen = [] {
    std::array<u128, NarrowPlaces + 1> powers {};
    u128 power = 1;
    for (auto &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

std::optional<u128> round_exact_narrow(double magnitude, int places, Tie tie)
{
    if (places > NarrowPlaces)
        return std::nullopt;
    const auto [mantissa, shift] = binary_parts(magnitude);

    const u128 scaled = u128(mantissa) * PowersOfTen[size_t(places)]; // below 2^53 * 10^22 < 2^127
    if (shift >= 0) {
        if (shift >= 127 || (scaled >> (127 - shift)) != 0)
            return std::nullopt;
        return scaled << shift;
    }
    if (-shift >= 128)
        return 0; // below half of one unit in the last place
    const int drop = -shift;
    u128 quotient = scaled >> drop;
    const u128 remainder = scaled & ((u128(1) << drop) - 1);
    const u128 half = u128(1) << (drop - 1);
    if (remainder > half || (remainder == half && (tie == Tie::AwayFromZero || (quotient & 1))))
        ++quotient;
    return quotient;
}

std::string decimal_digits(u128 value)
{
    char digits[40];
    char *end = digits + sizeof digits;
    char *p = end;
    do {
        *--p = char('0' + int(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(p, end);
}

} // namespace

Decimal round_exact(double v, int places, Tie tie)
{
    Decimal result;
    result.negative = std::signbit(v);
    result.places = places < 0 ? 0 : places;
    if (const auto coefficient = round_exact_narrow(std::fabs(v), result.places, tie)) {
        result.coefficient = decimal_digits(*coefficient);
        return result;
    }

    ExactValue exact = exact_value(std::fabs(v));
    // exact.digits * 10^(exact.exponent + places) is the coefficient before rounding.
    const int64_t scale = int64_t(exact.exponent) + result.places;
    if (scale >= 0) {
        result.coefficient = exact.digits;
        result.coefficient.append(size_t(scale), '0');
    } else {
        const auto dropped = size_t(-scale);
        const std::string &digits = exact.digits;
        const size_t kept = digits.size() > dropped ? digits.size() - dropped : 0;
        result.coefficient = digits.substr(0, kept);
        if (result.coefficient.empty())
            result.coefficient.assign(1, '0');

        bool roundUp = false;
        if (dropped <= digits.size()) { // otherwise the dropped part is below half
            const char first = digits[kept];
            const bool restZero = digits.find_first_not_of('0', kept + 1) == std::string::npos;
            if (first > '5' || (first == '5' && !restZero))
                roundUp = true;
            else if (first == '5') {
                const bool lastOdd = (result.coefficient.back() - '0') % 2 == 1;
                roundUp = tie == Tie::AwayFromZero || lastOdd;
            }
        }
        if (roundUp)
            increment(result.coefficient);
    }

    const size_t firstNonZero = result.coefficient.find_first_not_of('0');
    result.coefficient.erase(
        0, firstNonZero == std::string::npos ? result.coefficient.size() - 1 : firstNonZero);
    return result;
}

std::optional<uint64_t> round_exact_coefficient(double v, int places, Tie tie)
{
    const auto coefficient = round_exact_narrow(std::fabs(v), places < 0 ? 0 : places, tie);
    if (coefficient && *coefficient <= UINT64_MAX)
        return uint64_t(*coefficient);
    return std::nullopt;
}

std::string to_fixed_text(const Decimal &d)
{
    std::string digits = d.coefficient;
    const auto places = size_t(d.places);
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    std::string text = d.negative ? "-" : "";
    text.append(digits, 0, digits.size() - places);
    if (places > 0) {
        text.push_back('.');
        text.append(digits, digits.size() - places, places);
    }
    return text;
}

} // namespace numbers
