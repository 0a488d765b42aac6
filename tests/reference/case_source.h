#pragma once

// Seeded, replayable source of generated cases, and the report of the cases
// the code under test got wrong.
//
// The seed is fixed unless REFERENCE_SEED gives another; REFERENCE_CASES
// sets how many cases each routine gets (100000 unless told). Each test
// function draws from its own stream, so one function replays alone:
//   REFERENCE_SEED=<seed> ./tst_reading_reference random_digit_strings

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>

namespace cases {

class Source
{
public:
    // A stream of its own for the named test function.
    explicit Source(const char *stream);

    static uint64_t seed();

    uint64_t next();
    uint64_t below(uint64_t n); // 0 <= result < n, n > 0
    long between(long low, long high); // low <= result <= high
    bool one_in(uint64_t n);

    std::string digits(size_t count);
    double any_double(); // any bit pattern: NaN and infinities too
    double finite_double(); // any finite bit pattern, either sign

private:
    uint64_t m_state;
};

// Cases per routine: REFERENCE_CASES, or 100000.
int per_routine();

// Blanks of every kind (the Unicode White_Space set) and the zero of every
// script's decimal digits, for dressing a plain text up as a user may type it.
const QList<char32_t> &unicode_blanks();
const QList<char32_t> &digit_zeros();

// One code point as text. (QString::fromUcs4 would drop a U+FEFF as a
// byte-order mark.)
QString character(char32_t c);

// Text shown in a report: controls, non-ASCII and surrogates as \u{...};
// very long texts shortened in the middle (the seed replays them whole).
QString shown(QStringView text);

// Collects what went wrong; prints the first few in full with the seed.
class Mismatches
{
public:
    void add(const QString &what);
    int count() const { return m_count; }
    QString summary() const; // for QVERIFY2

private:
    int m_count = 0;
};

} // namespace cases
