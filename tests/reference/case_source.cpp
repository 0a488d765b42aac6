/*
 * Generates repeatable pseudo-random test cases, supplies tables of Unicode characters and reports
 * mismatches. A Source starts from the seed mixed with its stream name, and its draws all come
 * down to next(), which advances m_state; adding or reordering a draw therefore changes the values
 * after it. Mismatches prints the same seed, so a run can be repeated.
 */
#include "reference/case_source.h"

#include <QChar>
#include <QtGlobal>

#include <cstring>

namespace cases {
namespace {

constexpr uint64_t DefaultSeed = 20240611;
constexpr int DefaultCasesPerRoutine = 100000;
constexpr int MismatchesShown = 10;
constexpr qsizetype LongestShown = 6000;

// The added constant is odd, so the state passes through all 2^64 values before it repeats.
uint64_t splitmix(uint64_t &state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

uint64_t name_hash(const char *name)
{
    uint64_t h = 0xcbf29ce484222325; // FNV-1a
    // The cast to uint8_t stops bytes from 0x80 up being sign-extended where char is signed, which
    // would change the hash between platforms.
    for (; *name; ++name)
        h = (h ^ uint8_t(*name)) * 0x100000001b3;
    return h;
}

} // namespace

Source::Source(const char *stream) : m_state(seed() ^ name_hash(stream)) { }

uint64_t Source::seed()
{
    bool ok = false;
    // Base 0 accepts decimal, 0x hexadecimal and 0-prefixed octal. Unset or unreadable text leaves
    // ok false and gives DefaultSeed, while an explicit 0 is kept.
    const qulonglong fromEnvironment = qEnvironmentVariable("REFERENCE_SEED").toULongLong(&ok, 0);
    return ok ? fromEnvironment : DefaultSeed;
}

uint64_t Source::next()
{
    return splitmix(m_state);
}

uint64_t Source::below(uint64_t n)
{
    // Rejection keeps every value equally likely, whatever n is.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    // For n = 10 the limit ends in ...610 and UINT64_MAX in ...615, so the top six values are
    // drawn again.
    uint64_t x;
    do
        x = next();
    while (x >= limit);
    return x % n;
}

long Source::between(long low, long high)
{
    // between(-2, 3) draws below(6), 0 to 5, and shifts it to -2 to 3.
    return low + long(below(uint64_t(high - low) + 1));
}

bool Source::one_in(uint64_t n)
{
    return below(n) == 0;
}

std::string Source::digits(size_t count)
{
    // Uniform digits mostly; long runs of 0 or 9 carry and borrow the most.
    const uint64_t style = below(4);
    std::string s(count, '0');
    for (char &c : s) {
        if (style == 1)
            c = one_in(50) ? char('0' + below(10)) : '0';
        else if (style == 2)
            c = one_in(50) ? char('0' + below(10)) : '9';
        else
            c = char('0' + below(10));
    }
    return s;
}

double Source::any_double()
{
    const uint64_t bits = next();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double Source::finite_double()
{
    // Non-finite patterns are 1 in 2048, so a second draw is rare.
    for (;;) {
        const double v = any_double();
        if (qIsFinite(v))
            return v;
    }
}

int per_routine()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("REFERENCE_CASES", &ok);
    return ok && n > 0 ? n : DefaultCasesPerRoutine;
}

const QList<char32_t> &unicode_blanks()
{
    static const QList<char32_t> blanks = {
        0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
        0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
        0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
    };
    return blanks;
}

const QList<char32_t> &digit_zeros()
{
    // Built once, on the first call. The scan starts at 0x80, so ASCII '0' is not in the list.
    static const QList<char32_t> zeros = [] {
        QList<char32_t> found;
        for (char32_t c = 0x80; c <= QChar::LastValidCodePoint; ++c)
            if (QChar::category(c) == QChar::Number_DecimalDigit && QChar::digitValue(c) == 0)
                found.append(c);
        return found;
    }();
    return zeros;
}

QString character(char32_t c)
{
    // U+1D7CE, for example, becomes the two units D835 DFCE.
    if (QChar::requiresSurrogates(c))
        return QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c));
    return QString(QChar(char16_t(c)));
}

QString shown(QStringView text)
{
    QString out;
    const auto show = [&out](QStringView part) {
        // Works on UTF-16 units, so a surrogate pair shows as two escapes.
        for (const QChar c : part) {
            const ushort u = c.unicode();
            if (u >= 0x20 && u < 0x7f)
                out += c;
            else
                out += QStringLiteral("\\u{%1}").arg(u, 4, 16, QLatin1Char('0'));
        }
    };
    if (text.size() <= LongestShown) {
        show(text);
    } else {
        show(text.first(LongestShown / 2));
        out += QStringLiteral(" [... %1 characters in all ...] ").arg(text.size());
        show(text.last(LongestShown / 2));
    }
    return out;
}

void Mismatches::add(const QString &what)
{
    // Counts each mismatch but prints just the first ten.
    if (++m_count <= MismatchesShown)
        qWarning("MISMATCH (REFERENCE_SEED=%llu) %s", qulonglong(Source::seed()), qPrintable(what));
}

QString Mismatches::summary() const
{
    return QStringLiteral(
               "%1 mismatches against the exact reference; replay with REFERENCE_SEED=%2")
        .arg(m_count)
        .arg(Source::seed());
}

} // namespace cases
