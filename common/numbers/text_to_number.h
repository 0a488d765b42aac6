#pragma once

#include <QStringView>

#include <optional>

namespace numbers {

// The result of text_to_number for text that is not a number.
inline constexpr std::nullopt_t NotANumber = std::nullopt;

// Reads the whole text of an entry field as a double, or gives NotANumber.
//
// Any Unicode white space counts as a blank and any Unicode decimal digit as
// the ASCII digit of the same value; blanks may only surround the number.
// Accepted: [sign] digits [. [digits]] | [sign] . digits, then an optional
// e|E [sign] digits; or [sign] inf | infinity | nan in any case. A single
// underscore may stand between two digits. The value is correctly rounded
// (ties to even) whatever the length of the text, overflows to an infinity
// and underflows to a zero of the written sign, and never depends on the
// process locale.
std::optional<double> text_to_number(QStringView text);

} // namespace numbers
