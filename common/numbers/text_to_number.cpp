#include "numbers/text_to_number.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace numbers {
namespace {

// Characters that count as blanks: the Unicode White_Space property.
bool is_unicode_space(char32_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Byte that never occurs in the grammar; marks a character no number holds.
constexpr char Foreign = '\x7f';

// Folds one code point onto the ASCII grammar: blanks to ' ', decimal digits
// of any script to '0'..'9', everything else non-ASCII to Foreign.
char fold(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D) ? ' ' : char(c);
    if (is_unicode_space(c))
        return ' ';
    if (QChar::category(c) == QChar::Number_DecimalDigit)
        return char('0' + QChar::digitValue(c));
    return Foreign;
}

// The significant digits of a number and where the point sits:
// value = 0.digits * 10^exponent.
struct Significand
{
    // Halfway points between doubles have at most 767 significant digits, so
    // beyond 800 only whether any further digit is non-zero can matter.
    static constexpr size_t KeptDigits = 800;

    std::string digits;
    bool droppedNonZero = false;
    int64_t exponent = 0;

    void add(char d, bool beforePoint)
    {
        if (digits.empty() && !droppedNonZero && d == '0') {
            if (!beforePoint)
                --exponent; // a leading zero after the point
            return;
        }
        if (beforePoint)
            ++exponent;
        if (digits.size() < KeptDigits)
            digits.push_back(d);
        else if (d != '0')
            droppedNonZero = true;
    }
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of digits in which single underscores may stand between two
// digits. Returns the number of digits read, or -1 for a misplaced underscore.
template<typename OnDigit>
int64_t read_digit_run(std::string_view text, size_t &pos, OnDigit onDigit)
{
    int64_t count = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_digit(c)) {
            onDigit(c);
            ++count;
        } else if (c == '_') {
            if (count == 0 || pos + 1 >= text.size() || !is_digit(text[pos + 1]))
                return -1;
        } else {
            break;
        }
        ++pos;
    }
    return count;
}

bool equals_ignoring_case(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerWord[i])
            return false;
    }
    return true;
}

// The double nearest to 0.digits * 10^exponent, ties to even.
double nearest_double(const Significand &s)
{
    // Far outside the double range the answer is known without rounding,
    // which also keeps absurd exponents away from the conversion below.
    if (s.exponent > 310)
        return std::numeric_limits<double>::infinity();
    if (s.exponent < -330)
        return 0.0;

    std::string text = s.digits;
    if (s.droppedNonZero)
        text.push_back('1');
    text.push_back('e');
    text += std::to_string(s.exponent - int64_t(text.size() - 1));

    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return s.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

// The characters of the grammar's decimal form without underscores. Over
// these alone, what std::from_chars reads whole is exactly that form, once a
// leading plus sign (which it does not take) is dealt with.
bool is_plain_decimal_char(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'-'
        || c == u'+';
}

// Short plain decimals, what users type nearly always, go straight to the
// standard conversion: it is exact, and out of range only where the general
// path decides the signed infinity or zero.
constexpr size_t ShortText = 64;

// text holds only is_plain_decimal_char characters. False where the
// general path has to decide.
inline bool read_short_plain_decimal(std::string_view text, double &value)
{
    const char *first = text.data();
    const char *last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return false;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

std::optional<double> parse_ascii(std::string_view text)
{
    if (text.size() <= ShortText
        && std::all_of(text.begin(), text.end(), [](char c) { return is_plain_decimal_char(c); }))
        if (double value = 0.0; read_short_plain_decimal(text, value))
            return value;

    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';

    const std::string_view rest = text.substr(pos);
    if (equals_ignoring_case(rest, "inf") || equals_ignoring_case(rest, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (equals_ignoring_case(rest, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    Significand significand;
    const int64_t integerDigits
        = read_digit_run(text, pos, [&](char d) { significand.add(d, true); });
    if (integerDigits < 0)
        return NotANumber;
    int64_t fractionDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        fractionDigits = read_digit_run(text, pos, [&](char d) { significand.add(d, false); });
        if (fractionDigits < 0)
            return NotANumber;
    }
    if (integerDigits + fractionDigits == 0)
        return NotANumber;

    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negativeExponent = text[pos++] == '-';
        // Saturates far beyond any exponent that could still matter.
        constexpr int64_t ExponentCap = int64_t(1) << 50;
        int64_t exponent = 0;
        const int64_t exponentDigits = read_digit_run(text, pos, [&](char d) {
            if (exponent < ExponentCap)
                exponent = exponent * 10 + (d - '0');
        });
        if (exponentDigits <= 0)
            return NotANumber;
        significand.exponent += negativeExponent ? -exponent : exponent;
    }
    if (pos != text.size())
        return NotANumber;

    const double magnitude = significand.digits.empty() ? 0.0 : nearest_double(significand);
    return negative ? -magnitude : magnitude;
}

// Folds any script's blanks and digits to ASCII, then reads the grammar.
// Kept out of line so the short path above stays small.
Q_NEVER_INLINE std::optional<double> fold_and_parse(QStringView text)
{
    // UTF-16 units never number fewer than code points, so this is room enough.
    QVarLengthArray<char, 128> ascii(text.size());
    char *out = ascii.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const char folded = fold(c);
        if (folded == Foreign)
            return NotANumber; // includes unpaired surrogates
        *out++ = folded;
    }

    const std::string_view folded(ascii.constData(), size_t(out - ascii.data()));
    const size_t first = folded.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return NotANumber;
    const size_t last = folded.find_last_not_of(' ');
    const std::string_view trimmed = folded.substr(first, last - first + 1);
    if (trimmed.find(' ') != std::string_view::npos)
        return NotANumber;
    return parse_ascii(trimmed);
}

} // namespace

std::optional<double> text_to_number(QStringView text)
{
    // Plain ASCII digits, points, signs and exponents need no folding.
    const qsizetype length = text.size();
    if (size_t(length) <= ShortText) {
        char buffer[ShortText];
        qsizetype n = 0;
        for (; n < length; ++n) {
            const char16_t unit = text[n].unicode();
            if (!is_plain_decimal_char(unit))
                break;
            buffer[n] = char(unit);
        }
        if (n == length) {
            double value = 0.0;
            if (read_short_plain_decimal({buffer, size_t(n)}, value))
                return value;
        }
    }
    return fold_and_parse(text);
}

} // namespace numbers
