// Exact decimal rounding of doubles against the exact reference, both tie
// rules, over random bit patterns and values that sit exactly on a tie.

#include "numbers/exact_decimal.h"

#include "oracle/exact_reference.h"
#include "reference/case_source.h"
#include "reference/suite.h"

#include <QTest>

#include <cmath>

namespace {

QString decimal_text(const numbers::Decimal &d)
{
    return QStringLiteral("%1%2 / 10^%3")
        .arg(d.negative ? "-" : "+", QString::fromStdString(d.coefficient))
        .arg(d.places);
}

QString reference_text(const exactref::Rounded &r)
{
    return QStringLiteral("%1%2 / 10^%3")
        .arg(r.negative ? "-" : "+", QString::fromStdString(r.coefficient.get_str()))
        .arg(r.places);
}

// An odd multiple of 2^-k, exactly on a decimal tie at k - 1 places: its
// expansion ends in a lone 5 at the k-th decimal (odd/16 = ...0625 is a tie
// at 3 places, odd/32 = ...03125 at 4).
double odd_multiple(cases::Source &source, int k)
{
    const uint64_t odd = (source.next() >> source.below(60)) | 1;
    const double v = std::ldexp(double(odd & ((uint64_t(1) << 53) - 1)), -k);
    return source.one_in(2) ? -v : v;
}

} // namespace

class TestRoundingReference : public cases::Suite
{
    Q_OBJECT

private Q_SLOTS:
    void random_bit_patterns();
    void ties_at_three_four_and_any_places();

private:
    void check(double v, int places);
};

void TestRoundingReference::random_bit_patterns()
{
    cases::Source source("random_bit_patterns");
    const int count = cases::per_routine() / 2;
    for (int i = 0; i < count; ++i) {
        // Half of them where the decimals matter: binary exponents -30..90.
        const double v = source.one_in(2)
            ? source.finite_double()
            : std::ldexp(double(source.next() >> 11), int(source.between(-83, 37)))
                * (source.one_in(2) ? -1 : 1);
        // Mostly the places the programs use; now and then many more.
        const int places
            = source.one_in(4) ? int(source.between(0, 40)) : int(source.between(2, 5));
        check(v, places);
    }
}

void TestRoundingReference::ties_at_three_four_and_any_places()
{
    cases::Source source("ties_at_three_four_and_any_places");
    const int count = cases::per_routine() / 2;
    for (int i = 0; i < count; ++i) {
        // The places the programs use mostly; any up to 60 now and then.
        const int places = source.one_in(4) ? int(source.between(0, 60)) : source.one_in(2) ? 3 : 4;
        double v = odd_multiple(source, places + 1);
        // The tie itself mostly; its neighbours, just off the tie, too.
        if (source.one_in(4))
            v = std::nextafter(v, source.one_in(2) ? 0.0 : v * 2);
        check(v, places);
    }
}

void TestRoundingReference::check(double v, int places)
{
    using numbers::Tie;
    for (const Tie tie : {Tie::ToEven, Tie::AwayFromZero}) {
        const numbers::Decimal actual = numbers::round_exact(v, places, tie);
        const exactref::Rounded expected = exactref::round_to_places(
            v, places, tie == Tie::ToEven ? exactref::Tie::ToEven : exactref::Tie::AwayFromZero);
        const bool same = actual.negative == expected.negative && actual.places == expected.places
            && actual.coefficient == expected.coefficient.get_str();
        const std::string expectedText = exactref::fixed_text(expected);
        const std::string actualText = numbers::to_fixed_text(actual);
        if (!same || actualText != expectedText)
            m_mismatches.add(
                QStringLiteral(
                    "input %1 [%2], %3 places, ties %4: round_exact %5 \"%6\", reference %7 \"%8\"")
                    .arg(v, 0, 'g', 17)
                    .arg(QString::fromStdString(exactref::terminating_decimal(
                        std::signbit(v) ? -exactref::exact_magnitude(v)
                                        : exactref::exact_magnitude(v))))
                    .arg(places)
                    .arg(tie == Tie::ToEven ? "to even" : "away from zero", decimal_text(actual),
                         QString::fromStdString(actualText), reference_text(expected),
                         QString::fromStdString(expectedText)));
    }
}

QTEST_GUILESS_MAIN(TestRoundingReference)
#include "tst_rounding_reference.moc"
