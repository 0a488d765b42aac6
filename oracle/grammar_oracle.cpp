#include "oracle/grammar_oracle.h"

#include "oracle/exact_reference.h"

#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <limits>

namespace grammar {

std::string fold(QStringView text)
{
    std::string folded;
    // toUcs4 pairs surrogates and turns an unpaired one into U+FFFD, which
    // is no blank and no digit, so it folds to '#' like any foreign letter.
    const QList<uint> codePoints = text.toUcs4();
    folded.reserve(size_t(codePoints.size()));
    for (const uint c : codePoints) {
        if (QChar::isSpace(char32_t(c)))
            folded += ' ';
        else if (QChar::isDigit(char32_t(c)))
            folded += char('0' + QChar::digitValue(char32_t(c)));
        else if (c < 0x80)
            folded += char(c);
        else
            folded += '#';
    }
    return folded;
}

namespace {

const QRegularExpression &grammar()
{
    // A digit run: digits with single underscores between two of them.
    // Possessive, since a run is never followed by a digit or an underscore.
    static const QString run = QStringLiteral("[0-9](?:_[0-9]|[0-9])*+");
    static const QRegularExpression expression(
        QStringLiteral(
            "^ *+([+-]?)(?:((?i:inf|infinity|nan))|((?:%1(?:\\.(?:%1)?)?|\\.%1)(?:[eE][+-]?%1)?)) *+$")
            .arg(run));
    return expression;
}

} // namespace

bool is_number(const std::string &folded)
{
    return grammar().match(QString::fromLatin1(folded)).hasMatch();
}

std::optional<double> read(QStringView text)
{
    const QRegularExpressionMatch match = grammar().match(QString::fromLatin1(fold(text)));
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    const QString word = match.captured(2).toLower();
    if (word == u"nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (!word.isEmpty())
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    QString plain = match.captured(1) + match.captured(3);
    plain.remove(u'_');
    return exactref::read_plain_decimal(plain.toStdString());
}

} // namespace grammar
