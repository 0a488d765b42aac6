// The shortest notation and the four-decimal result text, judged by the exact
// reference: fewest digits that read back, nearest of that length, layout.

#include "numbers/number_format.h"

#include "oracle/exact_reference.h"
#include "reference/case_source.h"
#include "reference/suite.h"

#include <QTest>

#include <cmath>
#include <cstring>

namespace {

QString bits_text(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return QStringLiteral("%1 [%2]").arg(v, 0, 'g', 17).arg(bits, 16, 16, QLatin1Char('0'));
}

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// A double with few significant digits, so the shortest text is short and
// every layout shows up: k random digits at a decimal exponent.
double few_digits(cases::Source &source, long lowExponent, long highExponent)
{
    const std::string digits = source.digits(size_t(source.between(1, 17)));
    const std::string text = (source.one_in(2) ? "-" : "") + digits + "e"
        + std::to_string(source.between(lowExponent, highExponent));
    return *exactref::read_plain_decimal(text);
}

// An odd multiple of 2^-5: its exact value is a tie at 4 decimals.
double four_place_tie(cases::Source &source)
{
    const uint64_t odd = ((source.next() >> source.below(60)) | 1) & ((uint64_t(1) << 53) - 1);
    return std::ldexp(double(odd), -5) * (source.one_in(2) ? -1 : 1);
}

} // namespace

class TestShortestReference : public cases::Suite
{
    Q_OBJECT

private Q_SLOTS:
    void shortest_of_random_bit_patterns();
    void shortest_of_few_digit_values();
    void round4_of_random_bit_patterns();
    void round4_where_four_decimals_matter();
    void round4_of_ties_at_four_places();

private:
    void check_shortest(double v);
    void check_round4(double v);
};

void TestShortestReference::shortest_of_random_bit_patterns()
{
    cases::Source source("shortest_of_random_bit_patterns");
    const int count = cases::per_routine() / 2;
    for (int i = 0; i < count; ++i)
        check_shortest(source.any_double());
}

void TestShortestReference::shortest_of_few_digit_values()
{
    cases::Source source("shortest_of_few_digit_values");
    const int count = cases::per_routine() / 2;
    for (int i = 0; i < count; ++i) {
        // Half near the layout switches at 10^-4 and 10^16, half anywhere.
        const double v
            = source.one_in(2) ? few_digits(source, -340, 310) : few_digits(source, -25, 20);
        check_shortest(v);
        check_shortest(std::nextafter(v, 0.0));
    }
}

void TestShortestReference::round4_of_random_bit_patterns()
{
    cases::Source source("round4_of_random_bit_patterns");
    const int count = cases::per_routine() / 4;
    for (int i = 0; i < count; ++i)
        check_round4(source.any_double());
}

void TestShortestReference::round4_where_four_decimals_matter()
{
    cases::Source source("round4_where_four_decimals_matter");
    const int count = cases::per_routine() / 2;
    for (int i = 0; i < count; ++i) {
        switch (source.below(3)) {
        case 0: // powers computed from everyday inputs, 10^-9 .. 10^18
            check_round4(few_digits(source, -25, 2));
            break;
        case 1: // around 2^52, where every double becomes a whole number
            check_round4(std::ldexp(double(source.next() >> 11), int(source.between(-4, 2))));
            break;
        default: // any significand at magnitudes 2^-20 .. 2^60
            check_round4(std::ldexp(double(source.next() >> 11), int(source.between(-73, 7)))
                         * (source.one_in(2) ? -1 : 1));
            break;
        }
    }
}

void TestShortestReference::round4_of_ties_at_four_places()
{
    cases::Source source("round4_of_ties_at_four_places");
    const int count = cases::per_routine() / 4;
    for (int i = 0; i < count; ++i) {
        const double v = four_place_tie(source);
        check_round4(v);
        check_round4(std::nextafter(v, 0.0));
        check_round4(std::nextafter(v, 2 * v));
    }
}

void TestShortestReference::check_shortest(double v)
{
    const QString actual = numbers::shortest_text(v);
    const std::string fault = exactref::shortest_text_fault(v, actual.toStdString());
    if (!fault.empty())
        m_mismatches.add(QStringLiteral("input %1: shortest_text \"%2\", reference \"%3\" (%4)")
                             .arg(bits_text(v), actual,
                                  QString::fromStdString(exactref::shortest_text(v)),
                                  QString::fromStdString(fault)));
}

void TestShortestReference::check_round4(double v)
{
    const double expected = exactref::round4(v);
    const double actual = numbers::round4(v);
    const QString text = numbers::format_round4(v);
    const std::string fault = exactref::shortest_text_fault(expected, text.toStdString());
    if (!same_bits(actual, expected) || !fault.empty())
        m_mismatches.add(
            QStringLiteral("input %1: round4 %2 and format_round4 \"%3\", reference %4 \"%5\"%6")
                .arg(bits_text(v), bits_text(actual), text, bits_text(expected),
                     QString::fromStdString(exactref::shortest_text(expected)),
                     fault.empty() ? QString()
                                   : QStringLiteral(" (%1)").arg(QString::fromStdString(fault))));
}

QTEST_GUILESS_MAIN(TestShortestReference)
#include "tst_shortest_reference.moc"
