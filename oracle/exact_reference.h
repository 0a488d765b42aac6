#pragma once

// Exact answers to the number rules, decided on rationals from first
// principles. Written apart from the production code on purpose: doubles are
// taken apart and put together from their bits, every comparison is exact,
// and no library conversion between text and double is used anywhere, so a
// mistake there cannot hide behind the same mistake here.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>

namespace exactref {

// The exact value of a finite double's magnitude.
mpq_class exact_magnitude(double v);

// The double nearest to magnitude >= 0, ties to the even significand; an
// overflow gives infinity and a value below half the smallest subnormal zero,
// both carrying the sign asked for.
double nearest_double(const mpq_class &magnitude, bool negative);

// The double nearest to a plain decimal: [+|-] digits [. [digits]] or
// [+|-] . digits, then optionally e|E [+|-] digits, ASCII only, no
// underscores, no blanks. Exponents of any length. nullopt for other text.
std::optional<double> read_plain_decimal(std::string_view text);

enum class Tie { ToEven, AwayFromZero };

// v's exact value rounded to `places` >= 0 decimals: the sign of v (kept for
// a zero result) and the integer coefficient, value = +-coefficient / 10^places.
struct Rounded
{
    bool negative = false;
    mpz_class coefficient;
    int places = 0;
};
Rounded round_to_places(double v, int places, Tie tie);

// Fixed-point text of r, never an exponent.
std::string fixed_text(const Rounded &r);

// The dBm/mW result rounding: nullopt when it fails (an infinity, or a
// coefficient of more than 28 digits); isNan for NaN; otherwise half away
// from zero to max(d, 0) places.
struct Retained
{
    bool isNan = false;
    Rounded value;
};
std::optional<Retained> retain(double num, int d);

// The double nearest to v's exact value rounded to 4 decimals, ties to even;
// non-finite values pass through.
double round4(double v);

// Empty when `text` is the shortest notation of v: the fewest significant
// digits that read back exactly as v, the nearest to v of that length, laid
// out positionally for decimal exponents -4..15 and with e+XX otherwise.
// Otherwise the reason it is not.
std::string shortest_text_fault(double v, std::string_view text);

// The reference's own shortest notation, found by exact search; for reports.
std::string shortest_text(double v);

// The full decimal expansion of a rational whose denominator divides a
// power of ten (every double, and every midpoint between two doubles).
std::string terminating_decimal(const mpq_class &q);

// The neighbour of finite v > 0 one unit in the last place up, built from
// the bits (infinity above the largest finite).
double next_up(double v);

} // namespace exactref
