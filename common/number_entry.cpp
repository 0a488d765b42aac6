#include "number_entry.h"
namespace numbers {
std::optional<double> text_to_number(QStringView) { return NotANumber; } // stub
}
