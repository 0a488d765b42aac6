// dbmconv's window as used: each key pressed with what it shows, warns and
// writes, the keys drawn without a control, the About box, the clock, how a
// screen reader and the Tab key find the controls, and its light colours on
// a dark desktop.

#include "appshell/light_colours.h"
#include "appshell/vendor_details.h"
#include "dbmconv/widget.h"

#include "picture_checks.h"
#include "support/dark_desktop.h"
#include "support/data_columns.h"
#include "support/expectations.h"
#include "support/modal_box.h"
#include "support/offscreen_main.h"
#include "support/output_capture.h"
#include "support/press_watch.h"
#include "support/screen_reader.h"
#include "support/shown_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using picture_checks::BottomRowKeys;
using testsupport::column;

namespace {

// Expected by both the logo click and the Enter rows. The name comes from the shared vendor
// constants, so the tests follow a change there.
const QString AboutTitle = u"关于"_s + QString::fromUtf16(appshell::vendor::Name);

// Clicks whatever widget lies on top at p, as a user's click would land.
void click_at(QWidget *window, QPoint p)
{
    // childAt() gives the topmost child at that point, so a control covered by another does not
    // get the click and its test fails. It is null where no child lies, and the window itself is
    // clicked then.
    QWidget *target = window->childAt(p);
    if (!target)
        target = window;
    // mouseClick() expects coordinates of the widget it is given, so the point is mapped down from
    // the window's, through any nested parents.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, p));
}

int seconds_between(const QTime &a, const QTime &b)
{
    // Wraps around midnight: from 23:59:59 to 00:00:00 secsTo() gives -86399, and adding a day
    // makes it 1. The order matters, since a b that is one second before a gives 86399.
    return (a.secsTo(b) + 86400) % 86400;
}

// Text typed into one field, then its key pressed.
struct KeyRow
{
    // Object name of the button to press. It also decides which field is typed into and which one
    // receives the result.
    QString key;
    QString typed;
    QString expected = {}; // text of the other field; null: it keeps its text
    QString warning = {}; // text of the warning box; null: no box
};

// The test tells a null text from an empty one with isNull(), so a row that leaves out expected or
// warning means "unchanged" or "no box", not "empty".
const testsupport::Columns KeyColumns(column("key", &KeyRow::key), column("typed", &KeyRow::typed),
                                      column("expected", &KeyRow::expected),
                                      column("warning", &KeyRow::warning));

// Text set into one field, then its key pressed: what goes to each stream.
struct TraceRow
{
    QString key;
    QString typed;
    // The lines expected on standard output, in order. Diagnostics go to standard error and are
    // checked apart.
    QStringList trace;
    QString diagnosticNames = {}; // the field a diagnostic names; null: none
};

const testsupport::Columns TraceColumns(column("key", &TraceRow::key),
                                        column("typed", &TraceRow::typed),
                                        column("trace", &TraceRow::trace),
                                        column("diagnosticNames", &TraceRow::diagnosticNames));

// Return or the keypad's Enter pressed on one control, with both fields
// filled beforehand: what each field shows afterwards and the box it opens.
struct EnterRow
{
    QString focused;
    // Held as int, the type the test fetches, and turned back into a Qt::Key only for the key
    // press.
    int key;
    QString dbmShown;
    QString mwShown;
    QString boxTitle = {}; // null: no box
};

const testsupport::Columns EnterColumns(column("focused", &EnterRow::focused),
                                        column("key", &EnterRow::key),
                                        column("dbmShown", &EnterRow::dbmShown),
                                        column("mwShown", &EnterRow::mwShown),
                                        column("boxTitle", &EnterRow::boxTitle));

} // namespace

// Uses the window as a person would: clicks, typed text, keys and time passing. Each data row gets
// a fresh Widget from init(). The actions run inside helpers that close any box they open and hand
// back what it showed, since a modal box would otherwise block the test.
class TestMeterWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void convert_keys_show_the_other_unit_or_warn_data();
    void convert_keys_show_the_other_unit_or_warn();
    void keys_write_trace_lines_data();
    void keys_write_trace_lines();
    void zero_key_clears_both_fields();
    void bottom_row_keys_do_nothing();
    void logo_opens_about_box();
    void screen_reader_names_every_control_data();
    void screen_reader_names_every_control();
    void tab_follows_the_way_the_panel_is_used();
    void enter_presses_the_key_of_the_focused_control_data();
    void enter_presses_the_key_of_the_focused_control();
    void computations_answer_as_class_level_operations();

    void clock_filled_before_first_show();
    void clock_ticks_on_each_second();
    void clock_runs_while_a_box_is_open();

    void keeps_its_light_colours_on_a_dark_desktop();
    void boxes_follow_a_dark_desktop();

