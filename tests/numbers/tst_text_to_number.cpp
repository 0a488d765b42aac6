// A field's text read as a number: every form it accepts, each it refuses,
// correct rounding where it is hard, and no dependence on the process locale.

#include "numbers/text_to_number.h"

#include "support/ci.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

using numbers::text_to_number;

namespace {

// Overflow is an answer here, not a refusal: 1e400 must come back as infinity with its sign, while
// text that is no number compares equal to numbers::NotANumber.
constexpr double Inf = std::numeric_limits<double>::infinity();

// Exactly half the smallest subnormal: ties to even gives zero.
const char HalfSmallestSubnormal[]
    = "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125E-324";

// Builds text from whole code points, so digits beyond U+FFFF can be written without working out
// surrogate pairs. For example, 0x1D7D9 becomes the two UTF-16 units D835 DFD9.
QString from_ucs4(std::initializer_list<char32_t> codePoints)
{
    QString text;
    // The length of 1 is needed because c is a single value with no terminator after it.
    for (char32_t c : codePoints)
        text += QString::fromUcs4(&c, 1);
    return text;
}

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without the suffix, which then runs once per row, so a pair must be
// renamed together.
class TestTextToNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_numbers_data();
    void reads_numbers();
    void refuses_non_numbers_data();
    void refuses_non_numbers();
    void special_values();
    void signed_zeros_data();
    void signed_zeros();
    void ignores_the_process_locale();
    void long_text_is_read_in_one_pass();
};

