// The real programs, started as separate processes in hostile surroundings:
// a decimal-comma locale and locales with other digits, a standard output
// whose reader has gone or that is not open at all, standard streams closed
// at start on a real X display, no display at all, fields filled to the
// entry field's limit, message boxes left open while the clock runs. A
// preloaded driver presses the keys from inside each process (see
// press_driver.cpp) and reports what the fields showed.

#include "reference/case_source.h"
#include "support/ci.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

enum class Output { Captured, ReaderClosed, NotOpen };

// Where a program runs; the defaults are a quiet offscreen run.
struct Surroundings
{
    QString locale = {};
    Output output = Output::Captured;
    QList<int> closedAtStart = {}; // descriptors the launcher closed
    QString display = {}; // an X display to run on; empty: offscreen
};

struct Run
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QJsonArray steps;
    QByteArray out, err;
    QString failure; // empty when the process ran and reported
};

// How long a box is left open: a long time for a test, short for a user.
int hold_ms()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("HOSTILE_HOLD_MS", &ok);
    return ok ? ms : 5000;
}

QJsonObject type(const char *field, const QString &text)
{
    return {{"do", "type"}, {"field", field}, {"text", text}};
}

QJsonObject paste(const char *field, const QString &text)
{
    return {{"do", "paste"}, {"field", field}, {"text", text}};
}

QJsonObject click(const char *button, int holdBoxMs = 0)
{
    return {{"do", "click"}, {"button", button}, {"holdBoxMs", holdBoxMs}};
}

QJsonObject read(const char *widget)
{
    return {{"do", "read"}, {"widget", widget}};
}

QJsonObject wait(int ms)
{
    return {{"do", "wait"}, {"ms", ms}};
}

