// Field text read as a number, against the exact reference, over generated
// texts in the regions where reading is hard.

#include "numbers/text_to_number.h"

#include "oracle/exact_reference.h"
#include "reference/case_source.h"
#include "reference/suite.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int Generators = 5; // the routine's cases are shared among the test functions

int cases_here()
{
    return cases::per_routine() / Generators + 1;
}

QString bits_text(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return QStringLiteral("%1 [%2]").arg(v, 0, 'g', 17).arg(bits, 16, 16, QLatin1Char('0'));
}

QString answer_text(const std::optional<double> &v)
{
    return v ? bits_text(*v) : QStringLiteral("no number");
}

bool same(const std::optional<double> &a, const std::optional<double> &b)
{
    if (!a || !b)
        return !a && !b;
    return std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

// The plain text as a user might type it: blanks of any kind around it,
// digits of other scripts, single underscores between digits. None of it
// changes the value.
QString dressed(const std::string &plain, cases::Source &source)
{
    const bool otherDigits = source.one_in(3);
    const bool underscores = source.one_in(4);
    const auto &zeros = cases::digit_zeros();
    const auto &blanks = cases::unicode_blanks();
    const char32_t zero = zeros[qsizetype(source.below(uint64_t(zeros.size())))];
    QString text;
    const auto addBlanks = [&] {
        for (uint64_t n = source.one_in(4) ? source.below(3) + 1 : 0; n > 0; --n) {
            const char32_t blank = blanks[qsizetype(source.below(uint64_t(blanks.size())))];
            text += cases::character(blank);
        }
    };
    addBlanks();
    for (size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        const bool digit = c >= '0' && c <= '9';
        if (digit && otherDigits && source.one_in(2)) {
            const char32_t d = zero + char32_t(c - '0');
            text += cases::character(d);
        } else {
            text += QLatin1Char(c);
        }
        const bool nextDigit = i + 1 < plain.size() && plain[i + 1] >= '0' && plain[i + 1] <= '9';
        if (digit && nextDigit && underscores && source.one_in(8))
            text += u'_';
    }
    addBlanks();
    return text;
}

std::string sign(cases::Source &source)
{
    switch (source.below(4)) {
    case 0:
        return "-";
    case 1:
        return "+";
    default:
        return "";
    }
}

// A decimal written with its point anywhere and an exponent that puts the
// value back where it was, so the same value is read many ways.
std::string rewritten(const std::string &digits, long pointAfter, cases::Source &source)
{
    // digits with the point after `pointAfter` digits; pointAfter may lie
    // outside the digits.
    const long shift = source.one_in(2) ? 0 : source.between(-30, 30);
    const long at = pointAfter + shift; // where the point goes in the text
    const std::string exponent = shift == 0 && source.one_in(2) ? "" : "e" + std::to_string(-shift);
    std::string body = digits;
    if (at <= 0)
        body = "0." + std::string(size_t(-at), '0') + body;
    else if (size_t(at) >= body.size())
        body = body + std::string(size_t(at) - body.size(), '0') + (source.one_in(2) ? "." : "");
    else
        body.insert(size_t(at), ".");
    return body + exponent;
}

// The exact decimal expansion of q written in one of several ways.
std::string decimal_of(const mpq_class &q, cases::Source &source)
{
    const std::string text = exactref::terminating_decimal(q);
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return rewritten(text, long(text.size()), source);
    return rewritten(text.substr(0, point) + text.substr(point + 1), long(point), source);
}

// Around the midpoint of two neighbouring doubles: the lower one's exact
// value, the midpoint, and decimals one digit beyond either side of it.
std::string around_midpoint(const mpq_class &low, const mpq_class &high, cases::Source &source)
{
    const mpq_class mid = (low + high) / 2;
    const std::string midText = exactref::terminating_decimal(mid);
    const size_t point = midText.find('.');
    const size_t places = point == std::string::npos ? 0 : midText.size() - point - 1;
    mpq_class step(1);
    for (size_t i = 0; i <= places; ++i)
        step /= 10;
    switch (source.below(5)) {
    case 0:
        return decimal_of(low, source);
    case 1:
        return decimal_of(mid + step, source);
    case 2:
        return decimal_of(mid - step, source);
    default:
        return decimal_of(mid, source);
    }
}

// Around the midpoint between finite v > 0 and its upper neighbour (2^1024
// standing in for the one above the largest double).
std::string near_midpoint(double v, cases::Source &source)
{
    const mpq_class low = exactref::exact_magnitude(v);
    const double up = exactref::next_up(v);
    const mpq_class high = std::isinf(up)
        ? low + (low - exactref::exact_magnitude(std::nextafter(v, 0.0)))
        : exactref::exact_magnitude(up);
    return around_midpoint(low, high, source);
}

} // namespace

class TestReadingReference : public cases::Suite
{
    Q_OBJECT

private Q_SLOTS:
    void random_digit_strings();
    void halfway_between_doubles();
    void subnormals_and_the_underflow_edge();
    void largest_values_and_the_overflow_edge();
    void far_exponents_brought_back_by_zero_runs();

private:
    void check(const std::string &plain, const QString &text);
};

