#include "number_entry.h"

#include <QChar>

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
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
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
    if (is_unicode_space(c))
        return ' ';
    if (c < 0x80)
        return char(c);
    if (QChar::category(c) == QChar::Number_DecimalDigit)
        return char('0' + QChar::digitValue(c));
    return Foreign;
}

// The significant digits of a number and where the point sits:
// value = 0.digits * 10^exponent.
struct Significand {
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

std::optional<double> parse_ascii(std::string_view text)
{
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
    const int64_t integerDigits =
        read_digit_run(text, pos, [&](char d) { significand.add(d, true); });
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

} // namespace

std::optional<double> text_to_number(QStringView text)
{
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const char folded = fold(c);
        if (folded == Foreign)
            return NotANumber; // includes unpaired surrogates
        ascii.push_back(folded);
    }

    const size_t first = ascii.find_first_not_of(' ');
    if (first == std::string::npos)
        return NotANumber;
    const size_t last = ascii.find_last_not_of(' ');
    const std::string_view trimmed = std::string_view(ascii).substr(first, last - first + 1);
    if (trimmed.find(' ') != std::string_view::npos)
        return NotANumber;
    return parse_ascii(trimmed);
}

} // namespace numbers
