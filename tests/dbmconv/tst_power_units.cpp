// dbmconv's rounding of a result to fixed decimals and its dBm/mW
// conversions, at the edges a field cannot reach.

#include "dbmconv/power/power_units.h"

#include <QTest>

#include <cmath>
#include <limits>

using dbmconv::DbmToMw;
using dbmconv::MwToDbm;

namespace {

// Also serves as the direction argument of std::nextafter, to step from a finite value to the next
// double above it.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double QuietNan = std::numeric_limits<double>::quiet_NaN();
// 2^-1074, about 4.94e-324: the least magnitude a double can hold above zero.
constexpr double Tiniest = std::numeric_limits<double>::denorm_min();
// Stands for an empty optional, so a row can expect a failure in the same text column as a result.
const QString Fails = QStringLiteral("(fails)");

// Comparing text rather than doubles lets a row check trailing zeros, the sign of a zero and NaN,
// which == on doubles would miss or reject.
QString shown(const std::optional<dbmconv::Retained> &r)
{
    return r ? dbmconv::result_text(*r) : Fails;
}

} // namespace

// Qt Test pairs a test with its rows by name: the slot ending in _data runs first and fills the
// table, then the test runs once per row. Rename both together.
class TestPowerUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void retains_decimals_of_the_exact_value_data();
    void retains_decimals_of_the_exact_value();
    void retains_one_decimal_by_default();
    void converts_between_dbm_and_mw_data();
    void converts_between_dbm_and_mw();
};

void TestPowerUnits::retains_decimals_of_the_exact_value_data()
{
    // Names and types here must match the QFETCH calls in the test, and each row must stream its
    // values in this order.
    QTest::addColumn<double>("num");
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("expected");

    // Exact ties: with three decimals only odd sixteenths are exactly halfway.
    QTest::newRow("tie 17/16 goes up where half-even goes down") << 1.0625 << 3 << "1.063";
    // -62.5 thousandths becomes -63; rounding half up would give -62.
    QTest::newRow("tie -1/16 goes away from zero") << -0.0625 << 3 << "-0.063";
    QTest::newRow("tie 5/16 goes up where half-even goes down") << 0.3125 << 3 << "0.313";
    QTest::newRow("tie 2^20+1/16 keeps every digit") << 1048576.0625 << 3 << "1048576.063";
    QTest::newRow("tie 2.5 with no decimals") << 2.5 << 0 << "3";
    // Were d = -2 taken as rounding to hundreds, the result would be zero.
    QTest::newRow("tie -2.5 with negative d means no decimals") << -2.5 << -2 << "-3";

    // The exact binary value decides, not the decimal literal.
    QTest::newRow("1.0005 lies just below the half") << 1.0005 << 3 << "1.000";
    QTest::newRow("2.0005 lies just above the half") << 2.0005 << 3 << "2.001";

    QTest::newRow("positive zero") << 0.0 << 3 << "0.000";
    QTest::newRow("negative zero keeps its sign") << -0.0 << 3 << "-0.000";
    // -0.4 thousandths rounds to zero, yet the sign of the input stays.
    QTest::newRow("small negative rounds to signed zero") << -0.0004 << 3 << "-0.000";
    QTest::newRow("smallest subnormal") << Tiniest << 3 << "0.000";
    QTest::newRow("negative smallest subnormal") << -Tiniest << 3 << "-0.000";

    // 28 coefficient digits at most: 25 integer digits with d = 3.
    QTest::newRow("largest double below 1e25 fits")
        << std::nextafter(1e25, 0.0) << 3 << "9999999999999998758486016.000";
    QTest::newRow("largest double above -1e25 fits")
        << std::nextafter(-1e25, 0.0) << 3 << "-9999999999999998758486016.000";
    // 1e25 is stored as 10000000000000000905969664: 26 integer digits and 3 decimals make 29, one
    // over the limit.
    QTest::newRow("double nearest 1e25 lies above it and fails") << 1e25 << 3 << Fails;
    QTest::newRow("double nearest -1e25 fails") << -1e25 << 3 << Fails;
    QTest::newRow("double nearest 1e28 lies below it and fits with d 0")
        << 1e28 << 0 << "9999999999999999583119736832";
    // Doubles here lie 2^41 apart, so one step up from the row above crosses 1e28 and needs a 29th
    // digit.
    QTest::newRow("next double above 1e28 fails with d 0")
        << std::nextafter(1e28, Inf) << 0 << Fails;
    QTest::newRow("largest double fails") << std::numeric_limits<double>::max() << 3 << Fails;

    QTest::newRow("infinity fails") << Inf << 3 << Fails;
    QTest::newRow("minus infinity fails") << -Inf << 3 << Fails;
    // NaN counts as a result, unlike the infinities, so the optional holds a value.
    QTest::newRow("NaN gives NaN") << QuietNan << 3 << "NaN";
}