// Each row pairs a text with the double it must give. Hard cases write the expected value as a
// hexadecimal literal, which states the bits directly and needs no decimal rounding of its own.
void TestTextToNumber::reads_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // The everyday forms.
    QTest::newRow("integer") << "12" << 12.0;
    QTest::newRow("surrounding blanks") << " 12 " << 12.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("minus sign") << "-2.5" << -2.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    QTest::newRow("exponent") << "1.5e2" << 150.0;
    QTest::newRow("capital exponent with sign") << "1.5E+2" << 150.0;
    QTest::newRow("negative exponent") << "25e-1" << 2.5;
    QTest::newRow("exponent with leading zeros") << "1e007" << 1e7;
    QTest::newRow("underscore between digits") << "1_000" << 1000.0;
    // An underscore may stand between two digits in the integer, fraction and exponent alike: this
    // reads as 10.25 times ten to the 10th.
    QTest::newRow("underscores in every run") << "1_0.2_5e1_0" << 10.25e10;

    // Blanks and digits of every script.
    QTest::newRow("full-width digits") << QStringLiteral("１２３") << 123.0;
    QTest::newRow("ideographic space") << QStringLiteral("\u30005") << 5.0;
    QTest::newRow("no-break space and tab") << QStringLiteral("\u00a0\t7\t\u00a0") << 7.0;
    QTest::newRow("line and paragraph separators") << QStringLiteral("\u20288\u2029") << 8.0;
    QTest::newRow("em space and next line") << QStringLiteral("\u20039\u0085") << 9.0;
    QTest::newRow("newline and carriage return") << QStringLiteral("\r\n4\n") << 4.0;
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662.\u0665") << 12.5;
    QTest::newRow("devanagari digits with exponent") << QStringLiteral("\u0969e\u0968") << 300.0;
    // Each digit is judged on its own: an ASCII one, a full-width zero and an Arabic-Indic zero
    // make 100.
    QTest::newRow("digits mixed across scripts") << QStringLiteral("1\uff10\u0660") << 100.0;
    // Double-struck one and five. Each takes two UTF-16 units, so reading the text unit by unit
    // would not find a digit.
    QTest::newRow("mathematical digits beyond the BMP")
        << from_ucs4({0x1D7D9, U'.', 0x1D7DD}) << 1.5;
    QTest::newRow("brahmi digits beyond the BMP") << from_ucs4({0x11067, 0x11066}) << 10.0;

    // Correct rounding where it is hard.
    QTest::newRow("tie below 2^53+1 goes to even") << "9007199254740993" << 9007199254740992.0;
    // From 2^53 = 9007199254740992 upwards doubles are 2 apart, so this integer lies halfway
    // between ...994 and ...996. The tie goes to ...996, whose significand is even; in the row
    // above it goes down to ...992 for the same reason.
    QTest::newRow("tie 2^53+3 goes to even") << "9007199254740995" << 9007199254740996.0;
    // The point is prepended to the zeros alone, since the member call binds before the plus
    // signs. The text is the tie ...993, a point, 700 zeros and a 1, so the very last digit lifts
    // the result to ...994.
    QTest::newRow("just above the tie")
        << "9007199254740993" + QString(700, u'0').prepend(u'.') + "1" << 9007199254740994.0;
    QTest::newRow("just below the tie")
        << "9007199254740992." + QString(700, u'9') << 9007199254740992.0;
    // The text is the exact midpoint between the double nearest 0.1, ending in hexadecimal a, and
    // the next one, ending in b. The even a wins; one more digit above the midpoint gives b.
    QTest::newRow("tie between 0.1 and its successor stays even")
        << "0.100000000000000012490009027033011079765856266021728515625" << 0x1.999999999999ap-4;
    QTest::newRow("one digit above that tie")
        << "0.1000000000000000124900090270330110797658562660217285156251" << 0x1.999999999999bp-4;
    QTest::newRow("one digit below that tie")
        << "0.100000000000000012490009027033011079765856266021728515624" << 0x1.999999999999ap-4;
    // The midpoint between the largest subnormal and the smallest normal is about
    // 2.22507385850720113606e-308. This text lies below it and stays subnormal; the next row,
    // ending in 012, lies above it and becomes normal.
    QTest::newRow("largest subnormal boundary")
        << "2.2250738585072011e-308" << 0x0.fffffffffffffp-1022;
    QTest::newRow("smallest normal") << "2.2250738585072012e-308" << 0x1p-1022;
    QTest::newRow("smallest subnormal") << "4.9406564584124654e-324" << 0x1p-1074;
    // The smallest subnormal is about 4.94e-324 and half of it about 2.47e-324, so 3e-324 is past
    // the half and rounds up rather than to zero.
    QTest::newRow("rounds up to smallest subnormal") << "3e-324" << 0x1p-1074;
    // Replacing E with 1E appends one more digit to the significand, which takes the exact half
    // just over the tie. The unchanged text is a row of signed_zeros_data() and gives zero.
    QTest::newRow("just above half the smallest subnormal")
        << QString::fromLatin1(HalfSmallestSubnormal).replace(u'E', QStringLiteral("1E"))
        << 0x1p-1074;
    QTest::newRow("subnormal exact") << "1.5e-323" << 0x3p-1074;
    QTest::newRow("largest finite")
        << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    // These are the leading digits of the tie in the next row, cut off, so the value is slightly
    // smaller and still rounds to the largest finite double.
    QTest::newRow("just below the overflow tie")
        << "1.7976931348623158079372897140530341507993e308" << std::numeric_limits<double>::max();
    // This integer is halfway between the largest finite double and 2^1024, which a double can't
    // hold. Ties to even go upwards here, so the result is infinity.
    QTest::newRow("overflow tie goes to infinity")
        << "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792"
        << Inf;
    QTest::newRow("overflow") << "1e400" << Inf;
    QTest::newRow("negative overflow") << "-1e400" << -Inf;
    // The exponent has 26 digits, more than a 64-bit integer can hold. It must count as huge and
    // not wrap round to some small number.
    QTest::newRow("huge exponent") << "1e99999999999999999999999999" << Inf;

    // Long texts whose zeros bring the value back into range.
    QTest::newRow("long zero run before the digit") << "0." + QString(400, u'0') + "1e401" << 1.0;
    // Digits and exponent must be weighed together: 1 with 500 zeros is beyond a double and e-500
    // is below one, yet the product is exactly 1.
    QTest::newRow("long zero run after the digit") << "1" + QString(500, u'0') + "e-500" << 1.0;
    QTest::newRow("hundreds of digits")
        << "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798214808651328230664709384460955058223172535940812848111745028410270193852110555964462294895493038196"
        << 3.141592653589793;
    QTest::newRow("thousands of significant digits")
        << "1." + QString(3000, u'3') << 1.3333333333333333;
    QTest::newRow("exponent offsets a long integer") << "1" + QString(1000, u'0') + "e-1000" << 1.0;
}

