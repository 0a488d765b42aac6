// Texts that almost are numbers, each breaking one rule of the field-text
// grammar, and texts well inside it dressed as users type them: the reader
// must agree with an independent statement of the grammar on every one, and
// every code point must fold the way the Unicode tables say.

#include "numbers/text_to_number.h"

#include "oracle/grammar_oracle.h"
#include "reference/case_source.h"

#include <QTest>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QString from_ucs4(char32_t c)
{
    return cases::character(c);
}

bool is_ascii_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool same(const std::optional<double> &a, const std::optional<double> &b)
{
    if (!a || !b)
        return !a && !b;
    if (std::isnan(*a) || std::isnan(*b))
        return std::isnan(*a) && std::isnan(*b);
    return std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

QString answer_text(const std::optional<double> &v)
{
    return v ? QString::number(*v, 'g', 17) + (std::signbit(*v) ? " (sign set)" : "")
             : QStringLiteral("no number");
}

// How a text was made, and what the grammar must therefore say about it.
enum class Expect { Number, NoNumber };

struct Made
{
    const char *rule;
    QString text;
    Expect expect;
};

class Maker
{
public:
    explicit Maker(cases::Source &source) : m_source(source) { }

    // A random text inside the grammar, ASCII, no blanks.
    QString core()
    {
        QString t = sign();
        if (m_source.one_in(10)) {
            static const char *words[] = {"inf", "infinity", "nan"};
            QString word = QString::fromLatin1(words[m_source.below(3)]);
            for (QChar &c : word)
                if (m_source.one_in(2))
                    c = c.toUpper();
            return t + word;
        }
        switch (m_source.below(3)) {
        case 0:
            t += run();
            break;
        case 1:
            t += run() + "." + (m_source.one_in(2) ? run() : QString());
            break;
        default:
            t += "." + run();
            break;
        }
        if (m_source.one_in(2))
            t += (m_source.one_in(2) ? "e" : "E") + sign() + run(4);
        return t;
    }

    // One rule of the grammar broken once, or a text left inside it but
    // dressed in other scripts' digits and blanks around it.
    Made make()
    {
        QString t = core();
        switch (m_source.below(16)) {
        case 0:
            return {"stray underscore", stray_underscore(t), Expect::NoNumber};
        case 1:
            return {"doubled underscore", doubled_underscore(t), Expect::NoNumber};
        case 2:
            return {"sign in the wrong place", misplaced_sign(t), Expect::NoNumber};
        case 3:
            return {"second point", second_point(t), Expect::NoNumber};
        case 4:
            return {"exponent letter without digits", exponent_without_digits(), Expect::NoNumber};
        case 5:
            return {"letter", insert(t, letter(), 0), Expect::NoNumber};
        case 6:
            return {"full-width punctuation", full_width(t), Expect::NoNumber};
        case 7:
            return {"unpaired surrogate", insert(t, lone_surrogate(), 0), Expect::NoNumber};
        case 8:
            return {"control or format character", insert(t, control(), 0), Expect::NoNumber};
        case 9:
            return {"blank inside", insert(t, blank(), 1), Expect::NoNumber};
        case 10:
            return {"digit-like character of no decimal value", insert(t, non_decimal_digit(), 0),
                    Expect::NoNumber};
        case 11:
            return {"separator, prefix or unit", foreign_notation(t), Expect::NoNumber};
        case 12:
            return {"nothing but sign, point or blanks", nothing_but(), Expect::NoNumber};
        case 13:
            return {"other scripts' digits mixed with ASCII", surround(other_digits(t)),
                    Expect::Number};
        case 14:
            return {"every kind of blank around", surround(t, true), Expect::Number};
        default:
            return {"plain", t, Expect::Number};
        }
    }

private:
    QString sign()
    {
        switch (m_source.below(3)) {
        case 0:
            return QStringLiteral("-");
        case 1:
            return QStringLiteral("+");
        default:
            return QString();
        }
    }

    // Digits with single underscores between some of them.
    QString run(int longest = 25)
    {
        QString r;
        for (long n = m_source.between(1, longest); n > 0; --n) {
            r += QChar(u'0' + int(m_source.below(10)));
            if (n > 1 && m_source.one_in(6))
                r += u'_';
        }
        return r;
    }

    // Inserts `what` at a random position; with `inner`, never at either end.
    QString insert(const QString &t, const QString &what, int inner)
    {
        if (inner && t.size() < 2)
            return t + what + t; // a one-character text: put it between two copies
        const auto at = qsizetype(m_source.between(inner, long(t.size()) - inner));
        return t.left(at) + what + t.mid(at);
    }

    // An underscore where at least one neighbour is not a digit.
    QString stray_underscore(const QString &t)
    {
        for (;;) {
            const auto at = qsizetype(m_source.between(0, long(t.size())));
            const bool digitBefore = at > 0 && is_ascii_digit(t[at - 1]);
            const bool digitAfter = at < t.size() && is_ascii_digit(t[at]);
            if (!(digitBefore && digitAfter))
                return t.left(at) + u'_' + t.mid(at);
        }
    }

    QString doubled_underscore(const QString &t)
    {
        for (qsizetype i = 0; i + 1 < t.size(); ++i)
            if (is_ascii_digit(t[i]) && is_ascii_digit(t[i + 1]) && m_source.one_in(3))
                return t.left(i + 1) + "__" + t.mid(i + 1);
        if (const qsizetype at = t.indexOf(u'_'); at >= 0)
            return t.left(at) + u'_' + t.mid(at);
        return "1__" + t.right(1);
    }

    // A sign anywhere but where one may stand, or a second one there.
    QString misplaced_sign(const QString &t)
    {
        const QString sgn = m_source.one_in(2) ? QStringLiteral("+") : QStringLiteral("-");
        for (;;) {
            const auto at = qsizetype(m_source.between(0, long(t.size())));
            const bool signSlot = at == 0 || t[at - 1] == u'e' || t[at - 1] == u'E';
            const bool slotTaken = at < t.size() && (t[at] == u'+' || t[at] == u'-');
            if (!signSlot || slotTaken)
                return t.left(at) + sgn + t.mid(at);
        }
    }

    QString second_point(QString t)
    {
        if (!t.contains(u'.'))
            t = run() + u'.' + run();
        return insert(t, u"."_s, 0);
    }

    QString exponent_without_digits()
    {
        static const char *ends[] = {"e", "E", "e+", "E-", "e-"};
        static const char *starts[] = {"e5", ".e1", "-e2", "+.e3", "E"};
        if (m_source.one_in(4))
            return QString::fromLatin1(starts[m_source.below(5)]);
        return sign() + run() + (m_source.one_in(2) ? "." : "")
            + QString::fromLatin1(ends[m_source.below(5)]);
    }

    QString letter()
    {
        static const char letters[] = "abcdfghijklmnopqrstuvwxyzABCDFGHIJKLMNOPQRSTUVWXYZ";
        return QString(QChar(letters[m_source.below(sizeof letters - 1)]));
    }

    QString full_width(const QString &t)
    {
        // Full-width point, plus, minus, comma, low line, e and E, and the
        // small and ideographic full stops.
        static const char32_t marks[]
            = {0xFF0E, 0xFF0B, 0xFF0D, 0xFF0C, 0xFF3F, 0xFF45, 0xFF25, 0xFE52, 0x3002};
        const QString mark = from_ucs4(marks[m_source.below(std::size(marks))]);
        // Replace a punctuation character of the text with it when there is one.
        for (qsizetype i = 0; i < t.size(); ++i)
            if (QStringView(u".+-_eE").contains(t[i]) && m_source.one_in(2))
                return t.left(i) + mark + t.mid(i + 1);
        return insert(t, mark, 0);
    }

    QString lone_surrogate()
    {
        switch (m_source.below(3)) {
        case 0:
            return QString(QChar(char16_t(0xD800 + m_source.below(0x400))));
        case 1:
            return QString(QChar(char16_t(0xDC00 + m_source.below(0x400))));
        default: // a pair in the wrong order
            return QString(QChar(char16_t(0xDC00 + m_source.below(0x400))))
                + QChar(char16_t(0xD800 + m_source.below(0x400)));
        }
    }

    QString control()
    {
        // C0 and C1 controls that are no blanks, DEL, and invisible format
        // characters that look like nothing or like a space.
        static const char32_t formats[]
            = {0x7F, 0x200B, 0x200C, 0x200D, 0x200E, 0x2060, 0xFEFF, 0x180E, 0x00AD, 0x061C};
        for (;;) {
            const uint64_t pick = m_source.below(3);
            char32_t c = pick == 0 ? char32_t(m_source.below(0x20))
                : pick == 1        ? char32_t(0x80 + m_source.below(0x20))
                                   : formats[m_source.below(std::size(formats))];
            if ((c < 0x09 || c > 0x0D) && c != 0x85)
                return from_ucs4(c);
        }
    }

    QString blank()
    {
        const auto &blanks = cases::unicode_blanks();
        return from_ucs4(blanks[qsizetype(m_source.below(uint64_t(blanks.size())))]);
    }

    QString non_decimal_digit()
    {
        // Superscripts, circled and parenthesised digits, fractions, Roman
        // numerals, CJK numerals, mathematical script letters: numbers to a
        // reader, but no decimal digits.
        static const char32_t lookalikes[]
            = {0x00B2, 0x00B9, 0x2070, 0x2080, 0x2460, 0x2474,  0x24EA,  0x00BD,  0x2167, 0x216B,
               0x4E00, 0x4E8C, 0x4E09, 0x3007, 0x96F6, 0x1D4EE, 0x1F100, 0x1F101, 0x3021, 0x0F2A};
        return from_ucs4(lookalikes[m_source.below(std::size(lookalikes))]);
    }

    QString foreign_notation(const QString &t)
    {
        switch (m_source.below(5)) {
        case 0:
            return insert(t, u","_s, 0);
        case 1:
            return "0x" + t;
        case 2:
            return t + (m_source.one_in(2) ? "mW" : "%");
        case 3:
            return t + " dBm";
        default:
            return "$" + t;
        }
    }

    QString nothing_but()
    {
        static const char *texts[] = {"+", "-", ".", "+.", "-.", "e", "_"};
        if (m_source.one_in(2))
            return QString::fromLatin1(texts[m_source.below(std::size(texts))]);
        QString t;
        for (long n = m_source.between(1, 5); n > 0; --n)
            t += blank();
        return t;
    }

    // ASCII digits swapped for the same digits of other scripts, a script
    // per digit.
    QString other_digits(const QString &t)
    {
        const auto &zeros = cases::digit_zeros();
        QString out;
        for (const QChar c : t) {
            if (is_ascii_digit(c) && !m_source.one_in(3)) {
                const char32_t zero = zeros[qsizetype(m_source.below(uint64_t(zeros.size())))];
                out += from_ucs4(zero + char32_t(c.unicode() - u'0'));
            } else {
                out += c;
            }
        }
        return out;
    }

    QString surround(const QString &t, bool always = false)
    {
        QString before, after;
        if (always || m_source.one_in(2))
            for (long n = m_source.between(1, 3); n > 0; --n)
                before += blank();
        if (always || m_source.one_in(2))
            for (long n = m_source.between(1, 3); n > 0; --n)
                after += blank();
        return before + t + after;
    }

    cases::Source &m_source;
};

} // namespace

