// A program's form and pictures on a bare window, without its Widget class
// or any of its code: what the form alone costs to start, beside the full
// program (FORM_HEADER and FORM_CLASS name the generated form).
#include FORM_HEADER

#include <QApplication>

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(source_rc);
    QApplication app(argc, argv);
    QWidget window;
    FORM_CLASS form;
    form.setupUi(&window);
    window.show();
    return app.exec();
}
