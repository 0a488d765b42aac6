#include "appshell/application.h"
#include "dbmconv/widget.h"

int main(int argc, char *argv[])
{
    // The pictures live in a static library; this keeps the linker from
    // dropping them and registers them before the form needs them.
    Q_INIT_RESOURCE(source_rc);
    appshell::Application app(argc, argv, QStringLiteral("dbmconv"));
    Widget window;
    window.show();
    return app.exec();
}
