#pragma once

// The texts of number_format.h written into a buffer of at least
// MaxNumberText characters, as std::to_chars does, so that the benchmarks
// can set them beside it; each gives the length written.

namespace numbers {

inline constexpr int MaxNumberText = 32;
int write_shortest_text(double v, char *out);
int write_format_round4(double v, char *out);

} // namespace numbers
