#include "appshell/trace.h"
#include "peakcalc/widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything opens a descriptor: see prepare_standard_streams.
    appshell::prepare_standard_streams();
    // The pictures live in a static library; this keeps the linker from
    // dropping them and registers them before the form needs them.
    Q_INIT_RESOURCE(source_rc);

    QApplication app(argc, argv);
    Widget window;
    window.show();
    return app.exec();
}
