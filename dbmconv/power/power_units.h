#pragma once

#include "numbers/exact_decimal.h"

#include <QString>

#include <optional>

namespace dbmconv {

// A value rounded to a fixed number of decimals, or NaN.
struct Retained
{
    bool isNan = false;
    numbers::Decimal decimal; // meaningful only when !isNan
};

// The exact value of num rounded to d decimals (none when d <= 0), a tie
// going away from zero; the sign survives a result of zero. Fails for an
// infinity and for a result of more than 28 digits.
std::optional<Retained> retain_decimals(double num, int d = 1);

// The two values of power_unit's `type`; any value but DbmToMw converts
// mW to dBm.
inline constexpr int DbmToMw = 0;
inline constexpr int MwToDbm = 1;

// dBm to mW for DbmToMw, mW to dBm otherwise, rounded to three decimals.
// Fails when the result cannot be shown or mW is not above zero.
std::optional<Retained> power_unit(double num, int type = DbmToMw);

// The text a field shows for r: "NaN", or fixed-point digits, never an exponent.
QString result_text(const Retained &r);

} // namespace dbmconv
