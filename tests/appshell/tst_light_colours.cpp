// Under a dark desktop scheme a window keeps the toolkit's light colours and
// a box, with every control in it, takes the desktop's, whether it has the
// window as parent or none; a light desktop's colours reach both unchanged.

#include "appshell/light_colours.h"

#include "support/dark_desktop.h"
#include "support/offscreen_main.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QMetaEnum>
#include <QTest>
#include <QWidget>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What a box's background, texts and button are drawn in.
constexpr QPalette::ColorRole DrawnRoles[] = {
    QPalette::Window,     QPalette::WindowText, QPalette::Button,
    QPalette::ButtonText, QPalette::Base,       QPalette::Text,
};

// The first drawn role in which `widget` does not have `expected`'s colour;
// empty when it has them all.
QString colour_difference(const QWidget &widget, const QPalette &expected)
{
    for (const QPalette::ColorRole role : DrawnRoles)
        if (widget.palette().color(role) != expected.color(role))
            return u"%1 (%2): %3 is %4, not %5"_s.arg(
                widget.metaObject()->className(), widget.objectName(),
                QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role),
                widget.palette().color(role).name(), expected.color(role).name());
    return {};
}

} // namespace

class TestLightColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxes_take_the_desktop_colours_data();
    void boxes_take_the_desktop_colours();
};

void TestLightColours::boxes_take_the_desktop_colours_data()
{
    QTest::addColumn<bool>("darkDesktop");
    QTest::addColumn<bool>("overWindow");
    for (const bool dark : {true, false})
        for (const bool overWindow : {false, true})
            QTest::addRow("%s desktop, box %s", dark ? "dark" : "light",
                          overWindow ? "over the window" : "with no parent")
                << dark << overWindow;
}

void TestLightColours::boxes_take_the_desktop_colours()
{
    QFETCH(bool, darkDesktop);
    QFETCH(bool, overWindow);

    const QPalette light = QApplication::palette();
    std::optional<testsupport::DesktopPalette> desktop;
    if (darkDesktop)
        desktop.emplace(testsupport::dark_desktop_palette());
    const QPalette desktopColours = QApplication::palette();
    const appshell::LightColours colours;

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMessageBox box(QMessageBox::Warning, u"错误"_s, u"请输入dBm数值"_s, QMessageBox::Ok,
                    overWindow ? &window : nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const QString windowDifference = colour_difference(window, light);
    QVERIFY2(windowDifference.isEmpty(), qPrintable(windowDifference));
    QList<QWidget *> shownInBox = box.findChildren<QWidget *>();
    QVERIFY(!shownInBox.isEmpty());
    shownInBox.append(&box);
    for (const QWidget *shown : std::as_const(shownInBox)) {
        const QString difference = colour_difference(*shown, desktopColours);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

TESTSUPPORT_OFFSCREEN_MAIN(TestLightColours)
#include "tst_light_colours.moc"
