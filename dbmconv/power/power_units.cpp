#include "dbmconv/power/power_units.h"

#include <cmath>

namespace dbmconv {

namespace {
// The widest coefficient the meter's fields are meant to show.
constexpr std::size_t MaxDigits = 28;
constexpr int FieldDecimals = 3;
} // namespace

std::optional<Retained> retain_decimals(double num, int d)
{
    if (std::isinf(num))
        return std::nullopt;
    if (std::isnan(num))
        return Retained {true, {}};
    Retained r;
    r.decimal = numbers::round_exact(num, d > 0 ? d : 0, numbers::Tie::AwayFromZero);
    if (r.decimal.coefficient.size() > MaxDigits)
        return std::nullopt;
    return r;
}

std::optional<Retained> power_unit(double num, int type)
{
    double n;
    if (type == DbmToMw) {
        n = std::pow(10.0, num / 10.0);
        if (std::isinf(n) && std::isfinite(num))
            return std::nullopt; // overflow
    } else {
        // Zero of either sign, negatives and -inf have no level in dBm; NaN
        // passes through to a NaN result.
        if (num <= 0.0)
            return std::nullopt;
        // Kept as a quotient of natural logarithms: 1000 mW must come out as
        // 29.999999999999996 before rounding, not log10's exact 30.
        n = 10.0 * (std::log(num) / std::log(10.0));
    }
    return retain_decimals(n, FieldDecimals);
}

QString result_text(const Retained &r)
{
    if (r.isNan)
        return QStringLiteral("NaN");
    return QString::fromStdString(numbers::to_fixed_text(r.decimal));
}

} // namespace dbmconv
