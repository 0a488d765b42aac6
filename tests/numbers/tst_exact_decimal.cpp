// Exact decimal rounding of a double's binary value, both tie rules, out to
// every digit of the extremes.

#include "numbers/exact_decimal.h"

#include "support/data_columns.h"

#include <QTest>

#include <cmath>
#include <limits>

using numbers::Tie;
using testsupport::column;

namespace {

// Joins the two steps under test: round_exact yields a Decimal, to_fixed_text spells it out. The
// result is a QString so that it compares directly with the QString expectations below, making the
// sign and trailing zeros part of each check.
QString rounded_text(double v, int places, Tie tie)
{
    return QString::fromStdString(numbers::to_fixed_text(numbers::round_exact(v, places, tie)));
}

// A value rounded to `places` decimals under each tie rule.
struct RoundingRow
{
    // A double on purpose: 1.0005 has already become its nearest binary value by the time it is
    // stored here, and that stored value is what gets rounded.
    double value;
    int places;
    QString awayFromZero;
    QString toEven;
};

// These names are the keys that QFETCH looks up at run time from its variable names, so renaming a
// column means renaming the matching local in rounds_the_exact_binary_value.
const testsupport::Columns RoundingColumns(column("value", &RoundingRow::value),
                                           column("places", &RoundingRow::places),
                                           column("awayFromZero", &RoundingRow::awayFromZero),
                                           column("toEven", &RoundingRow::toEven));

} // namespace

class TestExactDecimal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name minus _data, and runs that slot once per
    // row. Renaming only one of them breaks the pairing.
    void rounds_the_exact_binary_value_data();
    void rounds_the_exact_binary_value();
    void exact_expansion_of_extremes();
    void coefficient_has_no_leading_zeros();
};

