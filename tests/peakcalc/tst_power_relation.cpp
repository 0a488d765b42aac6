// peakcalc's power relation: the power left out, computed in IEEE
// arithmetic with its trace line, and the cases that give nothing and write
// nothing.

#include "peakcalc/power/power_relation.h"

#include "support/data_columns.h"
#include "support/expectations.h"
#include "support/output_capture.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using peakcalc::convert_function;
using peakcalc::PulsePowers;
using testsupport::column;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// Same double, to the last bit (so -0.0 differs from 0.0); any NaN matches NaN.
bool same_double(double a, double b)
{
    // NaN has many bit patterns, so two NaNs could differ in their bits; they are matched here
    // before the bits are compared. When just one side is NaN the answer is false.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

// A power computed from the other one; a power left out is absent.
struct ComputedRow
{
    // Rows are written with designated initializers, which C++ accepts only in declaration order.
    // Leaving out avg or peak gives an empty optional; width and freq have no initializer here, so
    // a row that forgot one would quietly hold 0.0.
    std::optional<double> avg = {};
    std::optional<double> peak = {};
    double width;
    double freq;
    double expected;
    QString traceLine;
};

// QFETCH looks a column up by the name of its variable and checks the type, so these names and
// field types must agree with the QFETCH lines in computes_the_missing_power().
const testsupport::Columns ComputedColumns(column("avg", &ComputedRow::avg),
                                           column("peak", &ComputedRow::peak),
                                           column("width", &ComputedRow::width),
                                           column("freq", &ComputedRow::freq),
                                           column("expected", &ComputedRow::expected),
                                           column("traceLine", &ComputedRow::traceLine));

// Values that give no result.
struct FailingRow
{
    std::optional<double> avg = {};
    std::optional<double> peak = {};
    double width;
    double freq;
};

// Kept apart from ComputedColumns because a failing row has no expected value or trace line to
// fetch.
const testsupport::Columns FailingColumns(column("avg", &FailingRow::avg),
                                          column("peak", &FailingRow::peak),
                                          column("width", &FailingRow::width),
                                          column("freq", &FailingRow::freq));

} // namespace

// The tests come as pairs of slots: Qt Test calls the one ending in _data to fill the table, then
// calls its partner once per row. The suffix is what joins them, so rename both together.
class TestPowerRelation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void computes_the_missing_power_data();
    void computes_the_missing_power();
    void fails_without_a_trace_data();
    void fails_without_a_trace();
};

void TestPowerRelation::computes_the_missing_power_data()
{
    ComputedColumns.add();
    // The rows fit peak = avg * 1000 / (width * freq), here 5 * 1000 / (10 * 20) = 25. Their trace
    // line holds the three inputs, the result and the word peak_power.
    ComputedColumns.add_row("peak from average, whole result",
                            {.avg = 5.0,
                             .width = 10.0,
                             .freq = 20.0,
                             .expected = 25.0,
                             .traceLine = u"5.0 10.0 20.0 25.0 peak_power"_s});
    ComputedColumns.add_row("peak keeps all digits unrounded",
                            {.avg = 1.0,
                             .width = 3.0,
                             .freq = 7.0,
                             .expected = 47.61904761904762,
                             .traceLine = u"1.0 3.0 7.0 47.61904761904762 peak_power"_s});
    // In doubles 0.1 * 3 is 0.30000000000000004, slightly more than 0.3, so the result lands just
    // under 1000. Dividing by width and freq one after the other may end in a different last
    // digit.
    ComputedColumns.add_row("peak divides by the rounded product 0.1*3",
                            {.avg = 0.3,
                             .width = 0.1,
                             .freq = 3.0,
                             .expected = 999.9999999999999,
                             .traceLine = u"0.3 0.1 3.0 999.9999999999999 peak_power"_s});
    ComputedColumns.add_row("peak large, exponent form in trace",
                            {.avg = 1e20,
                             .width = 1.0,
                             .freq = 1.0,
                             .expected = 1e23,
                             .traceLine = u"1e+20 1.0 1.0 1e+23 peak_power"_s});
    ComputedColumns.add_row("peak tiny, exponent form in trace",
                            {.avg = 1e-9,
                             .width = 10.0,
                             .freq = 20.0,
                             .expected = 5.000000000000001e-09,
                             .traceLine = u"1e-09 10.0 20.0 5.000000000000001e-09 peak_power"_s});
    ComputedColumns.add_row("peak from negative average",
                            {.avg = -5.0,
                             .width = 10.0,
                             .freq = 20.0,
                             .expected = -25.0,
                             .traceLine = u"-5.0 10.0 20.0 -25.0 peak_power"_s});
    ComputedColumns.add_row("peak infinite from infinite average",
                            {.avg = Inf,
                             .width = 1.0,
                             .freq = 1.0,
                             .expected = Inf,
                             .traceLine = u"inf 1.0 1.0 inf peak_power"_s});
    // A NaN result still counts as a result: it is returned and traced, not turned into an empty
    // optional.
    ComputedColumns.add_row("peak NaN from inf over inf",
                            {.avg = Inf,
                             .width = Inf,
                             .freq = 1.0,
                             .expected = std::nan(""),
                             .traceLine = u"inf inf 1.0 nan peak_power"_s});
    // The divisor is 1e-20, tiny but not zero, so the division goes ahead. The true value, about
    // 1e323, is beyond the largest double (about 1.8e308) and becomes infinity.
    ComputedColumns.add_row("peak overflows to infinity, no failure",
                            {.avg = 1e300,
                             .width = 1e-10,
                             .freq = 1e-10,
                             .expected = Inf,
                             .traceLine = u"1e+300 1e-10 1e-10 inf peak_power"_s});

    // The same relation solved for the average: 25 * 10 * 20 / 1000 = 5. The trace line is shorter
    // here, with the result and avg_power but no inputs.
    ComputedColumns.add_row("average from peak",
                            {.peak = 25.0,
                             .width = 10.0,
                             .freq = 20.0,
                             .expected = 5.0,
                             .traceLine = u"5.0 avg_power"_s});
    // The exact answer is 0.999999; the final 1 comes from rounding in the steps between.
    // Regrouping the factors may change that digit and fail the bitwise comparison.
    ComputedColumns.add_row("average multiplied in the fixed order",
                            {.peak = 47.619,
                             .width = 3.0,
                             .freq = 7.0,
                             .expected = 0.9999990000000001,
                             .traceLine = u"0.9999990000000001 avg_power"_s});
    ComputedColumns.add_row("average tiny",
                            {.peak = 0.1,
                             .width = 0.1,
                             .freq = 0.1,
                             .expected = 1.0000000000000002e-06,
                             .traceLine = u"1.0000000000000002e-06 avg_power"_s});
    // For the average, width is a factor and not a divisor, so zero is ordinary input. The same
    // zero fails when the average is given and the peak is wanted.
    ComputedColumns.add_row("average with zero width is zero, not a failure",
                            {.peak = 25.0,
                             .width = 0.0,
                             .freq = 20.0,
                             .expected = 0.0,
                             .traceLine = u"0.0 avg_power"_s});
    // -25 * 0.0 is -0.0, which == would accept as 0.0; the bit comparison and the trace text both
    // hold the sign in place.
    ComputedColumns.add_row("average keeps the sign of zero",
                            {.peak = -25.0,
                             .width = 0.0,
                             .freq = 20.0,
                             .expected = -0.0,
                             .traceLine = u"-0.0 avg_power"_s});
    ComputedColumns.add_row("average overflows to infinity",
                            {.peak = 1e300,
                             .width = 1e300,
                             .freq = 1e300,
                             .expected = Inf,
                             .traceLine = u"inf avg_power"_s});
}