private:
    QImage render_in_use();
    void rebuild();
    template<typename T>
    T *child(const char *name) const
    {
        return testsupport::child<T>(*m_window, name);
    }

    // The window of the running row. rebuild() replaces it in the middle of a test, after which
    // controls must be looked up again.
    std::unique_ptr<Widget> m_window;
};

void TestMeterWindow::init()
{
    QVERIFY(testsupport::show_afresh(m_window));
}

void TestMeterWindow::cleanup()
{
    m_window.reset();
}

void TestMeterWindow::convert_keys_show_the_other_unit_or_warn_data()
{
    KeyColumns.add();
    const QString dbm = u"dbmtomw"_s;
    const QString mw = u"mwtodbm"_s;
    const QString tooLarge = u"dBm数值过大，无法显示"_s;
    const QString failed = u"转换失败"_s;

    KeyColumns.add_row("0 dBm", {.key = dbm, .typed = u"0"_s, .expected = u"1.000"_s});
    // mW = 10^(dBm / 10), so 3 dBm is 10^0.3 = 1.99526, shown with three decimals as 1.995.
    KeyColumns.add_row("3 dBm", {.key = dbm, .typed = u"3"_s, .expected = u"1.995"_s});
    KeyColumns.add_row("-3 dBm", {.key = dbm, .typed = u"-3"_s, .expected = u"0.501"_s});
    // 10^0.03 = 1.07152, so the third decimal is rounded up and not cut off.
    KeyColumns.add_row("0.3 dBm", {.key = dbm, .typed = u"0.3"_s, .expected = u"1.072"_s});
    // 10^1.234 = 17.1396 rounds to 17.14, and the field still shows three decimals.
    KeyColumns.add_row("12.34 dBm keeps the trailing zero",
                       {.key = dbm, .typed = u"12.34"_s, .expected = u"17.140"_s});
    KeyColumns.add_row("20 dBm", {.key = dbm, .typed = u"20"_s, .expected = u"100.000"_s});
    // The largest case that still fits: 10^24.999 is about 9.977e24. The digits are those of the
    // stored double, written out in full without an exponent.
    KeyColumns.add_row(
        "249.99 dBm shows all 25 integer digits",
        {.key = dbm, .typed = u"249.99"_s, .expected = u"9977000638225586977767424.000"_s});
    // 10^25 has 26 integer digits, one more than the row above. With expected left null, the mW
    // field must keep its earlier text.
    KeyColumns.add_row("250 dBm is too large",
                       {.key = dbm, .typed = u"250"_s, .warning = tooLarge});
    KeyColumns.add_row("-300 dBm", {.key = dbm, .typed = u"-300"_s, .expected = u"0.000"_s});
    // Ten to the power of minus infinity is zero, so this is an ordinary result and no failure.
    KeyColumns.add_row("-inf dBm", {.key = dbm, .typed = u"-inf"_s, .expected = u"0.000"_s});
    KeyColumns.add_row("inf dBm is too large",
                       {.key = dbm, .typed = u"inf"_s, .warning = tooLarge});
    // Not a number is passed on to the other field as text, without a warning.
    KeyColumns.add_row("nan dBm", {.key = dbm, .typed = u"nan"_s, .expected = u"NaN"_s});
    KeyColumns.add_row("dBm empty", {.key = dbm, .typed = u""_s, .warning = u"请输入dBm数值"_s});
    // Neither a result nor a box: the other field keeps its text. The trace test shows that this
    // case leaves a diagnostic instead.
    KeyColumns.add_row("dBm no number", {.key = dbm, .typed = u"abc"_s});

    KeyColumns.add_row("1 mW", {.key = mw, .typed = u"1"_s, .expected = u"0.000"_s});
    // dBm = 10 * log10(mW), so 2 mW gives 3.0103, shown as 3.010.
    KeyColumns.add_row("2 mW", {.key = mw, .typed = u"2"_s, .expected = u"3.010"_s});
    KeyColumns.add_row("0.5 mW", {.key = mw, .typed = u"0.5"_s, .expected = u"-3.010"_s});
    KeyColumns.add_row("1000 mW", {.key = mw, .typed = u"1000"_s, .expected = u"30.000"_s});
    // The result is about -0.0000000043. It rounds to zero but keeps its sign, so the text is
    // -0.000.
    KeyColumns.add_row("just below 1 mW keeps the minus of zero",
                       {.key = mw, .typed = u"0.999999999"_s, .expected = u"-0.000"_s});
    KeyColumns.add_row("1e-6 mW", {.key = mw, .typed = u"1e-6"_s, .expected = u"-60.000"_s});
    // Zero has no finite logarithm, so the result is reported as a failure and not shown as minus
    // infinity.
    KeyColumns.add_row("0 mW fails", {.key = mw, .typed = u"0"_s, .warning = failed});
    KeyColumns.add_row("-0 mW fails", {.key = mw, .typed = u"-0"_s, .warning = failed});
    // The logarithm of a negative number is not a number, yet this warns, while a typed nan is
    // shown as NaN. The two cases must stay apart.
    KeyColumns.add_row("-1 mW fails", {.key = mw, .typed = u"-1"_s, .warning = failed});
    // An infinite result fails in this direction too, but with the general message and not the one
    // for large dBm values.
    KeyColumns.add_row("inf mW fails", {.key = mw, .typed = u"inf"_s, .warning = failed});
    KeyColumns.add_row("nan mW", {.key = mw, .typed = u"nan"_s, .expected = u"NaN"_s});
    KeyColumns.add_row("mW empty", {.key = mw, .typed = u""_s, .warning = u"请输入mW数值"_s});
    KeyColumns.add_row("mW no number", {.key = mw, .typed = u"abc"_s});
}

