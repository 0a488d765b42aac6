#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace numbers {

enum class Tie { ToEven, AwayFromZero };

// A signed decimal: (negative ? -1 : 1) * coefficient * 10^-places.
// The sign is kept even when the coefficient is zero.
struct Decimal
{
    bool negative = false;
    std::string coefficient; // decimal digits, no leading zeros ("0" for zero)
    int places = 0;
};

// The exact value of the finite double v rounded to `places` (>= 0) digits
// after the point, a tie going to even or away from zero as asked.
Decimal round_exact(double v, int places, Tie tie);

// The coefficient of round_exact(v, places, tie) when it is below 2^64, or
// nothing; made without decimal digits, so cheap where it applies.
std::optional<uint64_t> round_exact_coefficient(double v, int places, Tie tie);

// Fixed-point text of d: sign, integer digits (at least one), and when
// places > 0 a point and exactly `places` digits. Never an exponent.
std::string to_fixed_text(const Decimal &d);

} // namespace numbers
