#include "number_text.h"

#include "exact_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace numbers {
namespace {

// Layout of the shortest round-trip digits, as the trace lines and the
// result fields show them.
std::string shortest_string(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";

    // Shortest digits that read back as v, nearest among equals: "d.ddde+XX".
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v,
                                            std::chars_format::scientific);
    const std::string_view scientific(buffer, size_t(end - buffer));
    const size_t ePos = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (c != '.')
            digits.push_back(c);
    int exponent = 0;
    const char *exponentText = scientific.data() + ePos + 1;
    if (*exponentText == '+')
        ++exponentText; // from_chars takes no plus sign
    std::from_chars(exponentText, end, exponent);

    std::string text = negative ? "-" : "";
    if (exponent >= -4 && exponent <= 15) {
        if (exponent >= 0) {
            const auto integerDigits = size_t(exponent) + 1;
            if (digits.size() < integerDigits)
                digits.append(integerDigits - digits.size(), '0');
            text.append(digits, 0, integerDigits);
            text.push_back('.');
            text += digits.size() > integerDigits ? digits.substr(integerDigits) : "0";
        } else {
            text += "0.";
            text.append(size_t(-exponent - 1), '0');
            text += digits;
        }
        return text;
    }
    text.push_back(digits.front());
    if (digits.size() > 1) {
        text.push_back('.');
        text.append(digits, 1);
    }
    text.push_back('e');
    text.push_back(exponent < 0 ? '-' : '+');
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    if (exponentDigits.size() < 2)
        text.push_back('0');
    text += exponentDigits;
    return text;
}

} // namespace

QString shortest_text(double v)
{
    return QString::fromLatin1(shortest_string(v));
}

double round4(double v)
{
    // From 2^52 up every double is a whole number, and so already rounded.
    if (!std::isfinite(v) || std::fabs(v) >= 0x1p52)
        return v;
    const Decimal rounded = round_exact(v, 4, Tie::ToEven);
    const std::string text = rounded.coefficient + "e-4";
    double magnitude = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return rounded.negative ? -magnitude : magnitude;
}

QString format_round4(double v)
{
    return shortest_text(round4(v));
}

} // namespace numbers