void TestMeterWindow::convert_keys_show_the_other_unit_or_warn()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    const bool fromDbm = key == u"dbmtomw"_s;
    auto *source = child<QLineEdit>(fromDbm ? "dbmDisplay" : "mwDisplay");
    auto *target = child<QLineEdit>(fromDbm ? "mwDisplay" : "dbmDisplay");
    QTest::keyClicks(source, typed);
    // Shows that the field took every character, including those of "abc" and "-inf".
    QCOMPARE(source->text(), typed);
    const QString before = u"earlier"_s;
    // A marker no conversion could produce, so a field left alone can be told from one that was
    // written.
    target->setText(before);

    const auto box = testsupport::run_and_close_box([&] {
        // Clicks at the button's middle through the window, so the key must also be the topmost
        // widget there.
        click_at(m_window.get(), child<QPushButton>(qPrintable(key))->geometry().center());
    });

    QCOMPARE(source->text(), typed);
    // A null expectation stands for the marker text, so this one line covers both the written and
    // the untouched field.
    QCOMPARE(target->text(), expected.isNull() ? before : expected);
    QCOMPARE(box.has_value(), !warning.isNull());
    if (box)
        QVERIFY(testsupport::is_warning(box, warning));
}

void TestMeterWindow::keys_write_trace_lines_data()
{
    TraceColumns.add();
    const QString dbm = u"dbmtomw"_s;
    const QString mw = u"mwtodbm"_s;
    TraceColumns.add_row("dBm key converting",
                         {.key = dbm, .typed = u"3"_s, .trace = {u"dbm_ to mv_"_s}});
    // The trace line comes first and the note about the empty text second, so the key reports
    // itself before it looks at the field.
    TraceColumns.add_row(
        "dBm key on empty field",
        {.key = dbm, .typed = u""_s, .trace = {u"dbm_ to mv_"_s, u"empty str! dbm"_s}});
    TraceColumns.add_row("dBm key on no number",
                         {.key = dbm,
                          .typed = u"abc"_s,
                          .trace = {u"dbm_ to mv_"_s},
                          .diagnosticNames = u"dbmDisplay"_s});
    TraceColumns.add_row("mW key converting",
                         {.key = mw, .typed = u"2"_s, .trace = {u"mw_ to dbm_"_s}});
    TraceColumns.add_row(
        "mW key on empty field",
        {.key = mw, .typed = u""_s, .trace = {u"mw_ to dbm_"_s, u"empty str! mw"_s}});
    // A comma is not taken as a decimal point, so "1,5" counts as no number here.
    TraceColumns.add_row("mW key on no number",
                         {.key = mw,
                          .typed = u"1,5"_s,
                          .trace = {u"mw_ to dbm_"_s},
                          .diagnosticNames = u"mwDisplay"_s});
}

