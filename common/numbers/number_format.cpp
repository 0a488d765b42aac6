#include "numbers/number_format.h"

#include "numbers/exact_decimal.h"
#include "numbers/number_format_buffer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace numbers {

// std::to_chars already writes the shortest round-trip digits (the nearest
// such where several are as short) in both layouts this needs: fixed for
// decimal exponents -4..15, scientific ("1e+23", "5e-324") beyond them. The
// exponent of the shortest digits is -4 or more exactly from the double
// nearest 0.0001 up, and 16 or more exactly from 1e16 (itself a double) up.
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

    const double magnitude = std::fabs(v);
    char *const limit = out + MaxNumberText;
    if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        char *end = std::to_chars(out, limit, v, std::chars_format::fixed).ptr;
        if (!std::memchr(out, '.', size_t(end - out))) {
            *end++ = '.'; // positional texts show at least one fraction digit
            *end++ = '0';
        }
        return int(end - out);
    }
    return int(std::to_chars(out, limit, v, std::chars_format::scientific).ptr - out);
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