void TestPowerUnits::retains_decimals_of_the_exact_value()
{
    QFETCH(double, num);
    QFETCH(int, d);
    QFETCH(QString, expected);
    QCOMPARE(shown(dbmconv::retain_decimals(num, d)), expected);
}

void TestPowerUnits::retains_one_decimal_by_default()
{
    // 0.25 is an exact tie at one decimal, so this also tells rounding away from zero from
    // half-even, which gives 0.2.
    QCOMPARE(shown(dbmconv::retain_decimals(0.25)), QStringLiteral("0.3"));
}

// The window tests type the full tables; these rows are the ones a field
// cannot reach or that pin the arithmetic itself.
void TestPowerUnits::converts_between_dbm_and_mw_data()
{
    QTest::addColumn<double>("num");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dBm: 10^24.999 shows all 25 exact digits")
        << 249.99 << DbmToMw << "9977000638225586977767424.000";
    // 10^40 is an ordinary double, but its 41 integer digits exceed what a result can keep.
    QTest::newRow("dBm: finite result over the digit limit fails") << 400.0 << DbmToMw << Fails;
    // 10^400 is beyond the largest double, about 1.8e308.
    QTest::newRow("dBm: overflow from a finite input fails") << 4000.0 << DbmToMw << Fails;
    QTest::newRow("dBm: largest double overflows and fails")
        << std::numeric_limits<double>::max() << DbmToMw << Fails;
    // 10^-400 is below the smallest subnormal; underflow is a result of zero, not a failure.
    QTest::newRow("dBm: -4000 underflows to zero") << -4000.0 << DbmToMw << "0.000";
    QTest::newRow("mW: any non-zero type converts from mW") << 1000.0 << 7 << "30.000";
    QTest::newRow("mW: negative type converts from mW") << 2.0 << -1 << "3.010";
    // -0.0 < 0 is false, so a test for negative input alone would let this through to the
    // logarithm.
    QTest::newRow("mW: negative zero fails") << -0.0 << MwToDbm << Fails;
    QTest::newRow("mW: minus infinity fails") << -Inf << MwToDbm << Fails;
    QTest::newRow("mW: negative subnormal fails") << -Tiniest << MwToDbm << Fails;
    // 10 * log10(4.94e-324) is about -3233.062, so the lower bound for mW is zero itself, not the
    // smallest normal double.
    QTest::newRow("mW: smallest subnormal has a level") << Tiniest << MwToDbm << "-3233.062";
    QTest::newRow("mW: largest double")
        << std::numeric_limits<double>::max() << MwToDbm << "3082.547";
    QTest::newRow("mW: NaN with sign bit gives NaN") << -QuietNan << MwToDbm << "NaN";
}

void TestPowerUnits::converts_between_dbm_and_mw()
{
    QFETCH(double, num);
    QFETCH(int, type);
    QFETCH(QString, expected);
    QCOMPARE(shown(dbmconv::power_unit(num, type)), expected);
}

// Runs without an application object, so what is tested here must not need one or an event loop.
QTEST_APPLESS_MAIN(TestPowerUnits)
#include "tst_power_units.moc"
