// The exact reference judged on its own: known anchors, and agreement with
// the C library on the plain cases, so a fault in it cannot pass for a fault
// (or the lack of one) in the code it checks.

#include "oracle/exact_reference.h"

#include "reference/case_source.h"
#include "support/data_columns.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using testsupport::column;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Largest = std::numeric_limits<double>::max();
constexpr double Smallest = std::numeric_limits<double>::denorm_min();

// The C library's shortest round-trip digits, found by trying each length;
// the nearest of a length is what printf's correct rounding gives.
std::string c_library_shortest_digits(double v, int &exponent)
{
    char buffer[64];
    // The precision counts digits after the point, so 0 to 16 tries 1 to 17 significant digits.
    // Seventeen are enough to tell any two doubles apart, so the buffer ends up holding a text
    // that reads back as v: 0.1 stops at once with "1e-01".
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, v);
        if (std::strtod(buffer, nullptr) == v)
            break;
    }
    std::string digits;
    const char *p = buffer + (buffer[0] == '-');
    // The scan ends at the 'e', which "%e" writes only for finite values, so v must be neither
    // infinite nor NaN. The minus was stepped over above: the digits are those of the magnitude.
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

// A value rounded to `places` decimals under each tie rule.
struct RoundingRow
{
    double value;
    int places;
    QString toEven;
    QString awayFromZero;
};

// QFETCH in rounds_known_values finds its columns by these names, so a name changed here must be
// changed there too.
const testsupport::Columns RoundingColumns(column("value", &RoundingRow::value),
                                           column("places", &RoundingRow::places),
                                           column("toEven", &RoundingRow::toEven),
                                           column("awayFromZero", &RoundingRow::awayFromZero));

} // namespace

// Qt Test runs initTestCase first, then the other slots in the order declared; a slot ending in
// _data only supplies the rows for its namesake. The class has no mismatch record, so a
// generated-case loop stops at its first wrong case.
class TestExactReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reads_known_decimals_data();
    void reads_known_decimals();
    void agrees_with_the_c_library_on_reading();
    void rounds_known_values_data();
    void rounds_known_values();
    void retains_within_28_digits();
    void judges_shortest_texts_data();
    void judges_shortest_texts();
    void own_shortest_text_passes_its_own_judgement_and_the_c_library();
};

void TestExactReference::initTestCase()
{
    // Creating the application object may have taken the locale from the environment. In one with
    // a decimal comma, strtod would stop at the point of "0.5" and snprintf would write a comma,
    // which the digit scan would take for a digit.
    std::setlocale(LC_ALL, "C");
}