Run run_program(const QString &program, const QJsonArray &steps, const Surroundings &where = {})
{
    const QString &locale = where.locale;
    const Output output = where.output;
    Run run;
    QTemporaryDir dir;
    QFile stepsFile(dir.filePath("steps.json"));
    if (!stepsFile.open(QIODevice::WriteOnly)
        || stepsFile.write(QJsonDocument(steps).toJson()) < 0) {
        run.failure = "cannot write the steps";
        return run;
    }
    stepsFile.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (where.display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", where.display);
        // The X client library hands strndup names that end at their length,
        // not at a zero; the sanitizer's strict string check would read on.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
        env.insert("LSAN_OPTIONS", u"suppressions="_s + QStringLiteral(XCB_LEAK_SUPPRESSIONS));
    }
    env.insert("HOSTILE_STEPS", stepsFile.fileName());
    env.insert("HOSTILE_REPORT", dir.filePath("report.json"));
    const QString preload = env.value("LD_PRELOAD");
    env.insert("LD_PRELOAD",
               QStringLiteral(PRESS_DRIVER) + (preload.isEmpty() ? "" : " " + preload));
    // In a sanitized build the preloaded driver comes before the sanitizer's
    // runtime; that order is fine here.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    if (!locale.isEmpty()) {
        env.insert("LC_ALL", locale);
        env.insert("LANG", locale);
        env.insert("LANGUAGE", locale.left(2));
    }

    QProcess process;
    process.setProcessEnvironment(env);
    if (output == Output::ReaderClosed) {
        process.setStandardOutputFile(QProcess::nullDevice()); // replaced in the child below
        process.setChildProcessModifier([] {
            // Whatever the test runner ignores, the program must handle the
            // broken pipe itself.
            ::signal(SIGPIPE, SIG_DFL);
            int ends[2];
            if (::pipe(ends) == 0) {
                ::dup2(ends[1], STDOUT_FILENO);
                ::close(ends[0]); // nobody will ever read
                ::close(ends[1]);
            }
        });
    } else if (output == Output::NotOpen) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    } else if (!where.closedAtStart.isEmpty()) {
        process.setChildProcessModifier([fds = where.closedAtStart] {
            for (const int fd : fds)
                ::close(fd);
        });
    }
    process.start(program, {});
    if (!process.waitForStarted(30'000)) {
        run.failure = "did not start: " + process.errorString();
        return run;
    }
    if (!process.waitForFinished(240'000)) {
        process.kill();
        process.waitForFinished();
        run.failure = "did not finish";
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();

    QFile report(dir.filePath("report.json"));
    if (!report.open(QIODevice::ReadOnly)) {
        run.failure += " no report";
        return run;
    }
    const QJsonObject reported = QJsonDocument::fromJson(report.readAll()).object();
    if (reported["window"].toString() != u"Widget")
        run.failure += " the driver found no window";
    run.steps = reported["steps"].toArray();
    return run;
}

// The texts the "read" steps saw, in order.
QStringList texts_read(const Run &run)
{
    QStringList texts;
    for (const QJsonValue step : run.steps)
        if (step["do"].toString() == u"read")
            texts.append(step["text"].toString());
    return texts;
}

QString describe(const Run &run)
{
    return QStringLiteral("%1; exit status %2, code %3; stderr: %4")
        .arg(run.failure)
        .arg(run.status == QProcess::NormalExit ? "normal" : "crashed")
        .arg(run.exitCode)
        .arg(QString::fromUtf8(run.err.right(2000)));
}

bool ended_well(const Run &run)
{
    return run.failure.isEmpty() && run.status == QProcess::NormalExit && run.exitCode == 0;
}

// The program paths and the steps each one takes, with what the fields must
// show afterwards.
struct Script
{
    QString program;
    QJsonArray steps;
    QStringList expected;
};

Script peakcalc_everyday()
{
    return {QStringLiteral(PEAKCALC_PATH),
            {type("pluse_width", "3"), type("repet_freq", "7"), type("avg_power", "1"),
             click("pushButton"), read("peak_power"), read("pushButton"), click("pushButton"),
             read("avg_power"), read("peak_power"), type("peak_power", "47.619"),
             click("pushButton"), read("avg_power"), click("pushButton"),
             // A decimal comma is no number in any locale: nothing changes.
             type("avg_power", "1,5"), click("pushButton"), read("peak_power"),
             type("avg_power", "0.3"), type("pluse_width", "0.1"), type("repet_freq", "3"),
             click("pushButton"), read("peak_power"),
             // Digits of another script read the same everywhere.
             click("pushButton"), type("avg_power", QStringLiteral("\u0665")),
             type("pluse_width", "10"), type("repet_freq", "20"), click("pushButton"),
             read("peak_power")},
            {"47.619", QStringLiteral("重新输入"), "", "", "1.0", "", "1000.0", "25.0"}};
}

Script dbmconv_everyday()
{
    return {QStringLiteral(DBMCONV_PATH),
            {type("dbmDisplay", "12.34"),
             click("dbmtomw"),
             read("mwDisplay"),
             type("mwDisplay", "2"),
             click("mwtodbm"),
             read("dbmDisplay"),
             type("mwDisplay", "0.5"),
             click("mwtodbm"),
             read("dbmDisplay"),
             type("dbmDisplay", "1,5"),
             click("dbmtomw"),
             read("mwDisplay"),
             type("mwDisplay", "0.999999999"),
             click("mwtodbm"),
             read("dbmDisplay"),
             type("dbmDisplay", QStringLiteral("\u0663")),
             click("dbmtomw"),
             read("mwDisplay"),
             type("dbmDisplay", "nan"),
             click("dbmtomw"),
             read("mwDisplay")},
            {"17.140", "3.010", "-3.010", "0.5", "-0.000", "1.995", "NaN"}};
}

bool locale_installed(const char *name)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool found = std::setlocale(LC_ALL, name) != nullptr;
    std::setlocale(LC_ALL, before.c_str());
    return found;
}

// A text of exactly `length` characters: `core` amid blanks of every kind.
QString amid_blanks(const QString &core, qsizetype length)
{
    const auto &blanks = cases::unicode_blanks();
    QString before, after;
    for (qsizetype i = 0; before.size() + after.size() + core.size() < length; ++i)
        (i % 2 ? after : before) += QChar(char16_t(blanks[i % blanks.size()]));
    return before + core + after;
}

// Digits of many scripts (all from the Basic Multilingual Plane, one
// character each) standing for the ASCII digits of `ascii`.
QString in_many_scripts(const QString &ascii)
{
    QList<char32_t> zeros;
    for (char32_t z : cases::digit_zeros())
        if (z <= 0xFFFF)
            zeros.append(z);
    QString out;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        const QChar c = ascii[i];
        out += c.isDigit() ? QChar(char16_t(zeros[i % zeros.size()] + (c.unicode() - u'0'))) : c;
    }
    return out;
}

