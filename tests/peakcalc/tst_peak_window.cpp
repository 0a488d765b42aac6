// peakcalc's window driven by clicks and keys: what each press shows, warns
// and writes, how a screen reader and the Tab key find the fields, and its
// light colours on a dark desktop.

#include "appshell/light_colours.h"
#include "peakcalc/widget.h"

#include "support/dark_desktop.h"
#include "support/data_columns.h"
#include "support/expectations.h"
#include "support/modal_box.h"
#include "support/offscreen_main.h"
#include "support/press_watch.h"
#include "support/screen_reader.h"
#include "support/shown_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using testsupport::column;

namespace {

// The button's text shows the window's state: this one on a fresh or cleared window, AgainText
// once a conversion has filled in the missing power.
const QString ConvertText = u"相互转换"_s;
const QString AgainText = u"重新输入"_s;
// Shown when the width or the frequency is empty. It takes precedence over PowerWarning, which is
// shown when both are filled but neither power is.
const QString WidthFreqWarning = u"请输入有效的脉冲宽度和重复频率"_s;
const QString PowerWarning = u"请输入平均功率或者峰值功率进行转换！"_s;
// Every press of the button writes this line first.
const QString PressLine = u"avg_ to peak_"_s;
// Follows PressLine when the width or the frequency is empty. The case of two empty powers adds no
// line of its own.
const QString EmptyLine = u"empty str! repet_freq _pluse_width"_s;

// One press on a fresh window: the four fields as typed, and what follows.
struct PressRow
{
    // Rows are written with designated initialisers, which must keep the order of these members.
    // The members with defaults may be left out.
    QString width;
    QString freq;
    QString avg = {};
    QString peak = {};
    // Null and empty differ here: a null string means no conversion into this field, and
    // run_press_row() tests for it with isNull().
    QString avgShown = {}; // null: the field keeps what was typed
    QString peakShown = {};
    QStringList trace = {}; // the lines after PressLine
    QString warning = {}; // empty: no box may open
    QString diagnostic = {}; // empty: nothing on stderr
};

// One table layout for three data functions, all read by run_press_row(). A column name changed
// here must be changed in its QFETCH too.
const testsupport::Columns
    PressColumns(column("width", &PressRow::width), column("freq", &PressRow::freq),
                 column("avg", &PressRow::avg), column("peak", &PressRow::peak),
                 column("avgShown", &PressRow::avgShown), column("peakShown", &PressRow::peakShown),
                 column("trace", &PressRow::trace), column("warning", &PressRow::warning),
                 column("diagnostic", &PressRow::diagnostic));

} // namespace

class TestPeakWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void converts_to_the_missing_power_data();
    void converts_to_the_missing_power();
    void warns_when_a_field_is_left_empty_data();
    void warns_when_a_field_is_left_empty();
    void stops_silently_on_what_it_cannot_compute_data();
    void stops_silently_on_what_it_cannot_compute();
    void press_with_both_powers_clears_them_data();
    void press_with_both_powers_clears_them();
    void arrow_buttons_do_nothing();
    void screen_reader_names_the_fields_data();
    void screen_reader_names_the_fields();
    void tab_follows_the_way_the_form_is_filled();
    void enter_presses_the_button_data();
    void enter_presses_the_button();
    void keeps_its_light_colours_on_a_dark_desktop();
    void warning_box_follows_a_dark_desktop();

private:
    // Gives null for an unknown name, and callers use the result unchecked, so the names must be
    // those of the form's line edits.
    QLineEdit *field(const char *name) const { return m_window->findChild<QLineEdit *>(name); }
    QPushButton *button() const { return m_window->findChild<QPushButton *>("pushButton"); }
    bool enter(const char *name, const QString &text);
    testsupport::SeenPress press(QAbstractButton *target);
    void run_press_row();
    QImage render_in_use();
    void rebuild();

    // Rebuilt for each row by init(), and again by rebuild() when a test has changed the palette.
    std::unique_ptr<Widget> m_window;
};

void TestPeakWindow::init()
{
    // If the window can't be shown, QTest reports the failure and does not run the test itself.
    QVERIFY(testsupport::show_afresh(m_window));
}

void TestPeakWindow::cleanup()
{
    m_window.reset();
}