void TestMeterWindow::keys_write_trace_lines()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QStringList, trace);
    QFETCH(QString, diagnosticNames);

    child<QLineEdit>(key == u"dbmtomw"_s ? "dbmDisplay" : "mwDisplay")->setText(typed);
    // watch_press() collects both streams and deals with the warning box that the empty-field rows
    // open.
    const testsupport::SeenPress press
        = testsupport::watch_press([&] { child<QPushButton>(qPrintable(key))->click(); });
    QVERIFY(testsupport::wrote_lines(press.out, trace));

    if (diagnosticNames.isNull()) {
        // "Display" is the common ending of both field names, so this rules out a diagnostic about
        // either one while letting unrelated messages pass.
        QVERIFY2(!press.err.contains(u"Display"_s), qPrintable(press.err));
    } else {
        // Only lines with the field's name are counted, so other output on standard error does not
        // disturb the check, but a doubled diagnostic does.
        const QStringList lines
            = press.err.split(u'\n', Qt::SkipEmptyParts).filter(diagnosticNames);
        QCOMPARE(lines.size(), 1);
    }
}

void TestMeterWindow::zero_key_clears_both_fields()
{
    auto *dbm = child<QLineEdit>("dbmDisplay");
    auto *mw = child<QLineEdit>("mwDisplay");
    const QPoint zero = child<QPushButton>("zero")->geometry().center();

    // Both fields are filled first, so a key that cleared only one of them would be noticed.
    dbm->setText(u"3"_s);
    mw->setText(u"1.995"_s);
    OutputCapture out(stdout);
    const auto box = testsupport::run_and_close_box([&] { click_at(m_window.get(), zero); });
    QVERIFY(!box);
    QCOMPARE(dbm->text(), QString());
    QCOMPARE(mw->text(), QString());

    // Pressed again with both fields already empty: they stay empty, without the complaint the
    // convert keys make.
    click_at(m_window.get(), zero);
    QCOMPARE(dbm->text(), QString());
    QCOMPARE(mw->text(), QString());
    // Covers both presses. Unlike the convert keys, the zero key writes no trace line.
    QCOMPARE(out.finish(), QString());
}

void TestMeterWindow::bottom_row_keys_do_nothing()
{
    auto *dbm = child<QLineEdit>("dbmDisplay");
    auto *mw = child<QLineEdit>("mwDisplay");
    dbm->setText(u"3"_s);
    mw->setText(u"2"_s);
    OutputCapture out(stdout);
    // The points lie on the picture panel, where no button sits. Each click must open no box,
    // write nothing and leave both fields as they were.
    for (const QRect &key : BottomRowKeys) {
        const auto box
            = testsupport::run_and_close_box([&] { click_at(m_window.get(), key.center()); });
        QVERIFY(!box);
    }
    QCOMPARE(out.finish(), QString());
    QCOMPARE(dbm->text(), u"3"_s);
    QCOMPARE(mw->text(), u"2"_s);
}

void TestMeterWindow::logo_opens_about_box()
{
    const auto box = testsupport::run_and_close_box(
        [&] { click_at(m_window.get(), child<QPushButton>("pushButton")->geometry().center()); });
    QVERIFY(box);
    QCOMPARE(box->title, AboutTitle);
    // The vendor details are stored as UTF-16 text and need turning into QString before they can
    // be joined.
    const auto v = [](const char16_t *detail) { return QString::fromUtf16(detail); };
    // The labels and spacing are spelled out here while the details come from the shared
    // constants, so a new phone number needs no change but a new layout does. Blank lines part the
    // entries, and two spaces part the web addresses.
    const QString expected = u"地 址："_s + v(appshell::vendor::Address) + u"\n\n电 话："_s
        + v(appshell::vendor::Phone) + u" "_s + v(appshell::vendor::Mobile) + u"\n\n传 真："_s
        + v(appshell::vendor::Fax) + u" 邮 编："_s + v(appshell::vendor::Postcode)
        + u"\n\nE-mail："_s + v(appshell::vendor::Email) + u","_s + v(appshell::vendor::Email2)
        + u"\n\n网 站："_s + v(appshell::vendor::Web) + u"  "_s + v(appshell::vendor::Web2);
    QCOMPARE(box->text, expected);
    QCOMPARE(box->parent, m_window.get());
    QCOMPARE(box->buttonCount, 1);
    QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The box blocks every window of the application, not just its parent.
    QCOMPARE(box->modality, Qt::ApplicationModal);
    // Shown as plain text, so the blank lines stay paragraphs.
    QVERIFY(!Qt::mightBeRichText(box->text));
}

