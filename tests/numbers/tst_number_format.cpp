// The number texts: the shortest notation that reads back as the same
// double, and the four-decimal result text built on it.

#include "numbers/number_format.h"

#include <QTest>

#include <cmath>
#include <limits>

// Two table-driven tests: shortest_text on its own, then format_round4, which rounds to four
// decimals before writing the shortest form. Comparing text rather than doubles matters, because
// 0.0 equals -0.0 and NaN equals nothing, not even itself.
class TestNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortest_notation_data();
    void shortest_notation();
    void round4_then_shortest_data();
    void round4_then_shortest();
};

void TestNumberFormat::shortest_notation_data()
{
    // The column names and types must match the QFETCH lines in shortest_notation, and each row
    // streams its values in this order.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole number keeps a fraction digit") << 25.0 << "25.0";
    QTest::newRow("plain fraction") << 0.021 << "0.021";
    QTest::newRow("sixteen digits") << 47.61904761904762 << "47.61904761904762";
    // Some doubles need all 17 significant digits to read back as themselves; this one also lies
    // past the limit for positional form.
    QTest::newRow("seventeen digits with exponent")
        << 1.2345678901234568e17 << "1.2345678901234568e+17";
    QTest::newRow("exponent form, one digit") << 1e23 << "1e+23";
    QTest::newRow("small with two-digit exponent")
        << 5.000000000000001e-09 << "5.000000000000001e-09";
    // The rows from here to 1e16 pin both edges of positional notation: magnitudes from 1e-4 up to
    // but not including 1e16 are written out, others take an exponent of at least two digits.
    QTest::newRow("1e-05 switches to exponent") << 1e-5 << "1e-05";
    QTest::newRow("1e-04 stays positional") << 1e-4 << "0.0001";
    QTest::newRow("just below 1e-04") << 9.999999999999999e-05 << "9.999999999999999e-05";
    QTest::newRow("0.00011") << 0.00011 << "0.00011";
    QTest::newRow("1e15 stays positional") << 1e15 << "1000000000000000.0";
    // Doubles are 2 apart here, so this is the last one before 1e16.
    QTest::newRow("largest below 1e16") << 9999999999999998.0 << "9999999999999998.0";
    QTest::newRow("1e16 switches to exponent") << 1e16 << "1e+16";
    QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992.0";
    QTest::newRow("three-digit exponent") << 1e100 << "1e+100";
    QTest::newRow("negative") << -1.5 << "-1.5";
    QTest::newRow("negative small") << -1e-7 << "-1e-07";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    // The value is about 4.94e-324, and any one-digit text from 3e-324 to 7e-324 reads back as it.
    // Shortness alone does not decide, so the nearest, 5e-324, is expected.
    QTest::newRow("smallest subnormal, nearest of the shortest") << 0x1p-1074 << "5e-324";
    QTest::newRow("smallest normal") << 0x1p-1022 << "2.2250738585072014e-308";
    QTest::newRow("largest finite")
        << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-inf";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
    // The sign of a NaN is dropped, unlike the sign of zero or infinity.
    QTest::newRow("negative nan") << -std::numeric_limits<double>::quiet_NaN() << "nan";
}

void TestNumberFormat::shortest_notation()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numbers::shortest_text(value), text);
}

void TestNumberFormat::round4_then_shortest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Rounding gives 47.6190 and the shortest form then drops the trailing zero, so four decimals
    // are a maximum, not a fixed width.
    QTest::newRow("47.61904761904762") << 47.61904761904762 << "47.619";
    QTest::newRow("negative 47.61904761904762") << -47.61904761904762 << "-47.619";
    QTest::newRow("999.9999999999999 carries") << 999.9999999999999 << "1000.0";
    QTest::newRow("0.9999990000000001") << 0.9999990000000001 << "1.0";
    QTest::newRow("0.99995 lies above the half") << 0.99995 << "1.0";
    QTest::newRow("0.12345 lies above the half") << 0.12345 << "0.1235";
    QTest::newRow("2.00005 lies below the half") << 2.00005 << "2.0";
    QTest::newRow("1.00005 lies above the half") << 1.00005 << "1.0001";
    // The stored double is slightly under 0.00015, so it goes down to 0.0001. Treating the typed
    // text as a tie would give 0.0002, the even neighbour.
    QTest::newRow("0.00015 lies below the half") << 0.00015 << "0.0001";
    // 0.03125 is 312.5 ten-thousandths, an exact tie that goes to the even 312. The next row has
    // 937.5, where even means up, to 938.
    QTest::newRow("exact tie 1/32 goes to even") << 0.03125 << "0.0312";
    QTest::newRow("exact tie 3/32 goes to even") << 0.09375 << "0.0938";
    QTest::newRow("exact tie 1.03125 goes to even") << 1.03125 << "1.0312";
    QTest::newRow("negative tie goes to even") << -0.03125 << "-0.0312";
    // Rounding comes first, so no small exponent appears: 5e-6 becomes zero instead of 5e-06, and
    // the smallest nonzero result, 0.0001, is still positional.
    QTest::newRow("tiny becomes zero") << 5e-6 << "0.0";
    QTest::newRow("tiny negative keeps its sign") << -2.5e-5 << "-0.0";
    QTest::newRow("smallest subnormal") << 0x1p-1074 << "0.0";
    QTest::newRow("twelve integer digits") << 123456789012.34567 << "123456789012.3457";
    QTest::newRow("rounding up across a power of ten") << 99999999999.99995 << "100000000000.0";
    // Already exact at one decimal, so it must come back unchanged. Scaling it by 10^4 in double
    // arithmetic would not be exact, as the product needs more than 53 bits.
    QTest::newRow("halves are exact near 2^52") << 4503599627370495.5 << "4503599627370495.5";
    // A whole number has nothing to round, so the text is the one shortest_text gives, exponent
    // included.
    QTest::newRow("1e16 keeps its exponent") << 1e16 << "1e+16";
    QTest::newRow("1e23") << 1e23 << "1e+23";
    QTest::newRow("largest finite")
        << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-inf";
}

void TestNumberFormat::round4_then_shortest()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // Covers rounding and notation in one comparison, so when a row fails, check whether
    // shortest_notation passes to tell which step is at fault.
    QCOMPARE(numbers::format_round4(value), text);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_number_format.moc"