// The peak in W is the average in mW divided by width in ns times frequency in kHz, times 1000: 5
// / (10 * 20) * 1000 = 25. The average is peak * width * frequency / 1000, so 25 W gives 5 mW
// back.
void TestPeakWindow::converts_to_the_missing_power_data()
{
    PressColumns.add();
    // The first line lists the average, width, frequency and result; the second repeats the
    // result. In both the result is unrounded, unlike the text in the field.
    auto toPeak = [](const QString &traced, const QString &peak) {
        return QStringList {traced + u" peak_power"_s, peak + u" peak_power_num"_s};
    };
    // In this direction both lines carry the result alone, without the operands.
    auto toAvg = [](const QString &avg) {
        return QStringList {avg + u" avg_power"_s, avg + u" avg_power_num"_s};
    };
    PressColumns.add_row("peak: 10 ns 20 kHz 5 mW",
                         {.width = "10",
                          .freq = "20",
                          .avg = "5",
                          .peakShown = "25.0",
                          .trace = toPeak("5.0 10.0 20.0 25.0", "25.0")});
    // 1 / 21 * 1000 is 47.6190476..., which is 47.6190 to four decimals. The field drops the last
    // zero.
    PressColumns.add_row("peak: shown to 4 decimals, traced whole",
                         {.width = "3",
                          .freq = "7",
                          .avg = "1",
                          .peakShown = "47.619",
                          .trace = toPeak("1.0 3.0 7.0 47.61904761904762", "47.61904761904762")});
    // In binary 0.1 * 3 comes out slightly above 0.3, so the quotient falls just short of 1000.
    // Rounding hides that in the field and the trace keeps it. Whole results still show one
    // decimal.
    PressColumns.add_row("peak: 999.9999999999999 rounds up to 1000.0",
                         {.width = "0.1",
                          .freq = "3",
                          .avg = "0.3",
                          .peakShown = "1000.0",
                          .trace = toPeak("0.3 0.1 3.0 999.9999999999999", "999.9999999999999")});
    PressColumns.add_row("peak: 1e+23 in exponent form",
                         {.width = "1",
                          .freq = "1",
                          .avg = "1e20",
                          .peakShown = "1e+23",
                          .trace = toPeak("1e+20 1.0 1.0 1e+23", "1e+23")});
    // 1e-9 / 200 * 1000 is about 5e-9, which vanishes at four decimals. It still counts as a
    // conversion: the field is filled and the button changes.
    PressColumns.add_row(
        "peak: tiny result rounds to 0.0",
        {.width = "10",
         .freq = "20",
         .avg = "1e-9",
         .peakShown = "0.0",
         .trace = toPeak("1e-09 10.0 20.0 5.000000000000001e-09", "5.000000000000001e-09")});
    PressColumns.add_row("peak: negative average",
                         {.width = "10",
                          .freq = "20",
                          .avg = "-5",
                          .peakShown = "-25.0",
                          .trace = toPeak("-5.0 10.0 20.0 -25.0", "-25.0")});
    PressColumns.add_row("peak: infinite average gives inf",
                         {.width = "1",
                          .freq = "1",
                          .avg = "inf",
                          .peakShown = "inf",
                          .trace = toPeak("inf 1.0 1.0 inf", "inf")});
    // A NaN result is shown like any other value; it opens no box and writes nothing to stderr.
    PressColumns.add_row("peak: inf over inf gives nan",
                         {.width = "inf",
                          .freq = "1",
                          .avg = "inf",
                          .peakShown = "nan",
                          .trace = toPeak("inf inf 1.0 nan", "nan")});
    // The same numbers as the first row in other spellings. The trace shows them normalised, while
    // the fields keep the text as typed.
    PressColumns.add_row("peak: fields read as numbers (full-width, underscore, blanks)",
                         {.width = u"１０"_s,
                          .freq = "2_0",
                          .avg = " 5 ",
                          .peakShown = "25.0",
                          .trace = toPeak("5.0 10.0 20.0 25.0", "25.0")});

    PressColumns.add_row(
        "avg: 10 ns 20 kHz 25 W",
        {.width = "10", .freq = "20", .peak = "25", .avgShown = "5.0", .trace = toAvg("5.0")});
    // 47.619 * 21 / 1000 is 0.999999. Converting the rounded peak of the earlier row back
    // therefore shows the original average of 1 again.
    PressColumns.add_row("avg: 0.9999990000000001 rounds to 1.0",
                         {.width = "3",
                          .freq = "7",
                          .peak = "47.619",
                          .avgShown = "1.0",
                          .trace = toAvg("0.9999990000000001")});
    PressColumns.add_row("avg: tiny result rounds to 0.0",
                         {.width = "0.1",
                          .freq = "0.1",
                          .peak = "0.1",
                          .avgShown = "0.0",
                          .trace = toAvg("1.0000000000000002e-06")});
    // The average is a product, so a zero width is harmless here. For the peak it would be the
    // divisor, and stops_silently_on_what_it_cannot_compute_data() has that case.
    PressColumns.add_row(
        "avg: zero width gives 0.0, no failure",
        {.width = "0", .freq = "20", .peak = "25", .avgShown = "0.0", .trace = toAvg("0.0")});
}

