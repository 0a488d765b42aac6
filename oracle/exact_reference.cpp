/*
 * Works out decimal text, reading and rounding in GMP integers and rationals, so that precision is
 * lost only at the one rounding each result calls for. A double goes through binary_of into an
 * exact rational, and nearest_double turns a rational back into a double, ties to even. Decimal
 * rounding scales the rational by a power of ten and keeps a whole coefficient, which fixed_text
 * lays out. Shortest text is found or checked against the interval of values that read back as the
 * double. Signs travel apart from magnitudes, and NaN and infinity must be dealt with before the
 * bits are taken apart.
 */
#include "oracle/exact_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace exactref {
namespace {

constexpr int SignificandBits = 52; // stored bits; the leading one is implicit
constexpr int ExponentBias = 1023;
constexpr int LowestUlpExponent = -1074; // the ulp of every subnormal and of the smallest normals
// The highest stored exponent of a finite double is 2046, and 2046 - 1023 - 52 = 971.
constexpr int HighestUlpExponent = 971; // the ulp of the largest binade

uint64_t bits_of(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double from_bits(uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

mpz_class power(unsigned long base, unsigned long exponent)
{
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

// 2^k or 10^k for any sign of k, as a rational.
mpq_class power2(long k)
{
    mpq_class q(1);
    if (k >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(k));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(-k));
    return q;
}

mpq_class power10(long k)
{
    if (k >= 0)
        return mpq_class(power(10, (unsigned long)k));
    mpq_class q(mpz_class(1), power(10, (unsigned long)-k));
    q.canonicalize();
    return q;
}

mpz_class floor_of(const mpq_class &q)
{
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return result;
}

mpz_class ceil_of(const mpq_class &q)
{
    mpz_class result;
    mpz_cdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return result;
}

// floor(log2(x)) for x > 0.
long binary_exponent(const mpq_class &x)
{
    // The difference in bit lengths is either right or one too high: 3/4 gives 2 - 3 = -1, which
    // is right, while 1/3 gives 1 - 2 = -1 where -2 is wanted. The loops settle it exactly, but
    // would not end for x = 0.
    long e
        = long(mpz_sizeinbase(x.get_num_mpz_t(), 2)) - long(mpz_sizeinbase(x.get_den_mpz_t(), 2));
    while (x < power2(e))
        --e;
    while (x >= power2(e + 1))
        ++e;
    return e;
}

// floor(log10(x)) for x > 0.
long decimal_exponent(const mpq_class &x)
{
    // GMP may count one decimal digit too many in either number, so this guess can be off both
    // ways and both loops are needed.
    long e
        = long(mpz_sizeinbase(x.get_num_mpz_t(), 10)) - long(mpz_sizeinbase(x.get_den_mpz_t(), 10));
    while (x < power10(e))
        --e;
    while (x >= power10(e + 1))
        ++e;
    return e;
}

// The integer significand and the exponent of its ulp: |v| = m * 2^e.
struct Binary
{
    uint64_t m;
    int e;
};

// Drops the sign. 1.0 gives m = 2^52 and e = -52. A stored exponent of 0 has no implicit bit and
// shares its ulp with stored exponent 1, since 1 - 1023 - 52 = -1074. NaN and infinity are not
// recognised here.
Binary binary_of(double v)
{
    const uint64_t bits = bits_of(v);
    const int stored = int((bits >> SignificandBits) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t(1) << SignificandBits) - 1);
    if (stored == 0)
        return {fraction, LowestUlpExponent};
    return {fraction | (uint64_t(1) << SignificandBits), stored - ExponentBias - SignificandBits};
}

// All values that read back as finite v != 0: [low, high], the ends
// included when the significand is even (a tie then goes to v).
struct Interval
{
    mpq_class low, high;
    bool closed;
};

// Works on the magnitude, each end lying halfway to the neighbouring double. For 1.0 the ends are
// 1 - 2^-54 and 1 + 2^-53. The smallest normal is a power of two as well, but the subnormals below
// it are a full ulp apart, hence the test on b.e.
Interval rounding_interval(double v)
{
    const Binary b = binary_of(v);
    const mpq_class value = exact_magnitude(v);
    const mpq_class ulp = power2(b.e);
    // Just above a power of two the gap below is half the gap above.
    const bool gapBelowHalved = b.m == (uint64_t(1) << SignificandBits) && b.e > LowestUlpExponent;
    const mpq_class below = gapBelowHalved ? ulp / 2 : ulp;
    return {value - below / 2, value + ulp / 2, b.m % 2 == 0};
}

bool inside(const mpq_class &x, const Interval &in)
{
    if (in.closed)
        return in.low <= x && x <= in.high;
    return in.low < x && x < in.high;
}

// Whether some decimal of at most `digits` significant digits reads back as v.
bool some_decimal_of_length_inside(const Interval &in, long digits)
{
    for (long e = decimal_exponent(in.low); e <= decimal_exponent(in.high); ++e) {
        // Within [10^e, 10^(e+1)) such decimals are the multiples of 10^(e-digits+1).
        const mpq_class decadeLow = power10(e), decadeHigh = power10(e + 1);
        const mpq_class unit = power10(e - digits + 1);
        const bool lowIsBound = in.low >= decadeLow;
        const mpq_class from = lowIsBound ? in.low : decadeLow;
        // The smallest multiple at or above the start is enough: if it misses the interval, larger
        // ones do too. An open lower end does not count, so a candidate lying on it moves up one
        // unit.
        mpq_class candidate = mpq_class(ceil_of(from / unit)) * unit;
        if (candidate == from && lowIsBound && !in.closed)
            candidate += unit;
        if (candidate < decadeHigh && inside(candidate, in))
            return true;
    }
    return false;
}

// A decimal written out: its sign, its significant digits (no leading or
// trailing zeros; "0" for zero) and its exact magnitude.
struct Written
{
    bool negative = false;
    std::string digits;
    mpq_class magnitude;
};

// Place value is lost here, "00120" becoming "12", so callers keep the magnitude or exponent
// separately.
std::string significant_digits(const std::string &allDigits)
{
    const size_t first = allDigits.find_first_not_of('0');
    if (first == std::string::npos)
        return "0";
    const size_t last = allDigits.find_last_not_of('0');
    return allDigits.substr(first, last - first + 1);
}

std::string digits_text(const mpz_class &n)
{
    return n.get_str(10);
}

bool all_digits(std::string_view s)
{
    return s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Parses the two layouts of the shortest notation,
//   -?(0|[1-9][0-9]*)\.[0-9]+   and   -?[1-9](\.[0-9]*[1-9])?e[+-](0[0-9]|[1-9][0-9]+),
// giving nullopt with a reason when the text follows neither.
std::optional<Written> parse_layout(std::string_view text, bool &positional, std::string &why)
{
    Written w;
    w.negative = !text.empty() && text.front() == '-';
    if (w.negative)
        text.remove_prefix(1);
    why = "neither the positional nor the exponent layout";
    if (const size_t e = text.find('e'); e != std::string_view::npos) {
        positional = false;
        const std::string_view mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        const bool leadOk = !mantissa.empty() && mantissa[0] >= '1' && mantissa[0] <= '9';
        const bool restOk = mantissa.size() == 1
            || (mantissa.size() > 2 && mantissa[1] == '.' && all_digits(mantissa.substr(2))
                && mantissa.back() != '0');
        const std::string_view exponentDigits = exponent.empty() ? exponent : exponent.substr(1);
        // The exponent needs a sign and at least two digits, and a leading zero is allowed only to
        // fill up to two: "e+05" and "e-310" pass, "e5" and "e+005" do not.
        const bool exponentOk = !exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')
            && exponentDigits.size() >= 2 && all_digits(exponentDigits)
            && (exponentDigits.size() == 2 || exponentDigits[0] != '0');
        if (!leadOk || !restOk || !exponentOk)
            return std::nullopt;
        const std::string rest
            = mantissa.size() > 2 ? std::string(mantissa.substr(2)) : std::string();
        w.digits = mantissa.substr(0, 1);
        w.digits += rest;
        const long value = std::stol(std::string(exponentDigits)) * (exponent[0] == '-' ? -1 : 1);
        // "1.25e-07" has two fraction digits, so it becomes 125 * 10^-9.
        w.magnitude = mpq_class(mpz_class(w.digits, 10)) * power10(value - long(rest.size()));
        return w;
    }
    positional = true;
    const size_t point = text.find('.');
    if (point == std::string_view::npos)
        return std::nullopt;
    const std::string integer(text.substr(0, point)), fraction(text.substr(point + 1));
    if (integer.empty() || !all_digits(integer) || (integer.size() > 1 && integer[0] == '0')
        || fraction.empty() || !all_digits(fraction))
        return std::nullopt;
    // A lone zero is the one fraction that may end in 0: "12.0" passes, "12.50" does not.
    if (fraction != "0" && fraction.back() == '0') {
        why = "a trailing zero in the fraction";
        return std::nullopt;
    }
    w.digits = significant_digits(integer + fraction);
    // Base 10 is spelled out because GMP's default would take a leading zero as octal. The
    // fraction is then reduced, as GMP's rational arithmetic and comparisons require: "0.0012" is
    // 12/10000, stored as 3/2500.
    w.magnitude = mpq_class(mpz_class(integer + fraction, 10), power(10, fraction.size()));
    w.magnitude.canonicalize();
    return w;
}

// The reference's layout, written straight from the digits and exponent.
std::string lay_out(bool negative, const std::string &digits, long e)
{
    // Here e is the exponent of the first digit. Digits "125" give "0.0125" for e = -2, "12500.0"
    // for e = 4 and "1.25e-07" for e = -7.
    std::string text = negative ? "-" : "";
    if (e >= -4 && e <= 15) {
        if (e < 0) {
            text += "0." + std::string(size_t(-e - 1), '0') + digits;
        } else {
            std::string padded = digits;
            while (padded.size() < size_t(e) + 1)
                padded += '0';
            const std::string integer = padded.substr(0, size_t(e) + 1);
            const std::string fraction = padded.substr(size_t(e) + 1);
            text += integer + "." + (fraction.empty() ? "0" : fraction);
        }
        return text;
    }
    text += digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    const std::string exponent = std::to_string(e < 0 ? -e : e);
    text += std::string(e < 0 ? "e-" : "e+") + (exponent.size() < 2 ? "0" : "") + exponent;
    return text;
}

} // namespace

mpq_class exact_magnitude(double v)
{
    const Binary b = binary_of(v);
    mpq_class q {mpz_class((unsigned long)b.m)};
    return q * power2(b.e);
}

double nearest_double(const mpq_class &magnitude, bool negative)
{
    const uint64_t signBit = negative ? uint64_t(1) << 63 : 0;
    if (magnitude == 0)
        return from_bits(signBit);
    const long e2 = binary_exponent(magnitude);
    // Normally the ulp lies 52 places below the leading bit, giving a significand of 53 bits. The
    // lower limit stops it at 2^-1074, so smaller magnitudes get fewer bits, as subnormals do.
    long ulpExponent = std::max(e2, long(LowestUlpExponent + SignificandBits)) - SignificandBits;
    if (ulpExponent > HighestUlpExponent)
        return from_bits(signBit | 0x7ff0000000000000);

    const mpq_class scaled = magnitude / power2(ulpExponent);
    mpz_class m = floor_of(scaled);
    const mpq_class remainder = scaled - mpq_class(m);
    const mpq_class half(1, 2);
    if (remainder > half || (remainder == half && mpz_odd_p(m.get_mpz_t())))
        ++m;
    // A carry out of the top makes m exactly 2^53, so halving it loses nothing. For the largest
    // binade this lifts the exponent to 972, which is why overflow is tested again below.
    if (m == power(2, SignificandBits + 1)) { // rounded up into the next binade
        m /= 2;
        ++ulpExponent;
    }
    if (ulpExponent > HighestUlpExponent)
        return from_bits(signBit | 0x7ff0000000000000);

    const uint64_t significand = m.get_ui();
    // A significand under 2^52 arises only at the lowest ulp, where the stored exponent is 0 and
    // the bits are the significand itself. A subnormal rounded up to 2^52 goes on to the normal
    // case with stored exponent 1.
    if (significand < (uint64_t(1) << SignificandBits)) // subnormal or zero
        return from_bits(signBit | significand);
    const auto stored = uint64_t(ulpExponent + ExponentBias + SignificandBits);
    return from_bits(signBit | stored << SignificandBits
                     | (significand - (uint64_t(1) << SignificandBits)));
}

std::optional<double> read_plain_decimal(std::string_view text)
{
    // Split into sign, significand and exponent first, then check each part
    // is made of what it may hold. (No regex: texts run to many thousands of
    // characters, which a backtracking matcher would recurse through.)
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string_view exponentPart;
    bool hasExponent = false;
    if (const size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
        exponentPart = text.substr(e + 1);
        text = text.substr(0, e);
        hasExponent = true;
    }
    const size_t point = text.find('.');
    const std::string_view integer = text.substr(0, point);
    const std::string_view fraction
        = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    bool exponentNegative = false;
    if (!exponentPart.empty() && (exponentPart.front() == '+' || exponentPart.front() == '-')) {
        exponentNegative = exponentPart.front() == '-';
        exponentPart.remove_prefix(1);
    }
    const auto allDigits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Digits may be missing on one side of the point, so "5." and ".5" pass, but "." and "1e+"
    // fail.
    if (!allDigits(integer) || !allDigits(fraction) || integer.size() + fraction.size() == 0
        || !allDigits(exponentPart) || (hasExponent && exponentPart.empty()))
        return std::nullopt;

    const mpz_class significand(std::string(integer) + std::string(fraction), 10);
    // Zero stays zero, sign kept, whatever the exponent, and has no leading digit to place below.
    if (significand == 0)
        return nearest_double(0, negative);
    mpz_class exponent(hasExponent ? std::string(exponentPart) : "0", 10);
    if (exponentNegative)
        exponent = -exponent;
    // value = significand * 10^scale; its leading digit sits at 10^lead.
    const mpz_class scale = exponent - long(fraction.size());
    // For "12.5e3" the significand is 125, scale is 3 - 1 = 2 and lead is 2 + 3 - 1 = 4. Both are
    // big integers because the exponent in the text may be of any length; the two limits then
    // spare building huge powers of ten.
    const mpz_class lead = scale + long(digits_text(significand).size()) - 1;
    if (lead > 400) // above 10^400: far beyond the largest double
        return nearest_double(power10(400), negative);
    if (lead < -400) // below 10^-399: far below half the smallest subnormal
        return nearest_double(0, negative);
    return nearest_double(mpq_class(significand) * power10(scale.get_si()), negative);
}

// Rounds the magnitude of a finite v, so the floor always goes toward zero and the sign outlives a
// zero result: -0.04 to one place is shown as "-0.0".
Rounded round_to_places(double v, int places, Tie tie)
{
    Rounded r;
    r.negative = std::signbit(v);
    r.places = places;
    const mpq_class scaled = exact_magnitude(v) * power10(places);
    r.coefficient = floor_of(scaled);
    // Doubling compares the remainder with one half exactly. 0.125 to two places scales to 12.5, a
    // tie: 12 to even, 13 away from zero.
    const mpq_class twiceRemainder = 2 * (scaled - mpq_class(r.coefficient));
    if (twiceRemainder > 1
        || (twiceRemainder == 1
            && (tie == Tie::AwayFromZero || mpz_odd_p(r.coefficient.get_mpz_t()))))
        ++r.coefficient;
    return r;
}

std::string fixed_text(const Rounded &r)
{
    const mpz_class scale = power(10, (unsigned long)r.places);
    const mpz_class integer = r.coefficient / scale;
    // Adding scale puts a 1 in front that holds the leading zeros until it is cut off: coefficient
    // 1005 with 3 places gives 5 + 1000, then "005". With no places the fraction is empty.
    std::string fraction = digits_text(r.coefficient % scale + scale).substr(1); // zero-padded
    std::string text = (r.negative ? "-" : "") + digits_text(integer);
    if (r.places > 0)
        text += "." + fraction;
    return text;
}

std::optional<Retained> retain(double num, int d)
{
    if (std::isinf(num))
        return std::nullopt;
    if (std::isnan(num))
        return Retained {true, {}};
    const Rounded r = round_to_places(num, d > 0 ? d : 0, Tie::AwayFromZero);
    // The limit counts the decimals too: at three places, 25 digits are left for the whole part.
    if (digits_text(r.coefficient).size() > 28)
        return std::nullopt;
    return Retained {false, r};
}

double round4(double v)
{
    if (!std::isfinite(v))
        return v;
    const Rounded r = round_to_places(v, 4, Tie::ToEven);
    // The second rounding, to a double, starts from the exact decimal, and the sign is passed
    // along so that -0.00001 gives -0.0.
    return nearest_double(mpq_class(r.coefficient) / power10(4), r.negative);
}

// Gives the first rule the text breaks, or an empty string when it is right.
std::string shortest_text_fault(double v, std::string_view text)
{
    if (std::isnan(v))
        return text == "nan" ? "" : "NaN is written nan";
    if (std::isinf(v)) {
        const char *expected = v < 0 ? "-inf" : "inf";
        return text == expected ? "" : std::string("this infinity is written ") + expected;
    }
    if (v == 0) {
        const char *expected = std::signbit(v) ? "-0.0" : "0.0";
        return text == expected ? "" : std::string("this zero is written ") + expected;
    }

    bool positional = false;
    std::string why;
    const std::optional<Written> w = parse_layout(text, positional, why);
    if (!w)
        return why;
    if (w->negative != std::signbit(v))
        return "wrong sign";
    // As v is not zero here, this also turns away a text of value zero, on which decimal_exponent
    // would loop without end.
    if (nearest_double(w->magnitude, w->negative) != v)
        return "does not read back as the value";

    // The exponent is the text's, not the value's: the double nearest 10^23 lies just below it,
    // yet its text "1e+23" has exponent 23.
    const long e = decimal_exponent(w->magnitude);
    if (positional != (e >= -4 && e <= 15))
        return positional ? "positional outside exponents -4..15" : "exponent layout inside -4..15";
    if (positional && (w->magnitude < 1) != (text.substr(w->negative ? 1 : 0, 2) == "0."))
        return "integer part is not a single 0 exactly below 1";

    const long length = long(w->digits.size());
    if (length > 17)
        return "more than 17 significant digits";
    const Interval in = rounding_interval(v);
    // One length less covers all shorter ones, since a shorter decimal can be padded with zeros.
    if (length > 1 && some_decimal_of_length_inside(in, length - 1))
        return "a shorter digit string reads back as the value";

    // The nearest decimals of this length on either side of v are the floor
    // and ceiling of v on the grid of its own decade.
    const mpq_class value = exact_magnitude(v);
    const mpq_class unit = power10(decimal_exponent(value) - length + 1);
    const mpq_class distance = abs(w->magnitude - value);
    const mpq_class below = mpq_class(floor_of(value / unit)) * unit;
    const mpq_class above = mpq_class(ceil_of(value / unit)) * unit;
    // Only a strictly nearer candidate is a fault, so either of two equally near texts is
    // accepted. One outside the interval would read back as another double.
    for (const mpq_class *candidate : {&below, &above})
        if (inside(*candidate, in) && abs(*candidate - value) < distance)
            return "a nearer digit string of the same length reads back as the value";
    return "";
}

std::string shortest_text(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    if (v == 0)
        return std::signbit(v) ? "-0.0" : "0.0";
    const mpq_class value = exact_magnitude(v);
    const Interval in = rounding_interval(v);
    const long e = decimal_exponent(value);
    // Lengths are tried upwards, so the first with a candidate in the interval is the shortest;
    // the nearer of the two wins, and the lower one on a tie.
    for (long length = 1; length <= 17; ++length) {
        const mpq_class unit = power10(e - length + 1);
        const mpq_class below = mpq_class(floor_of(value / unit)) * unit;
        const mpq_class above = mpq_class(ceil_of(value / unit)) * unit;
        std::optional<mpq_class> best;
        for (const mpq_class &c : {below, above})
            if (inside(c, in) && (!best || abs(c - value) < abs(*best - value)))
                best = c;
        if (!best)
            continue;
        // Taken afresh from the chosen decimal, because rounding up may have reached the next
        // power of ten.
        const long bestExponent = decimal_exponent(*best);
        // With at most 17 significant digits this scales to a whole number of 18 digits, so the
        // floor drops nothing: 0.3 becomes 3 * 10^17, trimmed to "3".
        const mpq_class scaledUp = *best / power10(bestExponent - 17);
        const std::string digits = significant_digits(digits_text(floor_of(scaledUp)));
        return lay_out(std::signbit(v), digits, bestExponent);
    }
    return "?"; // unreachable: 17 digits always suffice
}

std::string terminating_decimal(const mpq_class &q)
{
    // den = 2^a * 5^b; scaling by 10^max(a, b) makes the value whole.
    mpz_class den = q.get_den();
    // The denominator may hold no prime but 2 and 5, or the division below would cut digits off.
    // For 3/40, with 40 = 2^3 * 5, places is 3 and the coefficient 3 * 1000 / 40 = 75, giving
    // "0.075".
    const auto twos = long(mpz_scan1(den.get_mpz_t(), 0));
    mpz_class odd = den >> twos;
    const mpz_class five(5);
    const auto fives = long(mpz_remove(odd.get_mpz_t(), odd.get_mpz_t(), five.get_mpz_t()));
    const long places = std::max(twos, fives);
    Rounded r;
    r.negative = q < 0;
    r.places = int(places);
    r.coefficient = abs(q.get_num()) * power(10, (unsigned long)places) / den;
    return fixed_text(r);
}

double next_up(double v)
{
    // With the sign bit clear, doubles are ordered as their bits are, and a full fraction carries
    // into the exponent. So v must be +0.0 or positive and finite; the largest double steps to
    // infinity.
    return from_bits(bits_of(v) + 1);
}

} // namespace exactref
