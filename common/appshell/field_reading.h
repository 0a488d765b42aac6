#pragma once

#include <optional>

class QLineEdit;

namespace appshell {

// The number an entry field holds, or NotANumber after a one-line
// diagnostic on the error stream naming the field by its object name; the
// window itself shows nothing for text that is no number.
std::optional<double> read_field_number(const QLineEdit &field);

} // namespace appshell