void TestPeakWindow::converts_to_the_missing_power()
{
    run_press_row();
}

void TestPeakWindow::warns_when_a_field_is_left_empty_data()
{
    PressColumns.add();
    PressColumns.add_row(
        "width empty",
        {.width = "", .freq = "20", .avg = "5", .trace = {EmptyLine}, .warning = WidthFreqWarning});
    PressColumns.add_row("frequency empty",
                         {.width = "10",
                          .freq = "",
                          .peak = "25",
                          .trace = {EmptyLine},
                          .warning = WidthFreqWarning});
    // Width and frequency are looked at first, so only their warning appears although the powers
    // are missing too.
    PressColumns.add_row(
        "everything empty",
        {.width = "", .freq = "", .trace = {EmptyLine}, .warning = WidthFreqWarning});
    // The check for empty fields also comes before the clearing that two filled powers would
    // cause.
    PressColumns.add_row("width empty, both powers filled: nothing cleared",
                         {.width = "",
                          .freq = "20",
                          .avg = "5",
                          .peak = "25",
                          .trace = {EmptyLine},
                          .warning = WidthFreqWarning});
    PressColumns.add_row("both powers empty",
                         {.width = "10", .freq = "20", .warning = PowerWarning});
    // Both texts are valid numbers, and nothing is divided before the powers are checked. The zero
    // frequency therefore raises no complaint and the missing powers are what is reported.
    PressColumns.add_row("both powers empty, width and frequency read but unused",
                         {.width = "nan", .freq = "-0", .warning = PowerWarning});
}

void TestPeakWindow::warns_when_a_field_is_left_empty()
{
    run_press_row();
}

// Each row expects one line on stderr containing the given word: the name of the field that could
// not be read, or "zero" when the divisor is zero. The button and the fields stay as they were.
void TestPeakWindow::stops_silently_on_what_it_cannot_compute_data()
{
    PressColumns.add();
    PressColumns.add_row("zero width for the peak",
                         {.width = "0", .freq = "20", .avg = "5", .diagnostic = "zero"});
    // Neither factor is zero, but their product of 1e-400 is too small for a double and becomes
    // zero. The check must therefore look at the product, not at the fields one by one.
    PressColumns.add_row("width x frequency underflows to zero",
                         {.width = "1e-200", .freq = "1e-200", .avg = "5", .diagnostic = "zero"});
    // Width and frequency are read before two filled powers are cleared, so an unreadable width
    // leaves both powers in place.
    PressColumns.add_row(
        "width not a number, both powers filled: nothing cleared",
        {.width = "abc", .freq = "20", .avg = "5", .peak = "25", .diagnostic = "pluse_width"});
    // A blank is not an empty field, so there is no width warning. It fails as a number instead,
    // and that ends the press before the empty powers are noticed.
    PressColumns.add_row("width only a blank, both powers empty: no warning",
                         {.width = " ", .freq = "20", .diagnostic = "pluse_width"});
    PressColumns.add_row("frequency with a decimal comma",
                         {.width = "10", .freq = "1,5", .avg = "5", .diagnostic = "repet_freq"});
    PressColumns.add_row("average with a unit",
                         {.width = "10", .freq = "20", .avg = "5 mW", .diagnostic = "avg_power"});
    PressColumns.add_row(
        "peak with a full-width point",
        {.width = "10", .freq = "20", .peak = u"１．５"_s, .diagnostic = "peak_power"});
    // Filled means not empty, before any trimming. The blank therefore selects the conversion to
    // the average and then fails to read.
    PressColumns.add_row("peak only a blank counts as filled",
                         {.width = "10", .freq = "20", .peak = " ", .diagnostic = "peak_power"});
    PressColumns.add_row("average only an ideographic space counts as filled",
                         {.width = "10", .freq = "20", .avg = u"　"_s, .diagnostic = "avg_power"});
}

void TestPeakWindow::stops_silently_on_what_it_cannot_compute()
{
    run_press_row();
}

