// dbmconv's meter panel on scaled screens: drawn from the finer pictures it
// is sharper than the plain picture enlarged, and at every common scale each
// live control still lies over its drawn part.

#include "dbmconv/widget.h"

#include "picture_checks.h"
#include "support/offscreen_main.h"

#include <QApplication>
#include <QGroupBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A run of this program with this variable set draws the panel at the
// screen's scale into the image file it names, instead of testing.
constexpr char GrabInto[] = "SCALED_PANEL_GRAB_INTO";

// The picture's area of the window, in logical pixels.
const QRect PanelArea(0, 0, 320, 520);

// The panel drawn from the finer picture must beat the plain one enlarged
// by this much; measured, it does by 2.3 times (8.8 against 3.8).
constexpr double SharperBy = 1.5;

// The live controls, each over a drawn part of the panel.
constexpr const char *LiveControls[]
    = {"dbmDisplay", "mwDisplay", "dbmtomw", "mwtodbm", "zero", "groupBox", "pushButton"};

// How far around a control the panel must agree, in pixels.
constexpr int Around = 5;

// The most two drawings of the same panel may differ on average around a
// control (sum of three channels): resampling leaves at most 11.4, while a
// shift by one pixel gives 23 or more around a key or the logo.
constexpr double SameDrawing = 15;

// The panel as a scaled screen shows it, in device pixels. Each scale needs
// its own process: the toolkit reads QT_SCALE_FACTOR once, at start-up.
// `plainOnly` has the toolkit ignore the finer pictures, as if there were
// none, so it enlarges the plain one.
QImage panel_drawn_at(qreal scale, bool plainOnly = false)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"panel.png"_s);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(GrabInto), file);
    env.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.remove(u"QT_SCREEN_SCALE_FACTORS"_s);
    env.remove(u"QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING"_s);
    if (plainOnly)
        env.insert(u"QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING"_s, u"1"_s);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit
        || run.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_ARGB32);
}

// The other side of panel_drawn_at: shows the window and draws the picture
// group's panel area as the screen shows it.
int grab_panel_into(const QString &file)
{
    Widget window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const QPixmap panel = window.findChild<QGroupBox *>(u"bgpad"_s)->grab(PanelArea);
    return panel.save(file, "PNG") ? 0 : 1;
}

// How sharp a picture is: the mean absolute Laplacian of its grey level,
// leaving out a margin where the group's frame is drawn.
double sharpness(const QImage &img)
{
    constexpr int Margin = 8;
    double sum = 0;
    int count = 0;
    for (int y = Margin; y < img.height() - Margin; ++y)
        for (int x = Margin; x < img.width() - Margin; ++x) {
            const int laplacian = 4 * qGray(img.pixel(x, y)) - qGray(img.pixel(x - 1, y))
                - qGray(img.pixel(x + 1, y)) - qGray(img.pixel(x, y - 1))
                - qGray(img.pixel(x, y + 1));
            sum += std::abs(laplacian);
            ++count;
        }
    return sum / count;
}

// The mean colour distance of a and b over rect.
double mean_distance(const QImage &a, const QImage &b, const QRect &rect)
{
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += picture_checks::colour_distance(a.pixel(x, y), b.pixel(x, y));
    return sum / (rect.width() * rect.height());
}

} // namespace

class TestScaledPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panel_at_twice_the_scale_is_sharper_than_the_picture_enlarged();
    void controls_lie_over_their_drawn_parts_data();
    void controls_lie_over_their_drawn_parts();
};

void TestScaledPanel::panel_at_twice_the_scale_is_sharper_than_the_picture_enlarged()
{
    const QImage fine = panel_drawn_at(2);
    const QImage enlarged = panel_drawn_at(2, true);
    QCOMPARE(fine.size(), PanelArea.size() * 2);
    QCOMPARE(enlarged.size(), PanelArea.size() * 2);

    const double sharp = sharpness(fine);
    const double soft = sharpness(enlarged);
    qInfo("sharpness at 200 %%: %.2f drawn from the finer picture, %.2f from the plain one "
          "enlarged (%.2f times)",
          sharp, soft, sharp / soft);
    QVERIFY2(sharp >= SharperBy * soft, qPrintable(u"only %1 times as sharp"_s.arg(sharp / soft)));
}

void TestScaledPanel::controls_lie_over_their_drawn_parts_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("125 %") << 1.25;
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("200 %") << 2.0;
}

void TestScaledPanel::controls_lie_over_their_drawn_parts()
{
    QFETCH(qreal, scale);
    Widget window;
    // The panel as the window shows it at 100 %, under its controls.
    const QImage plain = panel_drawn_at(1);
    QVERIFY(picture_checks::picture_lies_under_the_controls(plain, &window));

    const QImage panel = panel_drawn_at(scale);
    QCOMPARE(panel.size(), (PanelArea.size().toSizeF() * scale).toSize());
    // Brought back to the window's own pixels by averaging, the scaled panel
    // shows under and around each control what it shows at 100 %.
    const QImage seen
        = panel.scaled(PanelArea.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const char *name : {"dbmDisplay", "mwDisplay", "groupBox"}) {
        const QRect r = window.findChild<QWidget *>(QLatin1StringView(name))->geometry();
        const QString stray = picture_checks::first_not_white(seen, r);
        QVERIFY2(stray.isEmpty(), qPrintable(name + u": "_s + stray));
    }
    for (const char *name : LiveControls) {
        const QRect r = window.findChild<QWidget *>(QLatin1StringView(name))->geometry();
        const double apart
            = mean_distance(seen, plain, r.adjusted(-Around, -Around, Around, Around));
        QVERIFY2(apart <= SameDrawing, qPrintable(u"%1: %2 apart"_s.arg(name).arg(apart)));
    }
}

// Started with GrabInto set, this program only draws the panel for the test
// that started it; the offscreen platform is the default so the suite runs
// without a display.
int main(int argc, char *argv[])
{
    testsupport::default_to_offscreen();
    Q_INIT_RESOURCE(source_rc);
    QApplication app(argc, argv);
    if (const QString file = qEnvironmentVariable(GrabInto); !file.isEmpty())
        return grab_panel_into(file);
    TestScaledPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaled_panel.moc"
