#pragma once

#include <QStringView>

#include <optional>

namespace appshell {

// The number an entry field holds, or NotANumber after a one-line
// diagnostic on the error stream naming the field; the window itself shows
// nothing for text that is no number.
std::optional<double> read_field_number(QStringView text, QStringView fieldName);

} // namespace appshell
