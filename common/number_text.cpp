/*
 * Turns doubles into text, either with the shortest digits that read back as the same value or
 * after rounding to four decimals. The text is built in a caller's buffer by write_shortest_text,
 * and the QString forms wrap that same path. Four-decimal output first goes through round4, which
 * rounds the exact binary value and returns a double, so its text is again the shortest one.
 * Buffers need MaxNumberText characters and get no terminating null, so callers must use the
 * returned length.
 */
#include "number_text.h"

#include "exact_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace numbers {

// Lays out the shortest round-trip digits as the trace lines and the result
// fields show them.
int write_shortest_text(double v, char *out)
{
    const auto copy = [out](const char *text) {
        const int n = int(std::strlen(text));
        std::memcpy(out, text, size_t(n));
        return n;
    };
    if (std::isnan(v))
        return copy("nan");
    if (std::isinf(v))
        return copy(v < 0 ? "-inf" : "inf");

    // Shortest digits that read back as v, nearest among equals: "-d.ddde+XX".
    char scientific[32];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, v,
                                    std::chars_format::scientific)
                          .ptr;
    const char *p = scientific;
    char *o = out;
    if (*p == '-')
        *o++ = *p++;
    // Seventeen digits are enough to tell any two doubles apart, so the shortest form never needs
    // more.
    char digits[17];
    int digitCount = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[digitCount++] = *p;
    ++p;
    // The sign is consumed here because std::from_chars does not accept a leading plus.
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    std::from_chars(p, end, exponent);
    if (negativeExponent)
        exponent = -exponent;

    if (exponent >= -4 && exponent <= 15) {
        if (exponent >= 0) {
            const int integerDigits = exponent + 1;
            // Zeros fill places the digits do not reach: 1e15 has the single digit 1 and gets
            // fifteen zeros, then ".0".
            for (int i = 0; i < integerDigits; ++i)
                *o++ = i < digitCount ? digits[i] : '0';
            *o++ = '.';
            if (digitCount > integerDigits)
                for (int i = integerDigits; i < digitCount; ++i)
                    *o++ = digits[i];
            else
                *o++ = '0';
        } else {
            *o++ = '0';
            *o++ = '.';
            // For 0.00012 the exponent is -4, so three zeros go before the digits 12.
            for (int i = 0; i < -exponent - 1; ++i)
                *o++ = '0';
            for (int i = 0; i < digitCount; ++i)
                *o++ = digits[i];
        }
        return int(o - out);
    }
    *o++ = digits[0];
    if (digitCount > 1) {
        *o++ = '.';
        for (int i = 1; i < digitCount; ++i)
            *o++ = digits[i];
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // Pads the exponent to at least two digits, as in 1e-05.
    if (magnitude < 10)
        *o++ = '0';
    o = std::to_chars(o, out + MaxNumberText, magnitude).ptr;
    return int(o - out);
}

QString shortest_text(double v)
{
    char text[MaxNumberText];
    return QString::fromLatin1(text, write_shortest_text(v, text));
}

double round4(double v)
{
    // From 2^52 up every double is a whole number, and so already rounded.
    if (!std::isfinite(v) || std::fabs(v) >= 0x1p52)
        return v;
    double magnitude = 0.0;
    const auto coefficient = round_exact_coefficient(v, 4, Tie::ToEven);
    if (coefficient && *coefficient <= (uint64_t(1) << 53)) {
        // Both operands exact, so the one division is correctly rounded.
        magnitude = double(*coefficient) / 1e4;
    } else {
        const std::string text = round_exact(v, 4, Tie::ToEven).coefficient + "e-4";
        std::from_chars(text.data(), text.data() + text.size(), magnitude);
    }
    // The coefficient carries no sign, so it is restored here; -0.00001 becomes -0.0.
    return std::signbit(v) ? -magnitude : magnitude;
}

QString format_round4(double v)
{
    return shortest_text(round4(v));
}

int write_format_round4(double v, char *out)
{
    return write_shortest_text(round4(v), out);
}

} // namespace numbers