void TestMeterWindow::screen_reader_names_every_control_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("announced");
    // The fields and keys have no text of their own that says what they are, so the announced name
    // must be given separately.
    QTest::newRow("dBm field") << "dbmDisplay" << u"dBm 数值"_s;
    QTest::newRow("mW field") << "mwDisplay" << u"mW 数值"_s;
    QTest::newRow("dBm to mW key") << "dbmtomw" << u"dBm 转 mW"_s;
    QTest::newRow("mW to dBm key") << "mwtodbm" << u"mW 转 dBm"_s;
    QTest::newRow("zero key") << "zero" << u"清零"_s;
    QTest::newRow("logo") << "pushButton" << u"关于"_s;
}

void TestMeterWindow::screen_reader_names_every_control()
{
    QFETCH(QString, name);
    QFETCH(QString, announced);
    QWidget *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(testsupport::announced(control), announced);
    // Only the presence of a description is required; its wording is free.
    QVERIFY(!testsupport::announced(control, QAccessible::Description).isEmpty());
}

void TestMeterWindow::tab_follows_the_way_the_panel_is_used()
{
    // Shorter than the raw focus chain that the form test walks: the two groups and the label are
    // not tab stops.
    QCOMPARE(testsupport::tab_order(m_window.get()),
             (QStringList {u"dbmDisplay"_s, u"mwDisplay"_s, u"dbmtomw"_s, u"mwtodbm"_s, u"zero"_s,
                           u"pushButton"_s}));
}

void TestMeterWindow::enter_presses_the_key_of_the_focused_control_data()
{
    EnterColumns.add();
    // Typed beforehand: 3 dBm and 2 mW.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        const char *name = key == Qt::Key_Return ? "Return" : "keypad Enter";
        // The field that has the focus picks the direction, so Enter here acts like the dBm to mW
        // key: 3 dBm gives 1.995 mW and overwrites the 2 typed before.
        EnterColumns.add_row(
            qPrintable(u"%1 in the dBm field converts to mW"_s.arg(name)),
            {.focused = u"dbmDisplay"_s, .key = key, .dbmShown = u"3"_s, .mwShown = u"1.995"_s});
        // The other direction: 2 mW gives 3.010 dBm and overwrites the 3.
        EnterColumns.add_row(
            qPrintable(u"%1 in the mW field converts to dBm"_s.arg(name)),
            {.focused = u"mwDisplay"_s, .key = key, .dbmShown = u"3.010"_s, .mwShown = u"2"_s});
        EnterColumns.add_row(
            qPrintable(u"%1 on the dBm to mW key"_s.arg(name)),
            {.focused = u"dbmtomw"_s, .key = key, .dbmShown = u"3"_s, .mwShown = u"1.995"_s});
        EnterColumns.add_row(
            qPrintable(u"%1 on the mW to dBm key"_s.arg(name)),
            {.focused = u"mwtodbm"_s, .key = key, .dbmShown = u"3.010"_s, .mwShown = u"2"_s});
        // The null texts compare equal to the cleared fields, because QString treats null and
        // empty alike.
        EnterColumns.add_row(qPrintable(u"%1 on the zero key clears"_s.arg(name)),
                             {.focused = u"zero"_s, .key = key, .dbmShown = {}, .mwShown = {}});
        // The About box must open without a conversion, so both fields keep what was typed.
        EnterColumns.add_row(qPrintable(u"%1 on the logo opens the About box"_s.arg(name)),
                             {.focused = u"pushButton"_s,
                              .key = key,
                              .dbmShown = u"3"_s,
                              .mwShown = u"2"_s,
                              .boxTitle = AboutTitle});
    }
}

