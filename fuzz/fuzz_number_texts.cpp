// Eight bytes as a double's bit pattern, a ninth as a count of decimals: the
// shortest notation, the four-decimal text, the exact rounding with both tie
// rules and the dBm/mW rounding, all judged by the exact reference.

#include "dbmconv/power/power_units.h"
#include "judge.h"
#include "numbers/exact_decimal.h"
#include "numbers/number_format.h"
#include "oracle/exact_reference.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Seventeen significant digits tell any two finite doubles apart, and the sixteen hex digits also
// show a NaN's payload: 1.0 gives "1 [3ff0000000000000]".
QString bits_text(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return QStringLiteral("%1 [%2]").arg(v, 0, 'g', 17).arg(bits, 16, 16, QLatin1Char('0'));
}

// The text is judged by the rules it must meet, not by equality with the reference's text, which
// is worked out just for the message. Two equally near digit strings of the shortest length
// therefore both pass.
void shortest(double v)
{
    const QString text = numbers::shortest_text(v);
    const std::string fault = exactref::shortest_text_fault(v, text.toStdString());
    if (!fault.empty())
        judge::mismatch(QStringLiteral("shortest_text(%1) = \"%2\", reference \"%3\": %4")
                            .arg(bits_text(v), text,
                                 QString::fromStdString(exactref::shortest_text(v)),
                                 QString::fromStdString(fault)));
}

void four_decimals(double v)
{
    const double expected = exactref::round4(v);
    const double actual = numbers::round4(v);
    // Comparing bytes tells -0.0 from 0.0, which == would not; NaNs match whatever their payload.
    const bool same = std::memcmp(&expected, &actual, sizeof actual) == 0
        || (std::isnan(expected) && std::isnan(actual));
    const QString text = numbers::format_round4(v);
    // Judged against the expected double, not the actual one, so a wrong rounding cannot vouch for
    // its own text.
    const std::string fault = exactref::shortest_text_fault(expected, text.toStdString());
    if (!same || !fault.empty())
        judge::mismatch(QStringLiteral("round4(%1) = %2, format_round4 \"%3\", reference %4 \"%5\"")
                            .arg(bits_text(v), bits_text(actual), text, bits_text(expected),
                                 QString::fromStdString(exactref::shortest_text(expected))));
}

// Needs a finite v and places of zero or more: the reference would read an infinity's bits as an
// ordinary number, and fixed_text raises ten to the places as an unsigned power.
void rounding(double v, int places)
{
    using numbers::Tie;
    for (const Tie tie : {Tie::ToEven, Tie::AwayFromZero}) {
        const numbers::Decimal actual = numbers::round_exact(v, places, tie);
        const exactref::Rounded expected = exactref::round_to_places(
            v, places, tie == Tie::ToEven ? exactref::Tie::ToEven : exactref::Tie::AwayFromZero);
        if (actual.negative != expected.negative || actual.places != expected.places
            || actual.coefficient != expected.coefficient.get_str()
            || numbers::to_fixed_text(actual) != exactref::fixed_text(expected))
            judge::mismatch(QStringLiteral("round_exact(%1, %2, %3) = \"%4\", reference \"%5\"")
                                .arg(bits_text(v))
                                .arg(places)
                                .arg(tie == Tie::ToEven ? "to even" : "away from zero",
                                     QString::fromStdString(numbers::to_fixed_text(actual)),
                                     QString::fromStdString(exactref::fixed_text(expected))));
    }
}

// Compares what a user would see, with a refusal standing as "fails", so any v and any d may be
// passed.
void retaining(double v, int d)
{
    const std::optional<dbmconv::Retained> actual = dbmconv::retain_decimals(v, d);
    const std::optional<exactref::Retained> expected = exactref::retain(v, d);
    const QString actualText = actual ? dbmconv::result_text(*actual) : QStringLiteral("fails");
    const QString expectedText = !expected ? QStringLiteral("fails")
        : expected->isNan                  ? QStringLiteral("NaN")
                          : QString::fromStdString(exactref::fixed_text(expected->value));
    if (actualText != expectedText)
        judge::mismatch(QStringLiteral("retain_decimals(%1, %2) = \"%3\", reference \"%4\"")
                            .arg(bits_text(v))
                            .arg(d)
                            .arg(actualText, expectedText));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // With fewer than eight bytes there is no double to build.
    if (size < sizeof(double))
        return 0;
    double v;
    std::memcpy(&v, data, sizeof v);
    // Three decimals as the meter shows unless a ninth byte asks for others.
    const int places = size > sizeof v ? int(data[sizeof v] % 48) - 4 : 3;
    shortest(v);
    four_decimals(v);
    // The ninth byte gives -4 to 43 places (a byte of 7 gives 3), so this also meets counts at or
    // below zero and results too long to show.
    retaining(v, places);
    // NaN, infinities and negative counts are kept from rounding, which has no answer for them;
    // the checks above take them all.
    if (std::isfinite(v))
        rounding(v, places < 0 ? 0 : places);
    return 0;
}