void TestExactReference::reads_known_decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("one tenth") << "0.1" << 0x1.999999999999ap-4;
    // 1e23 is 5^23 * 2^23, and 5^23 needs 54 bits, one more than a double holds. It is therefore
    // an exact tie, and the even neighbour is the lower one, 99999999999999991611392.
    QTest::newRow("ten to the 23 is below the decimal") << "1e23" << 0x1.52d02c7e14af6p+76;
    QTest::newRow("exact value of 2.0005")
        << "2.000500000000000166977542903623543679714202880859375" << 2.0005;
    // Doubles from 2^53 = 9007199254740992 up are 2 apart. The text ending in 993 lies midway
    // between 992 and 994, and 992 is even in its last bit; the one ending in 995 lies midway
    // between 994 and 996, where the upper is even.
    QTest::newRow("tie between 2^53 and its successor goes even") << "9007199254740993" << 0x1p53;
    QTest::newRow("tie above 2^53 + 2 goes even, upwards")
        << "9007199254740995" << 0x1.0000000000002p53;
    QTest::newRow("largest finite") << "1.7976931348623157e308" << Largest;
    // This is the midpoint of the largest double and 2^1024. The largest double has an odd last
    // bit, so the tie goes up, out of the finite range.
    QTest::newRow("overflow threshold rounds to infinity")
        << "1.79769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792e308"
        << Inf;
    QTest::newRow("minus zero") << "-0e5" << -0.0;
    QTest::newRow("smallest subnormal") << "5e-324" << Smallest;
    // Half of the smallest subnormal is 2^-1075 exactly, a tie between 0 and 1 units, and 0 is
    // even. The next row is 1.5 units, a tie between 1 and 2, and 2 is even.
    QTest::newRow("half the smallest subnormal goes to zero")
        << "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324"
        << 0.0;
    QTest::newRow("three halves of it go to two ulps (even)")
        << "7.4109846876186981626485318930233205854758970392148714663837852375101326090531312779794975454245398856969484704316857659638998506553390969459816219401617281718945106978546710679176872575177347315553307795408549809608457500958111373034747658096871009590975442271004757307809711118935784838675653998783503015228055934046593739791790738723868299395818481660169122019456499931289798411362062484498678713572180352209017023903285791732520220528974020802906854021606612375549983402671300035812486479041385743401875520901590172592547146296175134159774938718574737870961645638908718119841271673056017045493004705269590165763776884908267986972573366521765567941072508764337560846003984904972149117463085539556354188641513168478436313080237596295773983001708984375e-324"
        << 2 * Smallest;
    // An exponent of 3000 digits fits no built-in integer type, yet it still has to give a
    // definite answer.
    QTest::newRow("exponent of thousands of digits") << "1e" + QString(3000, u'9') << Inf;
    // The 5000 zeros make the digits 0.15 * 10^-5000, and the exponent 5001 lifts that to 1.5.
    // Neither the zeros nor the exponent may be judged alone as underflow or overflow.
    QTest::newRow("long zero run brought back") << "0." + QString(5000, u'0') + "15e5001" << 1.5;
}

void TestExactReference::reads_known_decimals()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> value = exactref::read_plain_decimal(text.toStdString());
    QVERIFY(value.has_value());
    QCOMPARE(*value, expected);
    // Zero and minus zero compare equal, so only the sign bit tells whether "-0e5" kept its sign.
    QCOMPARE(std::signbit(*value), std::signbit(expected));
}

void TestExactReference::agrees_with_the_c_library_on_reading()
{
    // glibc's strtod rounds correctly too: a third, unrelated opinion.
    cases::Source source("agrees_with_the_c_library_on_reading");
    for (int i = 0; i < 20000; ++i) {
        // The exponents reach past both ends of the range: one digit at e-360 is below half the
        // smallest subnormal and reads as zero, and a nonzero whole number at e330 reads as
        // infinity.
        const std::string text = source.digits(size_t(source.between(1, 40))) + "e"
            + std::to_string(source.between(-360, 330));
        const double c = std::strtod(text.c_str(), nullptr);
        const std::optional<double> ours = exactref::read_plain_decimal(text);
        QVERIFY2(ours && (*ours == c), text.c_str());
    }
}

void TestExactReference::rounds_known_values_data()
{
    RoundingColumns.add();
    // 1.0625 is 17/16, held exactly, so it is 1062.5 thousandths and the two rules part: 1062 is
    // even, 1063 is away from zero. The negative row does the same on the magnitude, 62.5 giving
    // 62 or 63.
    RoundingColumns.add_row(
        "exact tie 1.0625",
        {.value = 1.0625, .places = 3, .toEven = "1.062", .awayFromZero = "1.063"});
    RoundingColumns.add_row(
        "negative exact tie",
        {.value = -0.0625, .places = 3, .toEven = "-0.062", .awayFromZero = "-0.063"});
    // Not a tie, because the double nearest to 1.0005 falls just short of it. Both rules must
    // round the stored value and not the decimal it was written as; 2.0005 below errs the other
    // way.
    RoundingColumns.add_row(
        "1.0005 lies below the half",
        {.value = 1.0005, .places = 3, .toEven = "1.000", .awayFromZero = "1.000"});
    RoundingColumns.add_row(
        "2.0005 lies above the half",
        {.value = 2.0005, .places = 3, .toEven = "2.001", .awayFromZero = "2.001"});
    RoundingColumns.add_row(
        "four-place tie 0.03125",
        {.value = 0.03125, .places = 4, .toEven = "0.0312", .awayFromZero = "0.0313"});
    RoundingColumns.add_row(
        "negative rounds to minus zero",
        {.value = -1e-9, .places = 3, .toEven = "-0.000", .awayFromZero = "-0.000"});
    RoundingColumns.add_row("no places",
                            {.value = 2.5, .places = 0, .toEven = "2", .awayFromZero = "3"});
    // 1e22 is the largest power of ten a double holds exactly, since 5^22 still fits in 53 bits,
    // so all the zeros are true digits.
    RoundingColumns.add_row("large whole number",
                            {.value = 1e22,
                             .places = 2,
                             .toEven = "10000000000000000000000.00",
                             .awayFromZero = "10000000000000000000000.00"});
}