bool clock_ran(const QJsonArray &clock, int heldMs, QString &why)
{
    // Every distinct label seen, in order, a second apart (two at most if a
    // sample fell between), and about as many as the seconds that passed.
    const int expected = heldMs / 1000 - 1;
    if (clock.size() < expected) {
        why = QStringLiteral("%1 clock labels over %2 ms").arg(clock.size()).arg(heldMs);
        return false;
    }
    for (qsizetype i = 0; i < clock.size(); ++i) {
        const QTime t = QTime::fromString(clock[i].toString(), u"hh:mm:ss");
        if (!t.isValid()) {
            why = "not a time: " + clock[i].toString();
            return false;
        }
        if (i > 0) {
            const QTime before = QTime::fromString(clock[i - 1].toString(), u"hh:mm:ss");
            const int step = (before.secsTo(t) + 86400) % 86400;
            if (step < 1 || step > 2) {
                why = clock[i - 1].toString() + " then " + clock[i].toString();
                return false;
            }
        }
    }
    return true;
}

// Whether something accepts a connection on the abstract Unix socket `name`
// (Linux): an X server may listen there alone, with no socket file.
bool abstract_socket_answers(const QByteArray &name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return true; // nothing proved
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A leading NUL byte names the abstract namespace.
    std::memcpy(address.sun_path + 1, name.constData(), name.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0;
    ::close(fd);
    return answers;
}

// An X display that no server serves: no lock file of a server starting
// there, no socket file and nothing on its abstract socket. Searched above
// the low numbers that servers choosing the first free one take.
QString unserved_display()
{
    constexpr int FirstCandidate = 200;
    for (int n = FirstCandidate; n < FirstCandidate + 1000; ++n) {
        const QString socket = u"/tmp/.X11-unix/X%1"_s.arg(n);
        if (QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(n)) || QFileInfo::exists(socket))
            continue;
        if (!abstract_socket_answers(socket.toLatin1()))
            return u":%1"_s.arg(n);
    }
    return {};
}

} // namespace

class TestHostileEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void same_results_in_every_locale_data();
    void same_results_in_every_locale();
    void output_gone_or_never_open_data();
    void output_gone_or_never_open();
    void fields_full_to_the_limit_data();
    void fields_full_to_the_limit();
    void boxes_left_open_while_the_clock_runs();
    void streams_closed_at_start_data();
    void streams_closed_at_start();
    void no_display_ends_with_one_sentence_data();
    void no_display_ends_with_one_sentence();
    void cleanupTestCase();

private:
    QString x_display();

    QProcess m_xServer;
    QString m_display;
};

void TestHostileEnvironment::same_results_in_every_locale_data()
{
    QTest::addColumn<bool>("peakcalc");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("needsSystemLocale");
    // German: a decimal comma in the C library the toolkit switches to.
    // Arabic (Egypt) and Persian: other digits and separators in the
    // toolkit's own locale data, whether or not the system has them.
    for (const bool peakcalc : {true, false}) {
        const char *name = peakcalc ? "peakcalc" : "dbmconv";
        QTest::addRow("%s, decimal comma (de_DE)", name) << peakcalc << "de_DE.UTF-8" << true;
        QTest::addRow("%s, Arabic-Indic digits (ar_EG)", name)
            << peakcalc << "ar_EG.UTF-8" << false;
        QTest::addRow("%s, Persian digits (fa_IR)", name) << peakcalc << "fa_IR.UTF-8" << false;
    }
}

