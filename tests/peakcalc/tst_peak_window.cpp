#include "support/modal_box.h"
#include "support/output_capture.h"
#include "support/screen_reader.h"
#include "peakcalc/widget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

const QString convertText = QStringLiteral("相互转换");
const QString againText = QStringLiteral("重新输入");
const QString widthFreqWarning = QStringLiteral("请输入有效的脉冲宽度和重复频率");
const QString powerWarning = QStringLiteral("请输入平均功率或者峰值功率进行转换！");
const QString pressLine = QStringLiteral("avg_ to peak_\n");

// What one press showed and wrote.
struct Press
{
    std::optional<testsupport::SeenBox> box;
    QString out;
    QString err;
};

} // namespace

class TestPeakWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void conversions_data();
    void conversions();
    void warnings_data();
    void warnings();
    void silentStops_data();
    void silentStops();
    void clearingPress_data();
    void clearingPress();
    void arrowButtonsDoNothing();
    void screenReaderNamesTheFields_data();
    void screenReaderNamesTheFields();
    void tabFollowsTheWayTheFormIsFilled();

private:
    static void addPressColumns();
    void runPressRow();

    QLineEdit *field(const char *name) const { return m_window->findChild<QLineEdit *>(name); }
    QPushButton *button() const { return m_window->findChild<QPushButton *>("pushButton"); }
    void enter(const char *name, const QString &text);
    Press press(QAbstractButton *target);

    std::unique_ptr<Widget> m_window;
};

void TestPeakWindow::initTestCase()
{
    Q_INIT_RESOURCE(source_rc);
}

void TestPeakWindow::init()
{
    m_window = std::make_unique<Widget>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPeakWindow::cleanup()
{
    m_window.reset();
}

// Types ASCII text as keys; text with other characters (full-width digits,
// the ideographic space), which QTest has no keys for, is set directly.
void TestPeakWindow::enter(const char *name, const QString &text)
{
    QLineEdit *target = field(name);
    target->clear();
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    if (ascii)
        QTest::keyClicks(target, text);
    else
        target->setText(text);
    QCOMPARE(target->text(), text);
}

Press TestPeakWindow::press(QAbstractButton *target)
{
    Press result;
    OutputCapture err(stderr);
    OutputCapture out(stdout);
    result.box = testsupport::run_and_close_box([&] { QTest::mouseClick(target, Qt::LeftButton); });
    result.out = out.finish();
    result.err = err.finish();
    return result;
}

void TestPeakWindow::addPressColumns()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("freq");
    QTest::addColumn<QString>("avg");
    QTest::addColumn<QString>("peak");
    QTest::addColumn<QString>("avgAfter");
    QTest::addColumn<QString>("peakAfter");
    QTest::addColumn<QString>("buttonAfter");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("boxText"); // empty: no box may open
    QTest::addColumn<QString>("diagnostic"); // empty: nothing on stderr
}