void TestTextToNumber::reads_numbers()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> value = text_to_number(text);
    // Stops here if the text was refused, because reading an empty optional is undefined. The
    // message shows 60 characters at most, as some rows run to thousands.
    QVERIFY2(value.has_value(), qPrintable(text.left(60)));
    QCOMPARE(*value, expected);
    QCOMPARE(std::signbit(*value), std::signbit(expected));
}

// Digits and blanks may come from any script, but sign, point, exponent letter and underscore have
// just their ASCII forms, and nothing may follow the number except blanks.
void TestTextToNumber::refuses_non_numbers_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("full-width point") << QStringLiteral("１．５");
    QTest::newRow("full-width minus") << QStringLiteral("\uff0d5");
    QTest::newRow("decimal comma") << "1,5";
    QTest::newRow("blank inside") << "1 2";
    QTest::newRow("ideographic space inside") << QStringLiteral("1\u30002");
    QTest::newRow("blanks only") << " \u3000\t";
    // An underscore needs a digit on both sides. The next rows put it beside each other kind of
    // neighbour: the text's ends, point, exponent letter and signs.
    QTest::newRow("double underscore") << "1__0";
    QTest::newRow("leading underscore") << "_1";
    QTest::newRow("trailing underscore") << "1_";
    QTest::newRow("underscore before the point") << "1_.5";
    QTest::newRow("underscore after the point") << "1._5";
    QTest::newRow("underscore before the exponent") << "1_e5";
    QTest::newRow("underscore after the exponent letter") << "1e_5";
    QTest::newRow("underscore after the exponent sign") << "1e+_5";
    QTest::newRow("underscore after the sign") << "-_1";
    QTest::newRow("hexadecimal") << "0x10";
    QTest::newRow("exponent without significand") << "e5";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent sign without digits") << "1e+";
    QTest::newRow("lone point") << ".";
    QTest::newRow("lone minus") << "-";
    QTest::newRow("point and exponent") << ".e1";
    QTest::newRow("two signs") << "+-1";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("unit after the number") << "5mW";
    QTest::newRow("blank before unit") << "5 mW";
    QTest::newRow("sign after blank") << "- 5";
    QTest::newRow("word misspelt") << "infinit";
    QTest::newRow("word with digits") << "inf1";
    QTest::newRow("nan with payload") << "nan(1)";
    QTest::newRow("zero-width space is no blank") << QStringLiteral("\u200b5");
    // Half of the pair D835 DFD9, which reads_numbers_data() accepts as a double-struck one. The
    // next row has the other half.
    QTest::newRow("unpaired high surrogate") << QString(QChar(0xD835)) + "5";
    QTest::newRow("unpaired low surrogate") << "5" + QString(QChar(0xDFD9));
    // Unicode gives this character the value 2 but does not class it as a decimal digit, and that
    // class is what counts.
    QTest::newRow("superscript two is no decimal digit") << QStringLiteral("\u00b2");
    QTest::newRow("roman numeral is no decimal digit") << QStringLiteral("\u2167");
    QTest::newRow("control character") << QStringLiteral("1\u00012");
    // Built from a QChar because a C string literal would end at the nul and lose the 1.
    QTest::newRow("nul character") << QString(QChar(0)) + "1";
}

void TestTextToNumber::refuses_non_numbers()
{
    QFETCH(QString, text);
    // A refusal is an optional without a value. That differs from the text "nan", which is
    // accepted and yields a NaN.
    QCOMPARE(text_to_number(text), numbers::NotANumber);
}