void TestHostileEnvironment::same_results_in_every_locale()
{
    QFETCH(bool, peakcalc);
    QFETCH(QString, locale);
    QFETCH(bool, needsSystemLocale);
    if (needsSystemLocale && !locale_installed(locale.toLatin1().constData())) {
        if (testsupport::running_in_ci())
            QFAIL(qPrintable("the locale " + locale
                             + " is not installed; the set-up must generate it"));
        QSKIP(qPrintable("the locale " + locale + " is not installed"));
    }
    const Script script = peakcalc ? peakcalc_everyday() : dbmconv_everyday();
    const Run plain = run_program(script.program, script.steps, {.locale = u"C.UTF-8"_s});
    QVERIFY2(ended_well(plain), qPrintable(describe(plain)));
    QCOMPARE(texts_read(plain), script.expected);

    const Run local = run_program(script.program, script.steps, {.locale = locale});
    QVERIFY2(ended_well(local), qPrintable(describe(local)));
    QCOMPARE(texts_read(local), script.expected);
    // The trace lines too, byte for byte.
    QVERIFY(!plain.out.isEmpty());
    QCOMPARE(local.out, plain.out);
}

void TestHostileEnvironment::output_gone_or_never_open_data()
{
    QTest::addColumn<bool>("peakcalc");
    QTest::addColumn<int>("output");
    for (const bool peakcalc : {true, false}) {
        const char *name = peakcalc ? "peakcalc" : "dbmconv";
        QTest::addRow("%s, reader of the pipe gone", name) << peakcalc << int(Output::ReaderClosed);
        QTest::addRow("%s, standard output not open", name) << peakcalc << int(Output::NotOpen);
    }
}

void TestHostileEnvironment::output_gone_or_never_open()
{
    QFETCH(bool, peakcalc);
    QFETCH(int, output);
    // Every press writes trace lines, so every press meets the dead output.
    const Script script = peakcalc ? peakcalc_everyday() : dbmconv_everyday();
    const Run run = run_program(script.program, script.steps, {.output = Output(output)});
    QVERIFY2(ended_well(run), qPrintable(describe(run)));
    QCOMPARE(texts_read(run), script.expected);
}

void TestHostileEnvironment::fields_full_to_the_limit_data()
{
    // The entry field's own limit; a longer paste is cut to it.
    constexpr qsizetype Limit = 32767;
    QTest::addColumn<bool>("peakcalc");
    QTest::addColumn<QJsonArray>("steps");
    QTest::addColumn<QStringList>("expected");

    const QString fiveAmidBlanks = amid_blanks("5", Limit);
    const QString threeThenZeros = in_many_scripts("3." + QString(Limit - 2, u'0'));
    const QString thousandAmidBlanks = amid_blanks(in_many_scripts("1_000"), Limit);
    const QString cutOffTail
        = "0." + QString(Limit + 5000, u'0') + "1"; // the 1 falls beyond the limit
    const QString digitsWithUnderscores = [&] {
        // 1_0_0..._0e-k, which is exactly 1, padded to the limit with blanks.
        QString t = "1";
        qsizetype zeros = 0;
        while (t.size() + 2 + 2 + 5 <= Limit) {
            t += "_0";
            ++zeros;
        }
        t += "e-" + QString::number(zeros);
        return QString(Limit - t.size(), u' ') + t;
    }();

    QTest::newRow("peakcalc, average amid blanks of every kind")
        << true
        << QJsonArray {type("pluse_width", "10"), type("repet_freq", "20"),
                       paste("avg_power", fiveAmidBlanks), click("pushButton"), read("peak_power")}
        << QStringList {"25.0"};
    QTest::newRow("peakcalc, peak with its last digit cut off by the limit")
        << true
        << QJsonArray {type("pluse_width", "10"), type("repet_freq", "20"),
                       paste("peak_power", cutOffTail), click("pushButton"), read("avg_power")}
        << QStringList {"0.0"};
    QTest::newRow("peakcalc, width of underscored digits")
        << true
        << QJsonArray {paste("pluse_width", digitsWithUnderscores), type("repet_freq", "20"),
                       type("avg_power", "5"), click("pushButton"), read("peak_power")}
        << QStringList {"250.0"};
    QTest::newRow("dbmconv, dBm in digits of many scripts")
        << false
        << QJsonArray {paste("dbmDisplay", threeThenZeros), click("dbmtomw"), read("mwDisplay")}
        << QStringList {"1.995"};
    QTest::newRow("dbmconv, mW amid blanks")
        << false
        << QJsonArray {paste("mwDisplay", thousandAmidBlanks), click("mwtodbm"), read("dbmDisplay")}
        << QStringList {"30.000"};
}

