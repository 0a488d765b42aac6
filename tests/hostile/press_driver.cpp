// Preloaded into an unchanged program (LD_PRELOAD) to press its keys from
// inside, as a user would, while the test that started it arranges the
// hostile surroundings. Reads the steps from the JSON file named by
// HOSTILE_STEPS, writes what it saw to HOSTILE_REPORT, then closes the
// window so the program ends through its own event loop.
//
// Steps: {"do": "type"|"paste", "field": name, "text": t}, {"do": "click",
// "button": name, "holdBoxMs": n}, {"do": "read", "widget": name},
// {"do": "wait", "ms": n}. A message box that a click opens is recorded,
// held open for holdBoxMs while the clock label is sampled, then closed
// with its default button.

#include "support/box_closing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int PollMs = 20;
// Past this a box is closed whatever the step asked, so no run can hang.
constexpr int BoxDeadlineMs = 120'000;

QWidget *program_window()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMessageBox *>(w))
            return w;
    return nullptr;
}

QString widget_text(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    return {};
}

// Watches for a modal message box while a click runs; records it, keeps it
// open as asked while sampling the clock, then closes it.
class BoxHolder : public QObject
{
public:
    BoxHolder(int holdMs, QWidget *clockLabel) : m_hold(holdMs), m_clock(clockLabel)
    {
        m_timer.setInterval(PollMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    QJsonObject seen() const { return m_seen; }

private:
    void poll()
    {
        QMessageBox *box = testsupport::shown_message_box();
        if (!box)
            return;
        if (m_seen.isEmpty()) {
            m_seen = {{"title", box->windowTitle()},
                      {"text", box->text()},
                      {"buttons", int(box->buttons().size())}};
            m_open.start();
        }
        if (m_clock) {
            const QString now = widget_text(m_clock);
            if (m_clockSeen.isEmpty() || m_clockSeen.last().toString() != now)
                m_clockSeen.append(now);
        }
        if (m_open.elapsed() < m_hold && m_open.elapsed() < BoxDeadlineMs)
            return;
        m_seen.insert("openMs", int(m_open.elapsed()));
        m_seen.insert("clock", m_clockSeen);
        m_timer.stop();
        testsupport::close_box(*box);
    }

    int m_hold;
    QPointer<QWidget> m_clock;
    QTimer m_timer;
    QElapsedTimer m_open;
    QJsonObject m_seen;
    QJsonArray m_clockSeen;
};

// Types each character as a key press carrying its text, as an input method
// delivers characters that have no key of their own.
void type_text(QWidget *field, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const char16_t c = text[i].unicode();
        const Qt::Key key = c >= 0x20 && c < 0x7f ? QTest::asciiToKey(char(c)) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, field, key, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, key, character, Qt::NoModifier);
        i += length - 1;
    }
}

QJsonObject run_step(QWidget *window, const QJsonObject &step)
{
    const QString action = step["do"].toString();
    QJsonObject result {{"do", action}};
    const auto find = [window](const QString &name) { return window->findChild<QWidget *>(name); };
    QWidget *clockLabel = find(QStringLiteral("time"));

    if (action == u"type" || action == u"paste") {
        auto *field = qobject_cast<QLineEdit *>(find(step["field"].toString()));
        if (!field)
            return result.insert("error", "no such field"), result;
        // Select what the field holds, so what comes next replaces it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        const QString text = step["text"].toString();
        if (action == u"paste") {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(field, QKeySequence::Paste);
        } else {
            type_text(field, text);
        }
        result.insert("length", int(field->text().size()));
    } else if (action == u"click") {
        auto *button = qobject_cast<QAbstractButton *>(find(step["button"].toString()));
        if (!button)
            return result.insert("error", "no such button"), result;
        BoxHolder holder(step["holdBoxMs"].toInt(0), clockLabel);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!holder.seen().isEmpty())
            result.insert("box", holder.seen());
    } else if (action == u"read") {
        QWidget *w = find(step["widget"].toString());
        if (!w)
            return result.insert("error", "no such widget"), result;
        result.insert("text", widget_text(w));
    } else if (action == u"wait") {
        QJsonArray clock;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < step["ms"].toInt()) {
            QTest::qWait(PollMs);
            if (clockLabel
                && (clock.isEmpty() || clock.last().toString() != widget_text(clockLabel)))
                clock.append(widget_text(clockLabel));
        }
        result.insert("clock", clock);
    } else {
        result.insert("error", "unknown step");
    }
    return result;
}

// The report goes to a descriptor well above the standard ones: with
// standard output closed, the next file opened would otherwise become
// "standard output" and receive the trace lines.
bool write_report(const QByteArray &json)
{
    const int fd = ::open(qgetenv("HOSTILE_REPORT").constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 100);
    ::close(fd);
    if (high < 0)
        return false;
    QFile report;
    const bool ok = report.open(high, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
        && report.write(json) == json.size();
    return ok;
}

void run_steps()
{
    QFile stepsFile(qEnvironmentVariable("HOSTILE_STEPS"));
    stepsFile.open(QIODevice::ReadOnly);
    const QJsonArray steps = QJsonDocument::fromJson(stepsFile.readAll()).array();

    QWidget *window = nullptr;
    const bool shown
        = QTest::qWaitFor([&window] { return (window = program_window()) != nullptr; }, 30'000)
        && QTest::qWaitForWindowExposed(window, 5000);
    QJsonArray results;
    if (shown) {
        for (const QJsonValue step : steps)
            results.append(run_step(window, step.toObject()));
    }
    const QJsonObject report {{"window", shown ? window->metaObject()->className() : ""},
                              {"steps", results}};
    write_report(QJsonDocument(report).toJson());
    if (window)
        window->close(); // the last window closing ends the program's loop
    else
        QCoreApplication::exit(3);
}

void start_driver()
{
    if (qEnvironmentVariableIsEmpty("HOSTILE_STEPS")
        || qEnvironmentVariableIsEmpty("HOSTILE_REPORT"))
        return;
    // Runs once the program's event loop has started and its window is shown.
    QTimer::singleShot(0, QCoreApplication::instance(), &run_steps);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start_driver)