void TestExactReference::rounds_known_values()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, toEven);
    QFETCH(QString, awayFromZero);
    using exactref::Tie;
    // Comparing texts rather than numbers also checks the trailing zeros and the sign of a result
    // that rounds to zero, such as "-0.000".
    QCOMPARE(QString::fromStdString(
                 exactref::fixed_text(exactref::round_to_places(value, places, Tie::ToEven))),
             toEven);
    QCOMPARE(QString::fromStdString(
                 exactref::fixed_text(exactref::round_to_places(value, places, Tie::AwayFromZero))),
             awayFromZero);
}

void TestExactReference::retains_within_28_digits()
{
    const auto text = [](double v, int d) {
        const auto r = exactref::retain(v, d);
        return !r      ? QStringLiteral("fails")
            : r->isNan ? QStringLiteral("NaN")
                       : QString::fromStdString(exactref::fixed_text(r->value));
    };
    // The limit counts whole and decimal digits together. The double below 1e25 has 25 whole
    // digits, and 3 places make 28; 1e25 itself has 26, which makes 29 and fails.
    QCOMPARE(text(std::nextafter(1e25, 0.0), 3), "9999999999999998758486016.000");
    QCOMPARE(text(1e25, 3), "fails");
    QCOMPARE(text(9.5, 27), "9.500000000000000000000000000"); // 28 coefficient digits
    QCOMPARE(text(10.5, 27), "fails"); // 29
    QCOMPARE(text(0.5, 27), "0.500000000000000000000000000"); // leading zero not counted
    QCOMPARE(text(0.5, 28), "0.5000000000000000000000000000");
    QCOMPARE(text(0.5, 29), "fails");
    // The coefficient of zero is just 0, so even 40 places stay within the limit.
    QCOMPARE(text(0.0, 40), "0.0000000000000000000000000000000000000000");
    QCOMPARE(text(Inf, 3), "fails");
    QCOMPARE(text(std::nan(""), 3), "NaN");
    // A negative count of places acts here as none: tens would give 0, but the result is a whole
    // number. It is 3 and not 2, so the tie goes away from zero.
    QCOMPARE(text(2.5, -1), "3");
}