void TestHostileEnvironment::fields_full_to_the_limit()
{
    QFETCH(bool, peakcalc);
    QFETCH(QJsonArray, steps);
    QFETCH(QStringList, expected);
    const Run run = run_program(peakcalc ? PEAKCALC_PATH : DBMCONV_PATH, steps);
    QVERIFY2(ended_well(run), qPrintable(describe(run)));
    QCOMPARE(texts_read(run), expected);
    for (const QJsonValue step : run.steps)
        if (step["do"].toString() == u"paste")
            QCOMPARE(step["length"].toInt(), 32767);
}

void TestHostileEnvironment::boxes_left_open_while_the_clock_runs()
{
    const int hold = hold_ms();
    // dbmconv: a warning, then the About box, each left open; the clock must
    // keep ticking under both, and the keys work as before afterwards.
    const Run dbm
        = run_program(DBMCONV_PATH,
                      {type("mwDisplay", "2"), click("dbmtomw", hold), read("mwDisplay"),
                       click("pushButton", hold), read("dbmDisplay"), read("mwDisplay"),
                       type("dbmDisplay", "3"), click("dbmtomw"), read("mwDisplay"), wait(2500)});
    QVERIFY2(ended_well(dbm), qPrintable(describe(dbm)));
    QCOMPARE(texts_read(dbm), (QStringList {"2", "", "2", "1.995"}));
    const QJsonObject warning = dbm.steps[1]["box"].toObject();
    QCOMPARE(warning["title"].toString(), QStringLiteral("错误"));
    QCOMPARE(warning["text"].toString(), QStringLiteral("请输入dBm数值"));
    const QJsonObject about = dbm.steps[3]["box"].toObject();
    QVERIFY(about["title"].toString().startsWith(QStringLiteral("关于")));
    QString why;
    for (const QJsonObject &box : {warning, about}) {
        QVERIFY(box["openMs"].toInt() >= hold);
        QVERIFY2(clock_ran(box["clock"].toArray(), box["openMs"].toInt(), why), qPrintable(why));
    }
    QVERIFY2(clock_ran(dbm.steps.last()["clock"].toArray(), 2500, why), qPrintable(why));

    // peakcalc has no clock; its warning left open must lose nothing.
    const Run peak
        = run_program(PEAKCALC_PATH,
                      {type("avg_power", "5"), click("pushButton", hold), read("avg_power"),
                       type("pluse_width", "10"), type("repet_freq", "20"), click("pushButton"),
                       read("peak_power")});
    QVERIFY2(ended_well(peak), qPrintable(describe(peak)));
    QCOMPARE(texts_read(peak), (QStringList {"5", "25.0"}));
    QCOMPARE(peak.steps[1]["box"]["text"].toString(),
             QStringLiteral("请输入有效的脉冲宽度和重复频率"));
}

