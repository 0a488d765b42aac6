#pragma once

#include <optional>

namespace peakcalc {

// One pulsed light source in the units its form shows: average power in mW,
// peak power in W, pulse width in ns and repetition frequency in kHz.
// Exactly one of the two powers is left out; that one gets computed.
struct PulsePowers
{
    std::optional<double> avg_power;
    std::optional<double> peak_power;
    double pluse_width = 0.0;
    double repet_freq = 0.0;
};

// The power left out of `values`, with a trace line of the result. Called as
// convert_function({.avg_power = a, .peak_power = std::nullopt,
//                   .pluse_width = w, .repet_freq = f}).
// Gives nothing when the peak power's divisor (width x frequency) is zero, or
// when not exactly one power is left out. IEEE arithmetic throughout: an
// overflow gives an infinity, infinity / infinity NaN, and neither fails.
std::optional<double> convert_function(const PulsePowers &values);

} // namespace peakcalc
