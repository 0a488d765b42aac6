// Return and the keypad's Enter click a button exactly once, from a field
// tied to it or on the focused button itself, and no other key does.

#include "appshell/enter_key.h"

#include "support/offscreen_main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class TestEnterKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_click_once_data();
    void keys_click_once();
};

void TestEnterKey::keys_click_once_data()
{
    QTest::addColumn<bool>("inField");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    for (const bool inField : {true, false}) {
        const char *where = inField ? "in the field" : "on the button";
        QTest::addRow("Return %s", where) << inField << int(Qt::Key_Return) << 1;
        QTest::addRow("keypad Enter %s", where) << inField << int(Qt::Key_Enter) << 1;
        QTest::addRow("Tab %s", where) << inField << int(Qt::Key_Tab) << 0;
        QTest::addRow("a letter %s", where) << inField << int(Qt::Key_A) << 0;
    }
}

void TestEnterKey::keys_click_once()
{
    QFETCH(bool, inField);
    QFETCH(int, key);
    QFETCH(int, clicks);

    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *button = new QPushButton(&window);
    appshell::enter_in_field_clicks(*field, *button);
    appshell::enter_on_button_clicks(*button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *target = inField ? static_cast<QWidget *>(field) : button;
    target->setFocus();

    QSignalSpy clicked(button, &QPushButton::clicked);
    const Qt::KeyboardModifiers modifiers
        = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCOMPARE(clicked.count(), clicks);
}

TESTSUPPORT_OFFSCREEN_MAIN(TestEnterKey)

#include "tst_enter_key.moc"
