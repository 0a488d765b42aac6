#include "exact_decimal.h"
namespace numbers {
Decimal round_exact(double, int places, Tie) { return {false, "0", places}; } // stub
std::string to_fixed_text(const Decimal &) { return "0"; }
}
