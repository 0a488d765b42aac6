#include "appshell/field_reading.h"

#include "numbers/text_to_number.h"
#include "streams/trace.h"

#include <QLineEdit>
#include <QString>

namespace appshell {

std::optional<double> read_field_number(const QLineEdit &field)
{
    const std::optional<double> value = numbers::text_to_number(field.text());
    if (!value)
        streams::diagnostic_line(field.objectName()
                                 + QStringLiteral(": not a number, press ignored"));
    return value;
}

} // namespace appshell
