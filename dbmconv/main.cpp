#include "appshell/display_guard.h"
#include "appshell/trace.h"
#include "dbmconv/form_preload.h"
#include "dbmconv/widget.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[])
{
    // Before anything opens a descriptor: see prepare_standard_streams.
    appshell::prepare_standard_streams();
    // The pictures live in a static library; this keeps the linker from
    // dropping them and registers them before the form needs them.
    Q_INIT_RESOURCE(source_rc);

    std::optional<appshell::DisplayGuard> noDisplay(std::in_place, QStringLiteral("dbmconv"));
    QApplication app(argc, argv);
    noDisplay.reset();
    // Ties the window to its desktop entry, for the icon and name a Wayland
    // dock shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.dbmconv"));
    // The form's fonts and the picture its style sheet names, ready before
    // the window is built and on two cores at once.
    dbmconv::preload_for_form(QStringLiteral(":/img/bakgrd.jpg"));
    Widget window;
    window.show();
    return app.exec();
}