void TestPowerRelation::computes_the_missing_power()
{
    QFETCH(std::optional<double>, avg);
    QFETCH(std::optional<double>, peak);
    QFETCH(double, width);
    QFETCH(double, freq);
    QFETCH(double, expected);
    QFETCH(QString, traceLine);

    // Capture starts before the call, since the trace is written during it, and the text is taken
    // before the first check: a failing check leaves the function at once, and Qt Test reports on
    // stdout by default.
    OutputCapture out(stdout);
    const std::optional<double> result = convert_function(
        {.avg_power = avg, .peak_power = peak, .pluse_width = width, .repet_freq = freq});
    const QString written = out.finish();

    // Must come before *result, because reading an empty optional is undefined; QVERIFY returns
    // from the function when it fails.
    QVERIFY(result.has_value());
    // Seventeen significant digits tell any two different finite doubles apart, so the message
    // shows even a miss in the last bit.
    QVERIFY2(same_double(*result, expected),
             qPrintable(QString::number(*result, 'g', 17) + QStringLiteral(" != ")
                        + QString::number(expected, 'g', 17)));
    QVERIFY(testsupport::wrote_lines(written, {traceLine}));
}

void TestPowerRelation::fails_without_a_trace_data()
{
    FailingColumns.add();
    FailingColumns.add_row("zero width", {.avg = 5.0, .width = 0.0, .freq = 20.0});
    FailingColumns.add_row("zero frequency", {.avg = 5.0, .width = 10.0, .freq = 0.0});
    // -0.0 * 20 is -0.0, which compares equal to 0.0, so it is a zero divisor as well.
    FailingColumns.add_row("negative zero width", {.avg = 5.0, .width = -0.0, .freq = 20.0});
    // Neither factor is zero, but 1e-400 lies below the smallest double above zero (about
    // 4.9e-324), so the product is 0. Checking width and freq separately would miss this case.
    FailingColumns.add_row("product underflows to zero",
                           {.avg = 5.0, .width = 1e-200, .freq = 1e-200});
    // One power has to be absent, and just one. The row with both given fails although 5 and 25
    // agree for width 10 and freq 20.
    FailingColumns.add_row("both powers absent", {.width = 10.0, .freq = 20.0});
    FailingColumns.add_row("both powers given",
                           {.avg = 5.0, .peak = 25.0, .width = 10.0, .freq = 20.0});
}

void TestPowerRelation::fails_without_a_trace()
{
    QFETCH(std::optional<double>, avg);
    QFETCH(std::optional<double>, peak);
    QFETCH(double, width);
    QFETCH(double, freq);

    OutputCapture out(stdout);
    const std::optional<double> result = convert_function(
        {.avg_power = avg, .peak_power = peak, .pluse_width = width, .repet_freq = freq});
    const QString written = out.finish();

    QVERIFY(!result.has_value());
    // A null QString equals an empty one, so this passes when no text was captured.
    QCOMPARE(written, QString());
}

// Makes a main() without an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestPowerRelation)
#include "tst_power_relation.moc"