void TestExactReference::judges_shortest_texts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30000000000000004" << true;
    QTest::newRow("0.3 does not read back as 0.1 + 0.2") << 0.1 + 0.2 << "0.3" << false;
    QTest::newRow("5e-324") << Smallest << "5e-324" << true;
    // The exact value is about 4.94e-324. Both 4e-324 and 5e-324 read back as it, and of equally
    // short texts the nearer one is required.
    QTest::newRow("4e-324 reads back but is not the nearest") << Smallest << "4e-324" << false;
    QTest::newRow("4.9e-324 is longer than needed") << Smallest << "4.9e-324" << false;
    // These four rows fix the upper switch of notation: positional at 1e15, exponent form at 1e16.
    // The lower switch, further down, lies between 0.0001 and 1e-05.
    QTest::newRow("1e15 is positional") << 1e15 << "1000000000000000.0" << true;
    QTest::newRow("1e15 in exponent form") << 1e15 << "1e+15" << false;
    QTest::newRow("1e16 in exponent form") << 1e16 << "1e+16" << true;
    QTest::newRow("1e16 positional") << 1e16 << "10000000000000000.0" << false;
    QTest::newRow("trailing zero") << 25.0 << "25.00" << false;
    QTest::newRow("no fraction digit") << 25.0 << "25." << false;
    QTest::newRow("one-digit exponent") << 1e-5 << "1e-5" << false;
    QTest::newRow("1e-05") << 1e-5 << "1e-05" << true;
    QTest::newRow("0.0001") << 1e-4 << "0.0001" << true;
    QTest::newRow("leading zero in exponent of three digits") << 1e100 << "1e+0100" << false;
    QTest::newRow("wrong sign") << -1.5 << "1.5" << false;
    QTest::newRow("largest finite") << Largest << "1.7976931348623157e+308" << true;
    // Cutting to 16 digits rounds up past the overflow threshold of about 1.79769313486231581e308,
    // so this text reads as infinity.
    QTest::newRow("largest finite one digit short") << Largest << "1.797693134862316e+308" << false;
    QTest::newRow("negative zero") << -0.0 << "-0.0" << true;
    QTest::newRow("negative zero unsigned") << -0.0 << "0.0" << false;
    QTest::newRow("2^-1022") << 0x1p-1022 << "2.2250738585072014e-308" << true;
    // The decimal 1e23 is a tie that reads as this double, so one digit is enough even though the
    // seventeen-digit text lies closer to the exact value.
    QTest::newRow("ten to the 23, shortest") << 1e23 << "1e+23" << true;
    QTest::newRow("ten to the 23, seventeen digits") << 1e23 << "9.9999999999999992e+22" << false;
}

void TestExactReference::judges_shortest_texts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const std::string fault = exactref::shortest_text_fault(value, text.toStdString());
    // An empty fault means the text was accepted. One comparison catches both a good text refused
    // and a bad one let through, and the message says which happened.
    QVERIFY2(fault.empty() == accepted, fault.empty() ? "accepted" : fault.c_str());
}

void TestExactReference::own_shortest_text_passes_its_own_judgement_and_the_c_library()
{
    cases::Source source("own_shortest_text");
    for (int i = 0; i < 20000; ++i) {
        const double v = source.finite_double();
        const std::string ours = exactref::shortest_text(v);
        const std::string fault = exactref::shortest_text_fault(v, ours);
        QVERIFY2(fault.empty(), (ours + ": " + fault).c_str());
        // Zero has no significant digits: the stripping below would leave nothing of "0.0", while
        // the C library's answer keeps one "0", and the lengths would differ.
        if (v == 0)
            continue;
        int exponent = 0;
        const std::string digits = c_library_shortest_digits(v, exponent);
        // Puts the C library's digits back into a number for the reference reader: "1" with
        // exponent -1 becomes "1.e-1". The digits carry no sign, hence the comparison with the
        // magnitude of v.
        const std::optional<double> back = exactref::read_plain_decimal(
            digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent));
        QVERIFY2(back && *back == std::fabs(v), ours.c_str());
        QVERIFY2(ours.find(digits.substr(0, 1)) != std::string::npos, ours.c_str());
        // Same length as the C library's answer.
        std::string ourDigits;
        // Exponent digits must not be counted. A positional text has no 'e', so find returns npos
        // and substr takes it whole.
        for (char c : ours.substr(0, ours.find('e')))
            if (c >= '0' && c <= '9')
                ourDigits += c;
        // Zeros at either end only place the point: "0.0001" and "1000000000000000.0" both come
        // down to "1". The min turns npos, the answer when there are only zeros, into the full
        // length.
        ourDigits.erase(0, std::min(ourDigits.find_first_not_of('0'), ourDigits.size()));
        while (ourDigits.size() > 1 && ourDigits.back() == '0')
            ourDigits.pop_back();
        QVERIFY2(ourDigits.size() == digits.size(), (ours + " vs C library " + digits).c_str());
    }
}

QTEST_GUILESS_MAIN(TestExactReference)
#include "tst_exact_reference.moc"
