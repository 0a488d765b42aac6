#pragma once

#include <QString>

namespace numbers {

// The shortest digits that read back as v (the nearest such when several
// do), written positionally for decimal exponents -4..15 and with an
// exponent otherwise: 25.0, 0.0001, 1e-05, 1.2345678901234568e+17, -0.0,
// nan, inf, -inf.
QString shortest_text(double v);

// v's exact value rounded to four decimals (ties to even), then the nearest
// double to that written in shortest notation: 47.61904761904762 -> 47.619.
QString format_round4(double v);

// The double nearest to v rounded to four decimals (ties to even).
double round4(double v);

} // namespace numbers
