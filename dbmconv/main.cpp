#include "appshell/application.h"
#include "dbmconv/form_preload.h"
#include "dbmconv/widget.h"

int main(int argc, char *argv[])
{
    // The pictures live in a static library; this keeps the linker from
    // dropping them and registers them before the form needs them.
    Q_INIT_RESOURCE(source_rc);
    appshell::Application app(argc, argv, QStringLiteral("dbmconv"));
    // The form's fonts and the picture its style sheet names, ready before
    // the window is built and on two cores at once.
    dbmconv::preload_for_form(QStringLiteral(":/img/bakgrd.jpg"), dbmconv::form_fonts());
    Widget window;
    window.show();
    return app.exec();
}
