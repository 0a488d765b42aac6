#include "dbmconv/widget.h"

#include "appshell/trace.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    appshell::survive_closed_output();
    Q_INIT_RESOURCE(source_rc);
    QApplication app(argc, argv);
    Widget w;
    w.show();
    return app.exec();
}