// One press on a fresh window; every column checked.
void TestPeakWindow::runPressRow()
{
    QFETCH(QString, width);
    QFETCH(QString, freq);
    QFETCH(QString, avg);
    QFETCH(QString, peak);
    QFETCH(QString, avgAfter);
    QFETCH(QString, peakAfter);
    QFETCH(QString, buttonAfter);
    QFETCH(QString, trace);
    QFETCH(QString, boxText);
    QFETCH(QString, diagnostic);

    QCOMPARE(button()->text(), convertText);
    enter("pluse_width", width);
    enter("repet_freq", freq);
    enter("avg_power", avg);
    enter("peak_power", peak);

    const Press p = press(button());

    if (boxText.isEmpty()) {
        QVERIFY2(
            !p.box,
            qPrintable(QStringLiteral("unexpected box: ") + (p.box ? p.box->text : QString())));
    } else {
        QVERIFY(p.box);
        QCOMPARE(p.box->title, QStringLiteral("错误"));
        QCOMPARE(p.box->text, boxText);
        QCOMPARE(p.box->icon, QMessageBox::Warning);
        QCOMPARE(p.box->parent, nullptr);
        QCOMPARE(p.box->modality, Qt::ApplicationModal);
        QCOMPARE(p.box->buttonCount, 1);
        QCOMPARE(p.box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(p.out, trace);
    if (diagnostic.isEmpty()) {
        QCOMPARE(p.err, QString());
    } else {
        QVERIFY2(p.err.endsWith(u'\n') && p.err.count(u'\n') == 1, qPrintable(p.err));
        QVERIFY2(p.err.contains(diagnostic), qPrintable(p.err));
    }

    QCOMPARE(field("pluse_width")->text(), width);
    QCOMPARE(field("repet_freq")->text(), freq);
    QCOMPARE(field("avg_power")->text(), avgAfter);
    QCOMPARE(field("peak_power")->text(), peakAfter);
    QCOMPARE(button()->text(), buttonAfter);
}

void TestPeakWindow::conversions_data()
{
    addPressColumns();
    auto toPeak = [](const char *row, const char *w, const char *f, const char *a,
                     const char *shown, const char *traceNumbers, const char *peak) {
        QTest::newRow(row) << w << f << a << "" << a << shown << againText
                           << pressLine + traceNumbers + QStringLiteral(" peak_power\n") + peak
                + QStringLiteral(" peak_power_num\n")
                           << QString() << QString();
    };
    auto toAvg = [](const char *row, const char *w, const char *f, const char *pk,
                    const char *shown, const char *avg) {
        QTest::newRow(row) << w << f << "" << pk << shown << pk << againText
                           << pressLine + avg + QStringLiteral(" avg_power\n") + avg
                + QStringLiteral(" avg_power_num\n")
                           << QString() << QString();
    };
    toPeak("peak: 10 ns 20 kHz 5 mW", "10", "20", "5", "25.0", "5.0 10.0 20.0 25.0", "25.0");
    toPeak("peak: shown to 4 decimals, traced whole", "3", "7", "1", "47.619",
           "1.0 3.0 7.0 47.61904761904762", "47.61904761904762");
    toPeak("peak: 999.9999999999999 rounds up to 1000.0", "0.1", "3", "0.3", "1000.0",
           "0.3 0.1 3.0 999.9999999999999", "999.9999999999999");
    toPeak("peak: 1e+23 in exponent form", "1", "1", "1e20", "1e+23", "1e+20 1.0 1.0 1e+23",
           "1e+23");
    toPeak("peak: tiny result rounds to 0.0", "10", "20", "1e-9", "0.0",
           "1e-09 10.0 20.0 5.000000000000001e-09", "5.000000000000001e-09");
    toPeak("peak: negative average", "10", "20", "-5", "-25.0", "-5.0 10.0 20.0 -25.0", "-25.0");
    toPeak("peak: infinite average gives inf", "1", "1", "inf", "inf", "inf 1.0 1.0 inf", "inf");
    toPeak("peak: inf over inf gives nan", "inf", "1", "inf", "nan", "inf inf 1.0 nan", "nan");
    toPeak("peak: fields read as numbers (full-width, underscore, blanks)", "１０", "2_0", " 5 ",
           "25.0", "5.0 10.0 20.0 25.0", "25.0");

    toAvg("avg: 10 ns 20 kHz 25 W", "10", "20", "25", "5.0", "5.0");
    toAvg("avg: 0.9999990000000001 rounds to 1.0", "3", "7", "47.619", "1.0", "0.9999990000000001");
    toAvg("avg: tiny result rounds to 0.0", "0.1", "0.1", "0.1", "0.0", "1.0000000000000002e-06");
    toAvg("avg: zero width gives 0.0, no failure", "0", "20", "25", "0.0", "0.0");
}

void TestPeakWindow::conversions()
{
    runPressRow();
}

void TestPeakWindow::warnings_data()
{
    addPressColumns();
    auto row = [](const char *name, const char *w, const char *f, const char *a, const char *pk,
                  const QString &trace, const QString &box) {
        QTest::newRow(name) << w << f << a << pk << a << pk << convertText << trace << box
                            << QString();
    };
    const QString emptyLines = pressLine + QStringLiteral("empty str! repet_freq _pluse_width\n");
    row("width empty", "", "20", "5", "", emptyLines, widthFreqWarning);
    row("frequency empty", "10", "", "", "25", emptyLines, widthFreqWarning);
    row("everything empty", "", "", "", "", emptyLines, widthFreqWarning);
    row("width empty, both powers filled: nothing cleared", "", "20", "5", "25", emptyLines,
        widthFreqWarning);
    row("both powers empty", "10", "20", "", "", pressLine, powerWarning);
    row("both powers empty, width and frequency read but unused", "nan", "-0", "", "", pressLine,
        powerWarning);
}

void TestPeakWindow::warnings()
{
    runPressRow();
}

void TestPeakWindow::silentStops_data()
{
    addPressColumns();
    auto row = [](const char *name, const char *w, const char *f, const char *a, const char *pk,
                  const char *diagnostic) {
        QTest::newRow(name) << w << f << a << pk << a << pk << convertText << pressLine << QString()
                            << QString::fromUtf8(diagnostic);
    };
    row("zero width for the peak", "0", "20", "5", "", "zero");
    row("width x frequency underflows to zero", "1e-200", "1e-200", "5", "", "zero");
    row("width not a number, both powers filled: nothing cleared", "abc", "20", "5", "25",
        "pluse_width");
    row("width only a blank, both powers empty: no warning", " ", "20", "", "", "pluse_width");
    row("frequency with a decimal comma", "10", "1,5", "5", "", "repet_freq");
    row("average with a unit", "10", "20", "5 mW", "", "avg_power");
    row("peak with a full-width point", "10", "20", "", "１．５", "peak_power");
    row("peak only a blank counts as filled", "10", "20", "", " ", "peak_power");
    row("average only an ideographic space counts as filled", "10", "20", "　", "", "avg_power");
}

void TestPeakWindow::silentStops()
{
    runPressRow();
}

void TestPeakWindow::clearingPress_data()
{
    QTest::addColumn<bool>("afterConversion");
    QTest::newRow("both powers typed, button unchanged") << false;
    QTest::newRow("right after a conversion") << true;
}

void TestPeakWindow::clearingPress()
{
    QFETCH(bool, afterConversion);

    enter("pluse_width", "10");
    enter("repet_freq", "20");
    enter("avg_power", "5");
    if (afterConversion) {
        const Press first = press(button());
        QVERIFY(!first.box);
        QCOMPARE(field("peak_power")->text(), QStringLiteral("25.0"));
        QCOMPARE(button()->text(), againText);
    } else {
        enter("peak_power", "7");
    }

    const Press clearing = press(button());
    QVERIFY(!clearing.box);
    QCOMPARE(clearing.out, pressLine);
    QCOMPARE(clearing.err, QString());
    QCOMPARE(field("avg_power")->text(), QString());
    QCOMPARE(field("peak_power")->text(), QString());
    QCOMPARE(button()->text(), convertText);
    QCOMPARE(field("pluse_width")->text(), QStringLiteral("10"));
    QCOMPARE(field("repet_freq")->text(), QStringLiteral("20"));

    // The cleared window converts again, this time the other way.
    enter("peak_power", "25");
    const Press back = press(button());
    QVERIFY(!back.box);
    QCOMPARE(back.out, pressLine + QStringLiteral("5.0 avg_power\n5.0 avg_power_num\n"));
    QCOMPARE(field("avg_power")->text(), QStringLiteral("5.0"));
    QCOMPARE(button()->text(), againText);
}

void TestPeakWindow::arrowButtonsDoNothing()
{
    enter("pluse_width", "10");
    enter("repet_freq", "20");
    enter("avg_power", "5");

    for (const char *name : {"toolButton", "toolButton_2"}) {
        auto *arrow = m_window->findChild<QToolButton *>(name);
        QVERIFY(arrow);
        QTest::mousePress(arrow, Qt::LeftButton);
        QVERIFY(arrow->isDown()); // drawn pressed while held
        QTest::mouseRelease(arrow, Qt::LeftButton);
        QVERIFY(!arrow->isDown());

        const Press p = press(arrow);
        QVERIFY(!p.box);
        QCOMPARE(p.out, QString());
        QCOMPARE(p.err, QString());
    }
    QCOMPARE(field("pluse_width")->text(), QStringLiteral("10"));
    QCOMPARE(field("repet_freq")->text(), QStringLiteral("20"));
    QCOMPARE(field("avg_power")->text(), QStringLiteral("5"));
    QCOMPARE(field("peak_power")->text(), QString());
    QCOMPARE(button()->text(), convertText);
}

QTEST_MAIN(TestPeakWindow)
void TestPeakWindow::screenReaderNamesTheFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("announced");
    QTest::newRow("pulse width") << "pluse_width" << QStringLiteral("脉冲宽度（ns）");
    QTest::newRow("frequency") << "repet_freq" << QStringLiteral("重复频率（kHz）");
    QTest::newRow("average power") << "avg_power" << QStringLiteral("平均功率（mW）");
    QTest::newRow("peak power") << "peak_power" << QStringLiteral("峰值功率（W）");
    QTest::newRow("button, by its text") << "pushButton" << QStringLiteral("相互转换");
    QTest::newRow("up arrow") << "toolButton" << QStringLiteral("向上箭头");
    QTest::newRow("down arrow") << "toolButton_2" << QStringLiteral("向下箭头");
}

void TestPeakWindow::screenReaderNamesTheFields()
{
    QFETCH(QString, name);
    QFETCH(QString, announced);
    QWidget *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(testsupport::announced(control), announced);
}

void TestPeakWindow::tabFollowsTheWayTheFormIsFilled()
{
    const QStringList order = testsupport::tab_order(m_window.get());
    QCOMPARE(order.mid(0, 5),
             (QStringList {"pluse_width", "repet_freq", "avg_power", "peak_power", "pushButton"}));
}

#include "tst_peak_window.moc"
