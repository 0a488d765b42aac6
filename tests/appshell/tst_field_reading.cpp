// A field's text read as a number: the number silently, or nothing and one
// diagnostic line on the error stream that names the field.

#include "appshell/field_reading.h"

#include "support/offscreen_main.h"
#include "support/output_capture.h"

#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

class TestFieldReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_numbers_silently_data();
    void reads_numbers_silently();
    void names_the_field_holding_no_number_data();
    void names_the_field_holding_no_number();
};

void TestFieldReading::reads_numbers_silently_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << u"12"_s << 12.0;
    QTest::newRow("blanks around, underscore between digits") << u" 1_000 "_s << 1000.0;
    QTest::newRow("full-width digits") << u"１２３"_s << 123.0;
}

void TestFieldReading::reads_numbers_silently()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QLineEdit field(text);
    field.setObjectName(u"avg_power"_s);

    OutputCapture err(stderr);
    const std::optional<double> value = appshell::read_field_number(field);
    QCOMPARE(err.finish(), QString());
    QVERIFY(value);
    QCOMPARE(*value, expected);
    QCOMPARE(field.text(), text);
}

void TestFieldReading::names_the_field_holding_no_number_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("decimal comma") << u"1,5"_s;
    QTest::newRow("only a blank") << u" "_s;
}

void TestFieldReading::names_the_field_holding_no_number()
{
    QFETCH(QString, text);
    QLineEdit field(text);
    field.setObjectName(u"mwDisplay"_s);

    OutputCapture err(stderr);
    const std::optional<double> value = appshell::read_field_number(field);
    QCOMPARE(err.finish(), u"mwDisplay: not a number, press ignored\n"_s);
    QVERIFY(!value);
    QCOMPARE(field.text(), text);
}

TESTSUPPORT_OFFSCREEN_MAIN(TestFieldReading)

#include "tst_field_reading.moc"