void TestMeterWindow::enter_presses_the_key_of_the_focused_control()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, dbmShown);
    QFETCH(QString, mwShown);
    QFETCH(QString, boxTitle);

    auto *dbm = child<QLineEdit>("dbmDisplay");
    auto *mw = child<QLineEdit>("mwDisplay");
    QTest::keyClicks(dbm, u"3"_s);
    QTest::keyClicks(mw, u"2"_s);
    QWidget *target = child<QWidget>(qPrintable(focused));
    // keyClick() delivers the key to its target without moving the focus, so the focus is set
    // first, as it would be for a user.
    target->setFocus();
    // A real keypad Enter arrives with the keypad modifier, so the test sends it the same way.
    const Qt::KeyboardModifiers modifiers
        = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    const testsupport::SeenPress press
        = testsupport::watch_press([&] { QTest::keyClick(target, Qt::Key(key), modifiers); });

    QCOMPARE(dbm->text(), dbmShown);
    QCOMPARE(mw->text(), mwShown);
    // With no box the left side is a null string, which equals the null boxTitle of the rows that
    // expect none.
    QCOMPARE(press.box ? press.box->title : QString(), boxTitle);
}

void TestMeterWindow::computations_answer_as_class_level_operations()
{
    // Puts a missing result and a value into one comparable text, so each line below states its
    // whole expectation.
    const auto shown = [](const std::optional<dbmconv::Retained> &r) {
        return r ? dbmconv::result_text(*r) : u"fails"_s;
    };
    // Called on the class, without a window. With no direction given, the value is taken as dBm.
    QCOMPARE(shown(Widget::power_unit(3)), u"1.995"_s);
    QCOMPARE(shown(Widget::power_unit(2, dbmconv::MwToDbm)), u"3.010"_s);
    QCOMPARE(shown(Widget::power_unit(0, dbmconv::MwToDbm)), u"fails"_s);
    // One decimal is the default. 0.25 is exact in binary, so this is a true tie, and it goes away
    // from zero to 0.3 and not to the even 0.2.
    QCOMPARE(shown(Widget::retain_decimals(0.25)), u"0.3"_s);
    // A small negative value rounds to zero and keeps its minus, as the "-0.000" conversion row
    // also expects.
    QCOMPARE(shown(Widget::retain_decimals(-0.0004, 3)), u"-0.000"_s);
}

void TestMeterWindow::clock_filled_before_first_show()
{
    // A window of its own, because the one from init() has already been shown.
    Widget fresh;
    QVERIFY(!fresh.isVisible());
    const QString text = fresh.findChild<QLabel *>(u"time"_s)->text();
    const QRegularExpression clockText(u"^\\d\\d:\\d\\d:\\d\\d$"_s);
    QVERIFY2(clockText.match(text).hasMatch(), qPrintable(text));
    // The pattern alone would accept 25:00:00. Parsing the text as a time rejects it.
    const QTime shown = QTime::fromString(text, u"hh:mm:ss"_s);
    QVERIFY(shown.isValid());
    // One second of leeway, as the second may turn between filling the label and reading the time
    // here.
    QVERIFY(seconds_between(shown, QTime::currentTime()) <= 1);

    const QList<QTimer *> timers = fresh.findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    // Other tests fetch "the" timer without a name, which works only while the window has exactly
    // one as a direct child.
    QCOMPARE(timers.size(), 1);
    QVERIFY(timers.front()->isActive());
    QVERIFY(!timers.front()->isSingleShot());
}

void TestMeterWindow::clock_ticks_on_each_second()
{
    auto *timer = m_window->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    auto *label = child<QLabel>("time");
    QList<QTime> ticks;
    QStringList texts;
    QList<int> nextTurn; // where in its second the following tick is due
    // Declared after the lists the lambda writes to, so it is destroyed before them. That breaks
    // the connection while they still exist, although the window and its timer live on until
    // cleanup().
    QObject context;
    // Slots run in the order they were connected, so the window's own update has already set the
    // label and the timer when this one looks at them.
    connect(timer, &QTimer::timeout, &context, [&] {
        const QTime now = QTime::currentTime();
        ticks << now;
        texts << label->text();
        // For a tick at 3 ms past the second with 998 ms left, this gives 1001 % 1000 = 1, so the
        // next one is due 1 ms after the second turns.
        nextTurn << (now.msec() + timer->remainingTime()) % 1000;
    });
    // Three ticks give two steps to compare, and five seconds leave room for them on a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 5000);

    for (int i = 0; i < ticks.size(); ++i) {
        // Each update lands just after the second turns and shows that second.
        QVERIFY2(ticks[i].msec() < 400, qPrintable(ticks[i].toString(u"hh:mm:ss.zzz"_s)));
        QCOMPARE(texts[i], ticks[i].toString(u"hh:mm:ss"_s));
        // Checks that the timer is aimed at the next turn of the second each time. A plain
        // interval of 1000 ms would let any delay add up.
        QVERIFY2(nextTurn[i] < 50, qPrintable(QString::number(nextTurn[i])));
        // Neighbouring texts must be exactly one second apart, so no second is skipped or shown
        // twice, even across midnight.
        if (i > 0)
            QCOMPARE(seconds_between(QTime::fromString(texts[i - 1], u"hh:mm:ss"_s),
                                     QTime::fromString(texts[i], u"hh:mm:ss"_s)),
                     1);
    }
}