class TestNearMiss : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void each_rule_broken_once();
    void every_code_point_in_three_places();
    void long_texts_stay_decidable();
};

void TestNearMiss::each_rule_broken_once()
{
    cases::Source source("each_rule_broken_once");
    Maker maker(source);
    cases::Mismatches mismatches;
    QHash<QString, int> refusedByRule, acceptedByRule;
    for (int i = 0; i < cases::per_routine(); ++i) {
        const Made made = maker.make();
        const std::optional<double> oracle = grammar::read(made.text);
        const std::optional<double> reader = numbers::text_to_number(made.text);
        const bool oracleAgreesWithMaker = oracle.has_value() == (made.expect == Expect::Number);
        if (!oracleAgreesWithMaker || !same(oracle, reader))
            mismatches.add(
                QStringLiteral(
                    "rule \"%1\", input \"%2\": made as %3, grammar says %4, text_to_number %5")
                    .arg(QString::fromLatin1(made.rule), cases::shown(made.text),
                         made.expect == Expect::Number ? "a number" : "no number",
                         answer_text(oracle), answer_text(reader)));
        ++(oracle ? acceptedByRule : refusedByRule)[QString::fromLatin1(made.rule)];
    }
    QVERIFY2(mismatches.count() == 0, qPrintable(mismatches.summary()));
    // Every rule was broken many times over (and every dressing tried).
    QCOMPARE(refusedByRule.size() + acceptedByRule.size(), 16);
    for (auto it = refusedByRule.cbegin(); it != refusedByRule.cend(); ++it)
        QVERIFY2(it.value() > cases::per_routine() / 40, qPrintable(it.key()));
}

