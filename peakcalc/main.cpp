#include "appshell/trace.h"
#include "peakcalc/widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // A trace reader that goes away must not end the program.
    appshell::survive_closed_output();
    // The pictures live in a static library; this keeps the linker from
    // dropping them and registers them before the form needs them.
    Q_INIT_RESOURCE(source_rc);

    QApplication app(argc, argv);
    Widget window;
    window.show();
    return app.exec();
}
