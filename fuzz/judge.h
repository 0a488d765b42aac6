#pragma once

// What every fuzzer does with a disagreement: say what went in and what
// both sides answered, then stop, so libFuzzer keeps the input.

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace judge {

[[noreturn]] inline void mismatch(const QString &what)
{
    std::fprintf(stderr, "MISMATCH %s\n", what.toUtf8().constData());
    std::abort();
}

inline QString escaped(QStringView text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7f
            ? QString(c)
            : QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

} // namespace judge
