#include "numbers/exact_decimal.h"

#include <QTest>

#include <cmath>
#include <limits>

using numbers::Tie;

namespace {

QString rounded_text(double v, int places, Tie tie)
{
    return QString::fromStdString(numbers::to_fixed_text(numbers::round_exact(v, places, tie)));
}

} // namespace

class TestExactDecimal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rounds_the_exact_binary_value_data();
    void rounds_the_exact_binary_value();
    void exact_expansion_of_extremes();
    void coefficient_has_no_leading_zeros();
};

void TestExactDecimal::rounds_the_exact_binary_value_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("awayFromZero");
    QTest::addColumn<QString>("toEven");

    // k/16 values are exact, so these are true ties.
    QTest::newRow("tie 1.0625") << 1.0625 << 3 << "1.063"
                                << "1.062";
    QTest::newRow("tie -0.0625") << -0.0625 << 3 << "-0.063"
                                 << "-0.062";
    QTest::newRow("tie 2.5 to whole") << 2.5 << 0 << "3"
                                      << "2";
    QTest::newRow("tie 0.5 to whole") << 0.5 << 0 << "1"
                                      << "0";
    QTest::newRow("tie -3.5 to whole") << -3.5 << 0 << "-4"
                                       << "-4";
    QTest::newRow("tie in the 55th place of 0.1")
        << 0.1 << 54 << "0.100000000000000005551115123125782702118158340454101563"
        << "0.100000000000000005551115123125782702118158340454101562";
    // The binary value decides, not the decimal text typed.
    QTest::newRow("1.0005 lies below the half") << 1.0005 << 3 << "1.000"
                                                << "1.000";
    QTest::newRow("2.0005 lies above the half") << 2.0005 << 3 << "2.001"
                                                << "2.001";
    QTest::newRow("negative rounds to minus zero") << -1e-9 << 3 << "-0.000"
                                                   << "-0.000";
    QTest::newRow("minus zero") << -0.0 << 3 << "-0.000"
                                << "-0.000";
    QTest::newRow("zero") << 0.0 << 3 << "0.000"
                          << "0.000";
    QTest::newRow("smallest subnormal") << 0x1p-1074 << 3 << "0.000"
                                        << "0.000";
    QTest::newRow("carry through nines") << 9.9996 << 3 << "10.000"
                                         << "10.000";
    QTest::newRow("exact digits of 2.0005")
        << 2.0005 << 60 << "2.000500000000000166977542903623543679714202880859375000000000"
        << "2.000500000000000166977542903623543679714202880859375000000000";
    QTest::newRow("all integer digits, never an exponent")
        << std::pow(10.0, 24.999) << 3 << "9977000638225505373388800.000"
        << "9977000638225505373388800.000";
    QTest::newRow("largest finite")
        << std::numeric_limits<double>::max() << 0
        << "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"
        << "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368";
}

void TestExactDecimal::rounds_the_exact_binary_value()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, awayFromZero);
    QFETCH(QString, toEven);
    QCOMPARE(rounded_text(value, places, Tie::AwayFromZero), awayFromZero);
    QCOMPARE(rounded_text(value, places, Tie::ToEven), toEven);
}

void TestExactDecimal::exact_expansion_of_extremes()
{
    // 2^-1074 has 751 significant digits ending 1074 places after the point.
    const QString smallest = rounded_text(0x1p-1074, 1074, Tie::ToEven);
    QVERIFY(smallest.startsWith("0." + QString(323, u'0') + "49406564584124654"));
    QVERIFY(smallest.endsWith("5625"));
    QCOMPARE(smallest.size(), 1076);
    // One more place adds a zero and changes nothing else.
    QCOMPARE(rounded_text(0x1p-1074, 1075, Tie::AwayFromZero), smallest + "0");
    // Rounding one place short of exact is a true tie (the last digit is 5).
    QCOMPARE(rounded_text(0x1p-1074, 1073, Tie::ToEven).back(), smallest.at(smallest.size() - 2));
}

void TestExactDecimal::coefficient_has_no_leading_zeros()
{
    const numbers::Decimal small = numbers::round_exact(0.0123, 3, Tie::AwayFromZero);
    QCOMPARE(small.coefficient, std::string("12"));
    QCOMPARE(small.places, 3);
    const numbers::Decimal zero = numbers::round_exact(-0.0001, 3, Tie::AwayFromZero);
    QCOMPARE(zero.coefficient, std::string("0"));
    QVERIFY(zero.negative);
}

QTEST_APPLESS_MAIN(TestExactDecimal)
#include "tst_exact_decimal.moc"