void TestPeakWindow::press_with_both_powers_clears_them_data()
{
    // Two ways to have both powers filled: typed by hand, or one typed and the other computed.
    QTest::addColumn<bool>("afterConversion");
    QTest::newRow("both powers typed, button unchanged") << false;
    QTest::newRow("right after a conversion") << true;
}

void TestPeakWindow::press_with_both_powers_clears_them()
{
    QFETCH(bool, afterConversion);

    QVERIFY(enter("pluse_width", "10"));
    QVERIFY(enter("repet_freq", "20"));
    QVERIFY(enter("avg_power", "5"));
    // The conversion fills peak_power, so the next press finds both powers present. In the other
    // branch the button still reads ConvertText, which shows that clearing depends on the fields
    // and not on the button's text.
    if (afterConversion) {
        const testsupport::SeenPress first = press(button());
        QVERIFY(!first.box);
        QCOMPARE(field("peak_power")->text(), u"25.0"_s);
        QCOMPARE(button()->text(), AgainText);
    } else {
        QVERIFY(enter("peak_power", "7"));
    }

    const testsupport::SeenPress clearing = press(button());
    QVERIFY(!clearing.box);
    // PressLine alone: clearing computes nothing and so traces nothing.
    QVERIFY(testsupport::wrote_lines(clearing.out, {PressLine}));
    QCOMPARE(clearing.err, QString());
    QCOMPARE(field("avg_power")->text(), QString());
    QCOMPARE(field("peak_power")->text(), QString());
    QCOMPARE(button()->text(), ConvertText);
    // Width and frequency survive the clearing, so the next conversion needs just one power typed
    // in.
    QCOMPARE(field("pluse_width")->text(), u"10"_s);
    QCOMPARE(field("repet_freq")->text(), u"20"_s);

    // The cleared window converts again, this time the other way.
    QVERIFY(enter("peak_power", "25"));
    const testsupport::SeenPress back = press(button());
    QVERIFY(!back.box);
    // 25 * 10 * 20 / 1000 gives 5.0, the average typed at the start.
    QVERIFY(testsupport::wrote_lines(back.out,
                                     {PressLine, u"5.0 avg_power"_s, u"5.0 avg_power_num"_s}));
    QCOMPARE(field("avg_power")->text(), u"5.0"_s);
    QCOMPARE(button()->text(), AgainText);
}

void TestPeakWindow::arrow_buttons_do_nothing()
{
    // With these fields filled, a press of the convert button would compute a peak, so an arrow
    // wired to it by mistake would show in the checks below.
    QVERIFY(enter("pluse_width", "10"));
    QVERIFY(enter("repet_freq", "20"));
    QVERIFY(enter("avg_power", "5"));

    for (const char *name : {"toolButton", "toolButton_2"}) {
        auto *arrow = m_window->findChild<QToolButton *>(name);
        QVERIFY(arrow);
        // Press and release are sent separately, because a full click would be over before the
        // pressed state could be seen.
        QTest::mousePress(arrow, Qt::LeftButton);
        QVERIFY(arrow->isDown()); // drawn pressed while held
        QTest::mouseRelease(arrow, Qt::LeftButton);
        QVERIFY(!arrow->isDown());

        const testsupport::SeenPress p = press(arrow);
        QVERIFY(!p.box);
        // Not even PressLine may appear, since that would mean the convert action had run.
        QCOMPARE(p.out, QString());
        QCOMPARE(p.err, QString());
    }
    QCOMPARE(field("pluse_width")->text(), u"10"_s);
    QCOMPARE(field("repet_freq")->text(), u"20"_s);
    QCOMPARE(field("avg_power")->text(), u"5"_s);
    QCOMPARE(field("peak_power")->text(), QString());
    QCOMPARE(button()->text(), ConvertText);
}

// The entries are announced with their units, as the unit is otherwise a separate label that is
// not tied to the field.
void TestPeakWindow::screen_reader_names_the_fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("announced");
    QTest::newRow("pulse width") << "pluse_width" << u"脉冲宽度（ns）"_s;
    QTest::newRow("frequency") << "repet_freq" << u"重复频率（kHz）"_s;
    QTest::newRow("average power") << "avg_power" << u"平均功率（mW）"_s;
    QTest::newRow("peak power") << "peak_power" << u"峰值功率（W）"_s;
    // The button's name is the same as its visible text on a fresh window.
    QTest::newRow("button, by its text") << "pushButton" << u"相互转换"_s;
    QTest::newRow("up arrow") << "toolButton" << u"向上箭头"_s;
    QTest::newRow("down arrow") << "toolButton_2" << u"向下箭头"_s;
    QTest::newRow("logo picture") << "label_5" << u"厂家标志"_s;
}

