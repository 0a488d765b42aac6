// The dBm/mW result rounding (half away from zero, 28-digit limit) and its
// text, against the exact reference.

#include "dbmconv/power/power_units.h"

#include "oracle/exact_reference.h"
#include "reference/case_source.h"
#include "reference/suite.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

QString product_text(const std::optional<dbmconv::Retained> &r)
{
    return r ? dbmconv::result_text(*r) : QStringLiteral("fails");
}

QString reference_text(const std::optional<exactref::Retained> &r)
{
    return !r      ? QStringLiteral("fails")
        : r->isNan ? QStringLiteral("NaN")
                   : QString::fromStdString(exactref::fixed_text(r->value));
}

bool same(const std::optional<dbmconv::Retained> &a, const std::optional<exactref::Retained> &b)
{
    if (!a || !b)
        return !a && !b;
    if (a->isNan || b->isNan)
        return a->isNan == b->isNan;
    return a->decimal.negative == b->value.negative && a->decimal.places == b->value.places
        && a->decimal.coefficient == b->value.coefficient.get_str();
}

} // namespace

class TestRetainReference : public cases::Suite
{
    Q_OBJECT

private Q_SLOTS:
    void random_values();
    void ties_at_three_places();
    void around_the_28_digit_limit();

private:
    void check(double v, int d);
};

void TestRetainReference::random_values()
{
    cases::Source source("random_values");
    const int count = cases::per_routine() / 2;
    for (int i = 0; i < count; ++i) {
        // Any bit pattern (infinities and NaN too), or a value where three
        // decimals matter; d = 3 as the programs call it, other d now and then.
        const double v = source.one_in(2)
            ? source.any_double()
            : std::ldexp(double(source.next() >> 11), int(source.between(-70, 40)))
                * (source.one_in(2) ? -1 : 1);
        const int d = source.one_in(4) ? int(source.between(-3, 32)) : 3;
        check(v, d);
    }
}

void TestRetainReference::ties_at_three_places()
{
    cases::Source source("ties_at_three_places");
    const int count = cases::per_routine() / 4;
    for (int i = 0; i < count; ++i) {
        // odd/16 ends in a lone 5 at the fourth decimal.
        const uint64_t odd = ((source.next() >> source.below(60)) | 1) & ((uint64_t(1) << 53) - 1);
        const double v = std::ldexp(double(odd), -4) * (source.one_in(2) ? -1 : 1);
        check(v, 3);
        check(std::nextafter(v, 0.0), 3);
        check(std::nextafter(v, 2 * v), 3);
    }
}

void TestRetainReference::around_the_28_digit_limit()
{
    cases::Source source("around_the_28_digit_limit");
    const int count = cases::per_routine() / 4;
    for (int i = 0; i < count; ++i) {
        // 28 digits hold 10^(28 - d) exclusive: try a few doubles either side.
        const int d = source.one_in(2) ? 3 : int(source.between(0, 30));
        double v = std::pow(10.0, 28 - d) * (source.one_in(2) ? -1 : 1);
        const int steps = int(source.between(-3, 3));
        for (int s = 0; s < std::abs(steps); ++s)
            v = std::nextafter(v, steps < 0 ? 0.0 : 2 * v);
        check(v, d);
        check(v / 10, d);
    }
}

void TestRetainReference::check(double v, int d)
{
    const std::optional<dbmconv::Retained> actual = dbmconv::retain_decimals(v, d);
    const std::optional<exactref::Retained> expected = exactref::retain(v, d);
    const QString actualText = product_text(actual);
    const QString expectedText = reference_text(expected);
    if (same(actual, expected) && actualText == expectedText)
        return;
    const mpq_class exact = std::isfinite(v) ? exactref::exact_magnitude(v) : mpq_class();
    const QString exactText = std::isfinite(v)
        ? QString::fromStdString(exactref::terminating_decimal(std::signbit(v) ? -exact : exact))
        : QStringLiteral("not finite");
    m_mismatches.add(
        QStringLiteral("input %1 [%2], d = %3: retain_decimals \"%4\", reference \"%5\"")
            .arg(v, 0, 'g', 17)
            .arg(exactText)
            .arg(d)
            .arg(actualText, expectedText));
}

QTEST_GUILESS_MAIN(TestRetainReference)
#include "tst_retain_reference.moc"
