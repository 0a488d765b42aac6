#include "field_number.h"

#include "number_entry.h"
#include "trace.h"

#include <QString>

namespace numbers {

std::optional<double> read_field_number(QStringView text, QStringView fieldName)
{
    const std::optional<double> value = text_to_number(text);
    if (!value)
        trace::diagnostic(fieldName.toString() + QStringLiteral(": not a number, press ignored"));
    return value;
}

} // namespace numbers
