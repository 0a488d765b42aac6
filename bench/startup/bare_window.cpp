// The floor for start-up time and memory: a bare Qt window of the
// calculators' size with one Chinese label, started the same way.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 550);
    QLabel label(QStringLiteral("峰值功率计算"), &window);
    label.move(150, 50);
    window.show();
    return app.exec();
}