void TestNearMiss::every_code_point_in_three_places()
{
    // Each code point alone before a digit, after one, and between two:
    // where the tables call it a blank or a decimal digit it must act as
    // one, and as nothing else otherwise.
    cases::Mismatches mismatches;
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
        if (QChar::isSurrogate(c))
            continue; // not a character; lone surrogates are tried above
        const QString ch = from_ucs4(c);
        for (const QString &text : {ch + "5", "5" + ch, "1" + ch + "2"}) {
            const std::optional<double> oracle = grammar::read(text);
            const std::optional<double> reader = numbers::text_to_number(text);
            if (!same(oracle, reader))
                mismatches.add(
                    QStringLiteral("U+%1 in \"%2\": grammar says %3, text_to_number %4")
                        .arg(uint(c), 4, 16, QLatin1Char('0'))
                        .arg(cases::shown(text), answer_text(oracle), answer_text(reader)));
        }
    }
    QVERIFY2(mismatches.count() == 0, qPrintable(mismatches.summary()));
}

void TestNearMiss::long_texts_stay_decidable()
{
    // The entry field holds up to 32767 characters: the grammar's verdict
    // and the reader's must agree there too, on texts of that length inside
    // the grammar and on the same texts with one rule broken somewhere.
    constexpr qsizetype FieldLength = 32767;
    cases::Source source("long_texts_stay_decidable");
    Maker maker(source);
    cases::Mismatches mismatches;
    for (int i = 0; i < 300; ++i) {
        const qsizetype room = FieldLength - 40;
        QString text;
        switch (source.below(4)) {
        case 0: // digits and underscores
            for (const char d : source.digits(size_t(room / 2)))
                text += QString(QChar(d)) + (source.one_in(3) ? "_" : "");
            if (text.endsWith(u'_'))
                text.chop(1);
            break;
        case 1: // a long zero run brought back by the exponent
            text = "0." + QString(room - 10, u'0') + "7e" + QString::number(room - 8);
            break;
        case 2: // blanks of every kind around a short number
            for (qsizetype n = 0; n < room; ++n)
                text += (n == room / 2) ? maker.core() : QString();
            text = QString(room / 2, QChar(0x3000)) + text + QString(room / 2, u'\t');
            break;
        default: // digits of many scripts
            for (const char d : source.digits(size_t(room)))
                text += from_ucs4(cases::digit_zeros()[qsizetype(
                                      source.below(uint64_t(cases::digit_zeros().size())))]
                                  + char32_t(d - '0'));
            text = text.left(room);
            if (text.back().isHighSurrogate())
                text.chop(1);
            break;
        }
        const Made broken = maker.make();
        const qsizetype at = qsizetype(source.below(uint64_t(text.size())));
        for (const QString &t : {text, text.left(at) + broken.text + text.mid(at)}) {
            const std::optional<double> oracle = grammar::read(t);
            const std::optional<double> reader = numbers::text_to_number(t);
            if (!same(oracle, reader))
                mismatches.add(QStringLiteral("input \"%1\": grammar says %2, text_to_number %3")
                                   .arg(cases::shown(t), answer_text(oracle), answer_text(reader)));
        }
        QVERIFY2(grammar::read(text).has_value(), qPrintable(cases::shown(text)));
    }
    QVERIFY2(mismatches.count() == 0, qPrintable(mismatches.summary()));
}

QTEST_GUILESS_MAIN(TestNearMiss)
#include "tst_near_miss.moc"