void TestExactDecimal::rounds_the_exact_binary_value_data()
{
    // The columns must exist before the first row is added, because Qt Test checks row data
    // against them.
    RoundingColumns.add();
    // k/16 values are exact, so these are true ties.
    RoundingColumns.add_row(
        "tie 1.0625", {.value = 1.0625, .places = 3, .awayFromZero = "1.063", .toEven = "1.062"});
    // The rules work on magnitude: away from zero takes 0.0625 to 0.063 and the sign is put back,
    // so a negative tie moves down, not up.
    RoundingColumns.add_row(
        "tie -0.0625",
        {.value = -0.0625, .places = 3, .awayFromZero = "-0.063", .toEven = "-0.062"});
    // With zero places the expected text has no decimal point. 2.5 lies midway between 2 and 3, so
    // the even rule picks 2.
    RoundingColumns.add_row("tie 2.5 to whole",
                            {.value = 2.5, .places = 0, .awayFromZero = "3", .toEven = "2"});
    RoundingColumns.add_row("tie 0.5 to whole",
                            {.value = 0.5, .places = 0, .awayFromZero = "1", .toEven = "0"});
    // Both rules agree here, since 4 is both the even neighbour and the one farther from zero.
    RoundingColumns.add_row("tie -3.5 to whole",
                            {.value = -3.5, .places = 0, .awayFromZero = "-4", .toEven = "-4"});
    // The double nearest 0.1 has exactly 55 decimals, ending in 25. Dropping the final 5 is
    // therefore a true tie: the 2 before it stays under the even rule and becomes 3 under the
    // other.
    RoundingColumns.add_row(
        "tie in the 55th place of 0.1",
        {.value = 0.1,
         .places = 54,
         .awayFromZero = "0.100000000000000005551115123125782702118158340454101563",
         .toEven = "0.100000000000000005551115123125782702118158340454101562"});
    // The binary value decides, not the decimal text typed.
    RoundingColumns.add_row(
        "1.0005 lies below the half",
        {.value = 1.0005, .places = 3, .awayFromZero = "1.000", .toEven = "1.000"});
    RoundingColumns.add_row(
        "2.0005 lies above the half",
        {.value = 2.0005, .places = 3, .awayFromZero = "2.001", .toEven = "2.001"});
    // The sign survives even when every remaining digit is zero.
    RoundingColumns.add_row(
        "negative rounds to minus zero",
        {.value = -1e-9, .places = 3, .awayFromZero = "-0.000", .toEven = "-0.000"});
    // -0.0 compares equal to 0.0, so a test such as v < 0 would lose this sign; it has to come
    // from the sign bit.
    RoundingColumns.add_row(
        "minus zero", {.value = -0.0, .places = 3, .awayFromZero = "-0.000", .toEven = "-0.000"});
    RoundingColumns.add_row(
        "zero", {.value = 0.0, .places = 3, .awayFromZero = "0.000", .toEven = "0.000"});
    RoundingColumns.add_row(
        "smallest subnormal",
        {.value = 0x1p-1074, .places = 3, .awayFromZero = "0.000", .toEven = "0.000"});
    // Rounding up 9.999 carries through all three decimals and the integer digit, so the text
    // gains a digit in front.
    RoundingColumns.add_row(
        "carry through nines",
        {.value = 9.9996, .places = 3, .awayFromZero = "10.000", .toEven = "10.000"});
    // Doubles between 2 and 4 are multiples of 2^-51, so at most 51 decimals are nonzero. The
    // remaining nine of the 60 requested places must be filled with zeros.
    RoundingColumns.add_row(
        "exact digits of 2.0005",
        {.value = 2.0005,
         .places = 60,
         .awayFromZero = "2.000500000000000166977542903623543679714202880859375000000000",
         .toEven = "2.000500000000000166977542903623543679714202880859375000000000"});
    RoundingColumns.add_row("all integer digits, never an exponent",
                            {.value = std::pow(10.0, 24.999),
                             .places = 3,
                             .awayFromZero = "9977000638225505373388800.000",
                             .toEven = "9977000638225505373388800.000"});
    // The largest double is an integer of 309 digits, all of which must appear exactly.
    RoundingColumns.add_row(
        "largest finite",
        {.value = std::numeric_limits<double>::max(),
         .places = 0,
         .awayFromZero
         = "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368",
         .toEven
         = "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"});
}

void TestExactDecimal::rounds_the_exact_binary_value()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, awayFromZero);
    QFETCH(QString, toEven);
    // A failing QCOMPARE leaves the function, so the even rule goes unchecked for a row whose
    // first comparison fails.
    QCOMPARE(rounded_text(value, places, Tie::AwayFromZero), awayFromZero);
    QCOMPARE(rounded_text(value, places, Tie::ToEven), toEven);
}

void TestExactDecimal::exact_expansion_of_extremes()
{
    // 2^-1074 has 751 significant digits ending 1074 places after the point.
    const QString smallest = rounded_text(0x1p-1074, 1074, Tie::ToEven);
    // 2^-1074 is about 4.94e-324, so its first nonzero digit stands in the 324th place, after 323
    // zeros. With the 751 significant digits that makes 1074 places, and "0." brings the length to
    // 1076.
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
    // 0.0123 becomes 0.012, held as coefficient 12 with places 3, that is 12 / 10^3. The zeros
    // after the point are implied by places, not stored.
    const numbers::Decimal small = numbers::round_exact(0.0123, 3, Tie::AwayFromZero);
    QCOMPARE(small.coefficient, std::string("12"));
    QCOMPARE(small.places, 3);
    // A zero result keeps one digit rather than an empty coefficient, and since digits cannot
    // carry the sign, negative records it separately.
    const numbers::Decimal zero = numbers::round_exact(-0.0001, 3, Tie::AwayFromZero);
    QCOMPARE(zero.coefficient, std::string("0"));
    QVERIFY(zero.negative);
}

// Runs the tests without creating an application object, which suffices because no event loop is
// used. The moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestExactDecimal)
#include "tst_exact_decimal.moc"
