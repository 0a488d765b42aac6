#include "support/output_capture.h"
#include "peakcalc/power/power_relation.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

using peakcalc::convert_function;
using peakcalc::PulsePowers;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const auto absent = std::optional<double>();

// Same double, to the last bit (so -0.0 differs from 0.0); any NaN matches NaN.
bool sameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

} // namespace

class TestPowerRelation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void computesMissingPower_data();
    void computesMissingPower();
    void failsWithoutTrace_data();
    void failsWithoutTrace();
};

void TestPowerRelation::computesMissingPower_data()
{
    QTest::addColumn<std::optional<double>>("avg");
    QTest::addColumn<std::optional<double>>("peak");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("freq");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("trace");

    QTest::newRow("peak from average, whole result") << std::optional(5.0) << absent << 10.0 << 20.0
                                                     << 25.0 << "5.0 10.0 20.0 25.0 peak_power\n";
    QTest::newRow("peak keeps all digits unrounded")
        << std::optional(1.0) << absent << 3.0 << 7.0 << 47.61904761904762
        << "1.0 3.0 7.0 47.61904761904762 peak_power\n";
    QTest::newRow("peak divides by the rounded product 0.1*3")
        << std::optional(0.3) << absent << 0.1 << 3.0 << 999.9999999999999
        << "0.3 0.1 3.0 999.9999999999999 peak_power\n";
    QTest::newRow("peak large, exponent form in trace")
        << std::optional(1e20) << absent << 1.0 << 1.0 << 1e23
        << "1e+20 1.0 1.0 1e+23 peak_power\n";
    QTest::newRow("peak tiny, exponent form in trace")
        << std::optional(1e-9) << absent << 10.0 << 20.0 << 5.000000000000001e-09
        << "1e-09 10.0 20.0 5.000000000000001e-09 peak_power\n";
    QTest::newRow("peak from negative average") << std::optional(-5.0) << absent << 10.0 << 20.0
                                                << -25.0 << "-5.0 10.0 20.0 -25.0 peak_power\n";
    QTest::newRow("peak infinite from infinite average")
        << std::optional(inf) << absent << 1.0 << 1.0 << inf << "inf 1.0 1.0 inf peak_power\n";
    QTest::newRow("peak NaN from inf over inf") << std::optional(inf) << absent << inf << 1.0
                                                << std::nan("") << "inf inf 1.0 nan peak_power\n";
    QTest::newRow("peak overflows to infinity, no failure")
        << std::optional(1e300) << absent << 1e-10 << 1e-10 << inf
        << "1e+300 1e-10 1e-10 inf peak_power\n";

    QTest::newRow("average from peak")
        << absent << std::optional(25.0) << 10.0 << 20.0 << 5.0 << "5.0 avg_power\n";
    QTest::newRow("average multiplied in the fixed order")
        << absent << std::optional(47.619) << 3.0 << 7.0 << 0.9999990000000001
        << "0.9999990000000001 avg_power\n";
    QTest::newRow("average tiny") << absent << std::optional(0.1) << 0.1 << 0.1
                                  << 1.0000000000000002e-06 << "1.0000000000000002e-06 avg_power\n";
    QTest::newRow("average with zero width is zero, not a failure")
        << absent << std::optional(25.0) << 0.0 << 20.0 << 0.0 << "0.0 avg_power\n";
    QTest::newRow("average keeps the sign of zero")
        << absent << std::optional(-25.0) << 0.0 << 20.0 << -0.0 << "-0.0 avg_power\n";
    QTest::newRow("average overflows to infinity")
        << absent << std::optional(1e300) << 1e300 << 1e300 << inf << "inf avg_power\n";
}

void TestPowerRelation::computesMissingPower()
{
    QFETCH(std::optional<double>, avg);
    QFETCH(std::optional<double>, peak);
    QFETCH(double, width);
    QFETCH(double, freq);
    QFETCH(double, expected);
    QFETCH(QString, trace);

    OutputCapture out(stdout);
    const std::optional<double> result = convert_function(
        {.avg_power = avg, .peak_power = peak, .pluse_width = width, .repet_freq = freq});
    const QString written = out.finish();

    QVERIFY(result.has_value());
    QVERIFY2(sameDouble(*result, expected),
             qPrintable(QString::number(*result, 'g', 17) + QStringLiteral(" != ")
                        + QString::number(expected, 'g', 17)));
    QCOMPARE(written, trace);
}

void TestPowerRelation::failsWithoutTrace_data()
{
    QTest::addColumn<std::optional<double>>("avg");
    QTest::addColumn<std::optional<double>>("peak");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("freq");

    QTest::newRow("zero width") << std::optional(5.0) << absent << 0.0 << 20.0;
    QTest::newRow("zero frequency") << std::optional(5.0) << absent << 10.0 << 0.0;
    QTest::newRow("negative zero width") << std::optional(5.0) << absent << -0.0 << 20.0;
    QTest::newRow("product underflows to zero") << std::optional(5.0) << absent << 1e-200 << 1e-200;
    QTest::newRow("both powers absent") << absent << absent << 10.0 << 20.0;
    QTest::newRow("both powers given") << std::optional(5.0) << std::optional(25.0) << 10.0 << 20.0;
}

void TestPowerRelation::failsWithoutTrace()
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
    QCOMPARE(written, QString());
}

QTEST_APPLESS_MAIN(TestPowerRelation)
#include "tst_power_relation.moc"