void TestMeterWindow::clock_runs_while_a_box_is_open()
{
    auto *label = child<QLabel>("time");
    const QString before = label->text();
    // The dBm field is empty, so the key opens its warning. The box stays open for 2200 ms, long
    // enough for the second to turn at least twice.
    const auto box
        = testsupport::run_and_close_box([&] { child<QPushButton>("dbmtomw")->click(); }, 2200);
    // Nothing ran the event loop since the box closed, so any change came
    // from the clock ticking inside the box's own loop.
    QVERIFY(box);
    QVERIFY(label->text() != before);
}

// The value fields show their text on the picture's white boxes and the clock
// on its white strip, so the desktop's text colours must not reach them.
void TestMeterWindow::keeps_its_light_colours_on_a_dark_desktop()
{
    if (QGuiApplication::platformName() == u"windows"_s)
        QSKIP("a light Windows desktop has system colours of its own, which the toolkit's "
              "light ones kept on a dark desktop only come close to");
    // The window is built anew for each rendering, so it takes its colours under the palette then
    // in force and not from init().
    const QString difference = testsupport::light_and_dark_difference([this] {
        rebuild();
        return render_in_use();
    });
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The boxes have no fixed background of their own: they take the desktop's.
void TestMeterWindow::boxes_follow_a_dark_desktop()
{
    const QPalette dark = testsupport::dark_desktop_palette();
    testsupport::DesktopPalette desktop(dark);
    // Made after the dark palette is in place and before the window is built, so the window is
    // created with both in effect.
    const appshell::LightColours colours;
    rebuild();
    const auto about = testsupport::run_and_close_box(
        [&] { click_at(m_window.get(), child<QPushButton>("pushButton")->geometry().center()); });
    // The fresh window's dBm field is empty, which is what makes this key open a warning.
    const auto warning
        = testsupport::run_and_close_box([&] { child<QPushButton>("dbmtomw")->click(); });
    // One box opened by the logo and one by a convert key, so both kinds are held to the same
    // desktop colours.
    for (const auto &box : {about, warning}) {
        QVERIFY(box);
        QCOMPARE(box->palette.color(QPalette::Window), dark.color(QPalette::Window));
        QCOMPARE(box->palette.color(QPalette::WindowText), dark.color(QPalette::WindowText));
    }
}

// The window as it looks in use: 3 dBm converted, the result selected in its
// field, and the clock held at one time.
QImage TestMeterWindow::render_in_use()
{
    // Stopped before the text is set, or the next tick would overwrite it and two renderings would
    // differ by the time alone.
    m_window->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly)->stop();
    child<QLabel>("time")->setText(u"12:34:56"_s);
    QTest::keyClicks(child<QLineEdit>("dbmDisplay"), u"3"_s);
    child<QPushButton>("dbmtomw")->click();
    auto *mw = child<QLineEdit>("mwDisplay");
    // An inactive window may paint its selection in other colours, so it is activated before the
    // picture is taken.
    m_window->activateWindow();
    // Only a warning, because the rest of the picture can still be compared without an active
    // window.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("window not active: the selection may not show");
    mw->setFocus();
    // Selecting the result brings the highlight colours into the picture, so they are compared as
    // well.
    mw->selectAll();
    return m_window->grab().toImage();
}

// A fresh window, built under the application's palette of the moment.
void TestMeterWindow::rebuild()
{
    QVERIFY(testsupport::show_afresh(m_window));
}

TESTSUPPORT_OFFSCREEN_MAIN(TestMeterWindow, source_rc)

#include "tst_meter_window.moc"