void TestPeakWindow::screen_reader_names_the_fields()
{
    QFETCH(QString, name);
    QFETCH(QString, announced);
    QWidget *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(testsupport::announced(control), announced);
}

// Width, frequency, average, peak, then the button, which is also the full list of stops.
void TestPeakWindow::tab_follows_the_way_the_form_is_filled()
{
    // The arrows only indicate, so they are no Tab stops.
    QCOMPARE(testsupport::tab_order(m_window.get()),
             (QStringList {"pluse_width", "repet_freq", "avg_power", "peak_power", "pushButton"}));
}

void TestPeakWindow::enter_presses_the_button_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("formFilled");
    // Five widgets with two keys each, plus one row on an empty form, make eleven rows.
    for (const char *focused :
         {"pluse_width", "repet_freq", "avg_power", "peak_power", "pushButton"}) {
        QTest::addRow("Return on %s", focused) << focused << int(Qt::Key_Return) << true;
        // Return and the keypad's Enter are different key codes in Qt, so both need rows.
        QTest::addRow("keypad Enter on %s", focused) << focused << int(Qt::Key_Enter) << true;
    }
    // With nothing filled in, the key must lead to the same warning as a click would.
    QTest::addRow("Return on an empty form warns") << "pluse_width" << int(Qt::Key_Return) << false;
}

// Enter presses exactly as a click does: the same lines, result and box.
void TestPeakWindow::enter_presses_the_button()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(bool, formFilled);
    if (formFilled) {
        QVERIFY(enter("pluse_width", "10"));
        QVERIFY(enter("repet_freq", "20"));
        QVERIFY(enter("avg_power", "5"));
    }
    QWidget *target = m_window->findChild<QWidget *>(focused);
    target->setFocus();
    // A real keypad Enter arrives with this modifier set, so the simulated one carries it too.
    const Qt::KeyboardModifiers modifiers
        = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    // Uses the same watcher as press(), so box, output and errors are gathered just as for a mouse
    // click.
    const testsupport::SeenPress p
        = testsupport::watch_press([&] { QTest::keyClick(target, Qt::Key(key), modifiers); });

    if (formFilled) {
        QVERIFY(!p.box);
        QVERIFY(testsupport::wrote_lines(
            p.out, {PressLine, u"5.0 10.0 20.0 25.0 peak_power"_s, u"25.0 peak_power_num"_s}));
        QCOMPARE(field("peak_power")->text(), u"25.0"_s);
        QCOMPARE(button()->text(), AgainText);
    } else {
        QVERIFY(testsupport::is_warning(p.box, WidthFreqWarning));
        QVERIFY(testsupport::wrote_lines(p.out, {PressLine, EmptyLine}));
        QCOMPARE(button()->text(), ConvertText);
    }
}

// Types ASCII text as keys; text with other characters (full-width digits,
// the ideographic space), which QTest has no keys for, is set directly.
bool TestPeakWindow::enter(const char *name, const QString &text)
{
    QLineEdit *target = field(name);
    // Typed keys are inserted into the existing text, so the old content has to go first.
    target->clear();
    // Printable ASCII runs from 0x20 to 0x7e. Empty text also counts as ASCII: no keys are sent
    // and the field stays cleared.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    if (ascii)
        QTest::keyClicks(target, text);
    else
        target->setText(text);
    // QCOMPARE can't be used here, as it returns without a value and this function returns bool.
    // Calling qCompare() directly still reports both texts if the field did not take what was
    // typed; callers wrap the result in QVERIFY.
    return QTest::qCompare(target->text(), text, "target->text()", "text", __FILE__, __LINE__);
}

testsupport::SeenPress TestPeakWindow::press(QAbstractButton *target)
{
    // Takes any QAbstractButton, so the arrows go through the same path as the convert button.
    return testsupport::watch_press([&] { QTest::mouseClick(target, Qt::LeftButton); });
}