void TestHostileEnvironment::streams_closed_at_start_data()
{
    QTest::addColumn<bool>("peakcalc");
    QTest::addColumn<QList<int>>("closed");
    const QList<std::pair<const char *, QList<int>>> sets {
        {"standard input", {STDIN_FILENO}},
        {"standard output", {STDOUT_FILENO}},
        {"error stream", {STDERR_FILENO}},
        {"all three", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
    };
    for (const bool peakcalc : {true, false})
        for (const auto &[what, fds] : sets)
            QTest::addRow("%s, %s closed", peakcalc ? "peakcalc" : "dbmconv", what)
                << peakcalc << fds;
}

// On a real display the toolkit opens its connection at start-up; a closed
// standard stream must not hand it the stream's number, or the first trace
// line or diagnostic goes down the connection and the window freezes.
void TestHostileEnvironment::streams_closed_at_start()
{
    QFETCH(bool, peakcalc);
    QFETCH(QList<int>, closed);
    const QString display = x_display();
    if (display.isEmpty())
        return;
    // Each program writes a trace line, then a diagnostic, and must go on
    // answering: the field shows the result, the clock keeps ticking.
    const Run run = peakcalc
        ? run_program(PEAKCALC_PATH,
                      {type("pluse_width", "10"), type("repet_freq", "20"), type("avg_power", "5"),
                       click("pushButton"), read("peak_power"), click("pushButton"),
                       type("avg_power", "abc"), click("pushButton"), read("avg_power"),
                       type("avg_power", "5"), click("pushButton"), read("peak_power")},
                      {.closedAtStart = closed, .display = display})
        : run_program(DBMCONV_PATH,
                      {type("dbmDisplay", "3"), click("dbmtomw"), read("mwDisplay"),
                       type("dbmDisplay", "abc"), click("dbmtomw"), type("mwDisplay", "2"),
                       click("mwtodbm"), read("dbmDisplay"), wait(2500)},
                      {.closedAtStart = closed, .display = display});
    QVERIFY2(ended_well(run), qPrintable(describe(run)));
    const QStringList expected
        = peakcalc ? QStringList {"25.0", "abc", "25.0"} : QStringList {"1.995", "3.010"};
    QCOMPARE(texts_read(run), expected);
    if (!peakcalc) {
        QString why;
        QVERIFY2(clock_ran(run.steps.last()["clock"].toArray(), 2500, why), qPrintable(why));
    }
}

void TestHostileEnvironment::no_display_ends_with_one_sentence_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("display");
    const QString unserved = unserved_display();
    if (unserved.isEmpty())
        QFAIL("every candidate X display looks served");
    for (const QString &path : {u"" PEAKCALC_PATH ""_s, u"" DBMCONV_PATH ""_s}) {
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        QTest::addRow("%s, no display named", name.constData()) << path << QString();
        QTest::addRow("%s, a display nobody serves", name.constData()) << path << unserved;
    }
}

// Where no window can be opened, a plain sentence and status 1: no abort,
// no core file, none of the toolkit's own wording.
void TestHostileEnvironment::no_display_ends_with_one_sentence()
{
    QFETCH(QString, program);
    QFETCH(QString, display);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.remove("DISPLAY");
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
    QVERIFY(process.waitForFinished(30'000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QString name = QFileInfo(program).fileName();
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             name + u" needs a desktop to open its window on, and none could be reached.\n"_s);
}

void TestHostileEnvironment::cleanupTestCase()
{
    if (m_xServer.state() != QProcess::NotRunning) {
        m_xServer.terminate();
        m_xServer.waitForFinished(5000);
    }
}

// A private virtual X server, started on first use; empty after skipping or
// failing the calling test when none can be started.
QString TestHostileEnvironment::x_display()
{
    if (!m_display.isEmpty())
        return m_display;
    // -displayfd 1: the server picks a free display and names it on stdout.
    m_xServer.start(u"Xvfb"_s,
                    {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s,
                     u"-nolisten"_s, u"tcp"_s});
    if (m_xServer.waitForStarted(10'000) && m_xServer.waitForReadyRead(10'000))
        m_display = u":"_s + QString::fromLatin1(m_xServer.readLine().trimmed());
    if (m_display.size() > 1)
        return m_display;
    m_display.clear();
    const QString why
        = u"no virtual X server (xvfb) could be started: "_s + m_xServer.errorString();
    if (testsupport::running_in_ci())
        QTest::qFail(qPrintable(why + u"; the set-up must install it"_s), __FILE__, __LINE__);
    else
        QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    return {};
}

QTEST_GUILESS_MAIN(TestHostileEnvironment)
#include "tst_hostile_environment.moc"