void TestReadingReference::random_digit_strings()
{
    cases::Source source("random_digit_strings");
    for (int i = 0; i < cases_here(); ++i) {
        // Every length up to thousands, short ones most often.
        const uint64_t bucket = source.below(10);
        const size_t length = bucket < 5 ? size_t(source.between(1, 20))
            : bucket < 8                 ? size_t(source.between(21, 800))
                                         : size_t(source.between(801, 5000));
        const std::string digits = source.digits(length);
        const long pointAfter = source.between(-5, long(length) + 5);
        std::string plain = sign(source) + rewritten(digits, pointAfter, source);
        if (plain.find('e') == std::string::npos && source.one_in(3))
            plain += "e" + std::to_string(source.between(-340 - long(length), 320));
        check(plain, dressed(plain, source));
    }
}

void TestReadingReference::halfway_between_doubles()
{
    cases::Source source("halfway_between_doubles");
    for (int i = 0; i < cases_here(); ++i) {
        const double v = std::fabs(source.finite_double());
        if (v == 0)
            continue;
        const std::string plain = sign(source) + near_midpoint(v, source);
        check(plain, dressed(plain, source));
    }
}

void TestReadingReference::subnormals_and_the_underflow_edge()
{
    cases::Source source("subnormals_and_the_underflow_edge");
    const double smallest = std::numeric_limits<double>::denorm_min();
    for (int i = 0; i < cases_here(); ++i) {
        std::string plain;
        switch (source.below(4)) {
        case 0: { // around the lowest subnormals: 0, 1, 2, ... ulps and their midpoints
            const double v = smallest * double(source.below(8) + 1);
            plain = near_midpoint(v, source);
            break;
        }
        case 1: // half the smallest subnormal, and one digit either side of it
            plain = around_midpoint(0, exactref::exact_magnitude(smallest), source);
            break;
        case 2: { // anywhere among the subnormals
            uint64_t bits = source.next() & ((uint64_t(1) << 52) - 1);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (v == 0)
                v = smallest;
            plain = near_midpoint(v, source);
            break;
        }
        default: // short decimals from below the subnormals up to the normals
            plain = source.digits(size_t(source.between(1, 25))) + "e"
                + std::to_string(source.between(-360, -300));
            break;
        }
        plain = sign(source) + plain;
        check(plain, dressed(plain, source));
    }
}

void TestReadingReference::largest_values_and_the_overflow_edge()
{
    cases::Source source("largest_values_and_the_overflow_edge");
    const double largest = std::numeric_limits<double>::max();
    for (int i = 0; i < cases_here(); ++i) {
        std::string plain;
        switch (source.below(3)) {
        case 0: { // the top few doubles, and the overflow threshold above the largest
            double v = largest;
            for (uint64_t steps = source.below(4); steps > 0; --steps)
                v = std::nextafter(v, 0.0);
            plain = near_midpoint(v, source);
            break;
        }
        case 1: { // anywhere in the top binade
            const double v = std::ldexp(1.0 + double(source.next() >> 12) / 0x1p52, 1023);
            plain = near_midpoint(v, source);
            break;
        }
        default: // decimals of any length near 1.8e308
            plain = "1.797693134862315" + source.digits(size_t(source.between(1, 400))) + "e308";
            if (source.one_in(3))
                plain = source.digits(size_t(source.between(1, 30))) + "e"
                    + std::to_string(source.between(280, 330));
            break;
        }
        plain = sign(source) + plain;
        check(plain, dressed(plain, source));
    }
}

void TestReadingReference::far_exponents_brought_back_by_zero_runs()
{
    cases::Source source("far_exponents_brought_back_by_zero_runs");
    for (int i = 0; i < cases_here(); ++i) {
        const size_t zeros = size_t(source.between(300, 6000));
        const std::string digits = "1" + source.digits(size_t(source.between(0, 25)));
        const long back = source.between(-330, 310); // where the value ends up
        std::string plain;
        switch (source.below(4)) {
        case 0: // 0.000...0ddd e+N
            plain = "0." + std::string(zeros, '0') + digits + "e"
                + std::to_string(long(zeros) + back);
            break;
        case 1: // ddd000...0 e-N
            plain = digits + std::string(zeros, '0') + "e" + std::to_string(back - long(zeros));
            break;
        case 2: // an exponent written with a long run of leading zeros
            plain = digits + "e" + (back < 0 ? "-" : "+") + std::string(zeros, '0')
                + std::to_string(std::labs(back));
            break;
        default: // exponents far beyond any double, with and without a zero significand
            plain = (source.one_in(3) ? std::string("0.") + std::string(zeros % 50, '0') : digits)
                + "e" + (source.one_in(2) ? "-" : "") + "9"
                + source.digits(size_t(source.between(5, 40)));
            break;
        }
        plain = sign(source) + plain;
        check(plain, dressed(plain, source));
    }
}

void TestReadingReference::check(const std::string &plain, const QString &text)
{
    const std::optional<double> expected = exactref::read_plain_decimal(plain);
    if (!expected) {
        m_mismatches.add(QStringLiteral("generator made a text outside the grammar: %1")
                             .arg(QString::fromStdString(plain)));
        return;
    }
    const std::optional<double> actual = numbers::text_to_number(text);
    if (!same(actual, expected))
        m_mismatches.add(
            QStringLiteral("input \"%1\" (plain \"%2\"): text_to_number %3, reference %4")
                .arg(cases::shown(text), cases::shown(QString::fromStdString(plain)),
                     answer_text(actual), answer_text(expected)));
}

QTEST_GUILESS_MAIN(TestReadingReference)
#include "tst_reading_reference.moc"