// One press on a fresh window; every column checked. A press that converts
// turns the button to AgainText; any other leaves it as it was.
void TestPeakWindow::run_press_row()
{
    QFETCH(QString, width);
    QFETCH(QString, freq);
    QFETCH(QString, avg);
    QFETCH(QString, peak);
    QFETCH(QString, avgShown);
    QFETCH(QString, peakShown);
    QFETCH(QStringList, trace);
    QFETCH(QString, warning);
    QFETCH(QString, diagnostic);

    QCOMPARE(button()->text(), ConvertText);
    // All four fields are entered, including the empty ones.
    QVERIFY(enter("pluse_width", width));
    QVERIFY(enter("repet_freq", freq));
    QVERIFY(enter("avg_power", avg));
    QVERIFY(enter("peak_power", peak));

    const testsupport::SeenPress p = press(button());

    if (warning.isEmpty()) {
        // The box is null when none opened, so its text is read only after that test.
        QVERIFY2(!p.box, qPrintable(u"unexpected box: "_s + (p.box ? p.box->text : QString())));
    } else {
        QVERIFY(testsupport::is_warning(p.box, warning));
    }
    // PressLine is added here so that the rows list just what follows it.
    QVERIFY(testsupport::wrote_lines(p.out, QStringList {PressLine} + trace));
    if (diagnostic.isEmpty()) {
        QCOMPARE(p.err, QString());
    } else {
        // Exactly one line: the text ends in a newline and contains no other.
        QVERIFY2(p.err.endsWith(u'\n') && p.err.count(u'\n') == 1, qPrintable(p.err));
        QVERIFY2(p.err.contains(diagnostic), qPrintable(p.err));
    }

    // The inputs must still read as typed, not in the normalised form of the trace: " 5 " stays "
    // 5 ".
    QCOMPARE(field("pluse_width")->text(), width);
    QCOMPARE(field("repet_freq")->text(), freq);
    QCOMPARE(field("avg_power")->text(), avgShown.isNull() ? avg : avgShown);
    QCOMPARE(field("peak_power")->text(), peakShown.isNull() ? peak : peakShown);
    // Only a conversion row names a shown value, so either one being set means the button must
    // have changed.
    const bool converted = !avgShown.isNull() || !peakShown.isNull();
    QCOMPARE(button()->text(), converted ? AgainText : ConvertText);
}

// The fields, labels and group titles lie on the style sheets' fixed colours,
// so the desktop's text colours must not reach them.
void TestPeakWindow::keeps_its_light_colours_on_a_dark_desktop()
{
    if (QGuiApplication::platformName() == u"windows"_s)
        QSKIP("a light Windows desktop has system colours of its own, which the toolkit's "
              "light ones kept on a dark desktop only come close to");
    // The window is built inside the callback, so each picture starts from a new window under the
    // palette then in force.
    const QString difference = testsupport::light_and_dark_difference([this] {
        rebuild();
        return render_in_use();
    });
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The warning box has no parent and no fixed colours: it takes the desktop's.
void TestPeakWindow::warning_box_follows_a_dark_desktop()
{
    // The order matters: first the dark desktop, then the light colours over it, then a window
    // built under both. The window from init() was made before either and can't be used.
    const QPalette dark = testsupport::dark_desktop_palette();
    testsupport::DesktopPalette desktop(dark);
    const appshell::LightColours colours;
    rebuild();
    // The form is empty, so the click opens the width and frequency warning. The box is modal, so
    // the helper has to close it for the click to return.
    const auto box = testsupport::run_and_close_box([&] { button()->click(); });
    QVERIFY(box);
    // Compared with the dark palette itself, to show that the application's light colours stop
    // short of the box.
    QCOMPARE(box->palette.color(QPalette::Window), dark.color(QPalette::Window));
    QCOMPARE(box->palette.color(QPalette::WindowText), dark.color(QPalette::WindowText));
}

// The window as it looks in use: 25 W computed from 10 ns, 20 kHz and 5 mW,
// and the average selected in its field.
QImage TestPeakWindow::render_in_use()
{
    // Types without clearing first, so it needs a window whose fields are still empty.
    for (const auto &[name, text] : {std::pair("pluse_width", "10"), std::pair("repet_freq", "20"),
                                     std::pair("avg_power", "5")})
        QTest::keyClicks(field(name), QString::fromLatin1(text));
    button()->click();
    m_window->activateWindow();
    // Only a warning, since the picture can still be taken; a difference caused by the missing
    // focus is then easier to explain.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("window not active: the selection may not show");
    // Focus comes before the selection, so that the picture shows the field in its focused style
    // with its text highlighted.
    field("avg_power")->setFocus();
    field("avg_power")->selectAll();
    return m_window->grab().toImage();
}

// A fresh window, built under the application's palette of the moment.
void TestPeakWindow::rebuild()
{
    QVERIFY(testsupport::show_afresh(m_window));
}

TESTSUPPORT_OFFSCREEN_MAIN(TestPeakWindow, source_rc)
#include "tst_peak_window.moc"
