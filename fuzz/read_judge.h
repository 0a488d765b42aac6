#pragma once

// Field text read by the reader and by the grammar oracle: both must say no
// number, or both give the same double (any NaN for NaN).

#include "judge.h"
#include "numbers/text_to_number.h"
#include "oracle/grammar_oracle.h"

#include <cmath>
#include <cstring>

namespace judge {

inline QString answer(const std::optional<double> &v)
{
    return v ? QString::number(*v, 'g', 17) + (std::signbit(*v) ? " (sign set)" : "")
             : QStringLiteral("no number");
}

inline void reading(QStringView text)
{
    if (text.isEmpty())
        return; // the callers never ask about an empty field
    const std::optional<double> oracle = grammar::read(text);
    const std::optional<double> reader = numbers::text_to_number(text);
    const bool same = !oracle || !reader ? !oracle && !reader
                                         : (std::isnan(*oracle) && std::isnan(*reader))
            || std::memcmp(&*oracle, &*reader, sizeof(double)) == 0;
    if (!same)
        mismatch(QStringLiteral("input \"%1\": grammar says %2, text_to_number %3")
                     .arg(escaped(text), answer(oracle), answer(reader)));
}

} // namespace judge
