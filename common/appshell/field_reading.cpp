#include "appshell/field_reading.h"

#include "appshell/trace.h"
#include "numbers/text_to_number.h"

#include <QString>

namespace appshell {

std::optional<double> read_field_number(QStringView text, QStringView fieldName)
{
    const std::optional<double> value = numbers::text_to_number(text);
    if (!value)
        diagnostic_line(fieldName.toString() + QStringLiteral(": not a number, press ignored"));
    return value;
}

} // namespace appshell
