// The start-up preload changes nothing the window shows: the form finds the
// preloaded picture instead of decoding it again, the fonts it resolves are
// the ones the form draws in, and a window built after the preload looks,
// pixel for pixel, like one built without it.

#include "dbmconv/form_preload.h"
#include "dbmconv/widget.h"

#include "support/offscreen_main.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Picture = u":/img/bakgrd.jpg"_s;
// The clock shows the time of its own start; both windows show this instead.
const QString FixedTime = u"12:34:56"_s;

// The window as it is first shown, with the clock fixed.
QImage first_show(Widget &window)
{
    window.findChild<QLabel *>(u"time"_s)->setText(FixedTime);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    return window.grab().toImage();
}

} // namespace

class TestFormPreload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window_shows_the_same_with_and_without_preload();
    void form_finds_the_preloaded_picture();
    void preloaded_fonts_are_the_forms();
};

// First in a fresh process, like the program: nothing is cached yet and the
// font database is still empty when the preload runs.
void TestFormPreload::window_shows_the_same_with_and_without_preload()
{
    QVERIFY(!dbmconv::preload_for_form(Picture, dbmconv::form_fonts()).isNull());
    const auto preloaded = std::make_unique<Widget>();
    const QImage withPreload = first_show(*preloaded);

    QPixmapCache::clear();
    const auto plain = std::make_unique<Widget>();
    const QImage without = first_show(*plain);

    QVERIFY(!without.isNull());
    QCOMPARE(withPreload.size(), QSize(322, 520));
    QCOMPARE(withPreload, without);
}

void TestFormPreload::form_finds_the_preloaded_picture()
{
    QPixmapCache::clear();
    const QPixmap preloaded = dbmconv::preload_for_form(Picture, dbmconv::form_fonts());
    QVERIFY(!preloaded.isNull());
    // The style sheet loads the picture by this very name: one decode, shared.
    QCOMPARE(QPixmap(Picture).cacheKey(), preloaded.cacheKey());
    QCOMPARE(preloaded.toImage(), QPixmap::fromImage(QImage(Picture)).toImage());
}

// Every text of the form is drawn in one of the preloaded fonts, and each of
// them is used: a font changed in the form but not here would go unwarmed.
void TestFormPreload::preloaded_fonts_are_the_forms()
{
    const auto describe = [](const QFont &font) {
        return u"%1 %2pt weight %3"_s.arg(font.family()).arg(font.pointSizeF()).arg(font.weight());
    };
    QStringList preloaded;
    for (const QFont &font : dbmconv::form_fonts())
        preloaded.append(describe(font));

    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList used;
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        const auto *label = qobject_cast<const QLabel *>(child);
        const auto *group = qobject_cast<const QGroupBox *>(child);
        const bool drawsText = qobject_cast<const QLineEdit *>(child)
            || (label && !label->text().isEmpty()) || (group && !group->title().isEmpty());
        if (!drawsText)
            continue;
        const QString font = describe(child->font());
        QVERIFY2(preloaded.contains(font), qPrintable(child->objectName() + u": "_s + font));
        used.append(font);
    }
    for (const QString &font : std::as_const(preloaded))
        QVERIFY2(used.contains(font), qPrintable(font));
}

TESTSUPPORT_OFFSCREEN_MAIN(TestFormPreload, source_rc)

#include "tst_form_preload.moc"
