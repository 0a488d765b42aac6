#include "appshell/display_guard.h"

#include "streams/trace.h"

#include <QList>
#include <QMessageLogContext>

#include <cstdlib>

namespace appshell {
namespace {

struct HeldMessage
{
    QtMsgType type;
    QString text;
};

// One guard at a time, around the one application object.
QString g_programName;
QList<HeldMessage> g_held;
QtMessageHandler g_previousHandler = nullptr;

void hold_or_exit(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        streams::diagnostic_line(
            g_programName
            + QStringLiteral(" needs a desktop to open its window on, and none could "
                             "be reached."));
        std::_Exit(1); // no destructor may run with the toolkit half made
    }
    g_held.append({type, text});
}

} // namespace

DisplayGuard::DisplayGuard(const QString &programName)
{
    g_programName = programName;
    g_previousHandler = qInstallMessageHandler(hold_or_exit);
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(g_previousHandler);
    const QMessageLogContext noContext;
    for (const HeldMessage &message : std::as_const(g_held))
        qt_message_output(message.type, noContext, message.text);
    g_held.clear();
}

} // namespace appshell
