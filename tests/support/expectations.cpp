#include "support/expectations.h"

#include <QTest>

// QCOMPARE returns from a void function only; these checks return false.
#define COMPARE_OR_RETURN_FALSE(actual, expected)                                                  \
    do {                                                                                           \
        if (!QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__))            \
            return false;                                                                          \
    } while (false)

namespace testsupport {

bool is_warning(const std::optional<SeenBox> &box, const QString &text)
{
    if (!QTest::qVerify(box.has_value(), "box.has_value()", "no box opened", __FILE__, __LINE__))
        return false;
    COMPARE_OR_RETURN_FALSE(box->title, QStringLiteral("错误"));
    COMPARE_OR_RETURN_FALSE(box->text, text);
    COMPARE_OR_RETURN_FALSE(box->icon, QMessageBox::Warning);
    COMPARE_OR_RETURN_FALSE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    COMPARE_OR_RETURN_FALSE(box->buttonCount, 1);
    COMPARE_OR_RETURN_FALSE(box->parent, nullptr);
    COMPARE_OR_RETURN_FALSE(box->modality, Qt::ApplicationModal);
    return true;
}

bool wrote_lines(const QString &written, const QStringList &lines)
{
    for (const QString &line : lines)
        if (!QTest::qVerify(!line.contains(u'\n'), "!line.contains(u'\\n')",
                            "an expected line holds a newline", __FILE__, __LINE__))
            return false;
    // Line by line reads better in a failure; a final empty part stands for
    // the newline that ends the last line.
    QStringList expectedLines = lines;
    expectedLines.append(QString());
    COMPARE_OR_RETURN_FALSE(written.split(u'\n'), expectedLines);
    return true;
}

} // namespace testsupport