void TestTextToNumber::special_values()
{
    for (const char *text : {"inf", "Infinity", "INF", "+inf", " infinity "})
        QCOMPARE(text_to_number(QString::fromLatin1(text)), Inf);
    for (const char *text : {"-iNF", "-infinity"})
        QCOMPARE(text_to_number(QString::fromLatin1(text)), -Inf);
    // NaN is unequal even to itself, so these are checked with isnan() instead of a comparison.
    // The sign of the result is left open.
    for (const char *text : {"nan", "-nan", "NaN", "+NAN"}) {
        const auto value = text_to_number(QString::fromLatin1(text));
        QVERIFY2(value && std::isnan(*value), text);
    }
}

void TestTextToNumber::signed_zeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("negative");
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("minus zero") << "-0" << true;
    QTest::newRow("minus zero point zero") << "-0.0e10" << true;
    // Too small for a double is not an error: the value becomes zero and keeps the sign of the
    // text.
    QTest::newRow("underflow") << "1e-400" << false;
    QTest::newRow("negative underflow") << "-1e-400" << true;
    QTest::newRow("exactly half the smallest subnormal")
        << QString::fromLatin1(HalfSmallestSubnormal) << false;
    QTest::newRow("vast negative exponent") << "-7e-99999999999999999999" << true;
}

void TestTextToNumber::signed_zeros()
{
    QFETCH(QString, text);
    QFETCH(bool, negative);
    const auto value = text_to_number(text);
    QVERIFY(value.has_value());
    // 0.0 and -0.0 compare equal, so this line can't tell them apart and the sign bit is checked
    // separately.
    QCOMPARE(*value, 0.0);
    QCOMPARE(std::signbit(*value), negative);
}

void TestTextToNumber::ignores_the_process_locale()
{
    // The toolkit sets the C locale from the environment at start-up; a
    // decimal comma there must not change what a point means.
    // The last two are the names Windows' C runtime knows the same locale by.
    const char *commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                  "ru_RU.UTF-8", "de-DE",      "German_Germany.1252"};
    // setlocale() returns null and changes nothing when a name is unknown. The first name it
    // accepts is therefore already in force when the loop ends.
    const char *chosen = nullptr;
    for (const char *name : commaLocales)
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    if (!chosen) {
        // The test set-up generates one; only a developer's own build may lack it.
        if (testsupport::running_in_ci())
            QFAIL("no locale with a decimal comma is installed");
        QSKIP("no locale with a decimal comma is installed");
    }
    QCOMPARE(text_to_number(u"1.5"), 1.5);
    QCOMPARE(text_to_number(u"1,5"), numbers::NotANumber);
    // The locale belongs to the whole process, so it is set back for the test that follows.
    std::setlocale(LC_ALL, "C");
}

void TestTextToNumber::long_text_is_read_in_one_pass()
{
    // Far beyond the entry field's 32767 characters: correct, and no
    // quadratic work (this would take minutes if there were).
    const int length = 2'000'000;
    // Two million nines are far above the largest double, hence infinity.
    QCOMPARE(text_to_number(QString(length, u'9')), Inf);
    // The 5 stands at decimal place 2,000,001, and the exponent moves it 2,000,000 places to the
    // left of that, giving 0.5.
    QCOMPARE(text_to_number("0." + QString(length, u'0') + "5e2000000"), 0.5);
    QCOMPARE(text_to_number(QString(length, u' ') + "1" + QString(length, u' ')), 1.0);
    // The offending underscore is the last character, so the refusal can come only after all the
    // digits have been passed.
    QCOMPARE(text_to_number(QString(length, u'1') + "_"), numbers::NotANumber);
}

// No application object is created, so the locale is whatever the tests set themselves.
QTEST_APPLESS_MAIN(TestTextToNumber)
#include "tst_text_to_number.moc"
