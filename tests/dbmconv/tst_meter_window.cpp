#include "ui_form_new.h"
#include "widget.h"

#include "modal_box.h"
#include "output_capture.h"
#include "screen_reader.h"
#include "vendor_details.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString valueSheet = u"background:transparent;border-width:0;border-style:outset"_s;
const QString keySheet = u"background-color:rgba(0, 0, 0, 0)"_s;

// The printed keys of the bottom row, which have no control over them.
const QRect holdKey(80, 348, 41, 41);
const QRect dbKey(140, 348, 41, 41);
const QRect lambdaKey(210, 348, 41, 41);

// Clicks whatever widget lies on top at p, as a user's click would land.
void clickAt(QWidget *window, QPoint p)
{
    QWidget *target = window->childAt(p);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, p));
}

int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

bool isWhite(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250;
}

// Where rect first holds a pixel that is not opaque white; empty when none.
QString firstNotWhite(const QImage &img, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (!isWhite(img.pixel(x, y)))
                return u"not white at %1,%2"_s.arg(x).arg(y);
    return {};
}

QList<QRgb> ringAround(const QImage &img, const QRect &r, int gap)
{
    const QRect o = r.adjusted(-gap, -gap, gap, gap);
    QList<QRgb> ring;
    for (int x = o.left(); x <= o.right(); ++x)
        ring << img.pixel(x, o.top()) << img.pixel(x, o.bottom());
    for (int y = o.top() + 1; y < o.bottom(); ++y)
        ring << img.pixel(o.left(), y) << img.pixel(o.right(), y);
    return ring;
}

QRgb medianColour(QList<QRgb> px)
{
    auto channel = [&](int (*get)(QRgb)) {
        QList<int> v;
        for (QRgb c : px)
            v << get(c);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return qRgb(channel(qRed), channel(qGreen), channel(qBlue));
}

// Something stands out from the casing under rect: the casing just around it
// is one colour, and most of rect differs from it.
void checkDrawnUnder(const QImage &img, const QRect &rect, double minFill, const char *what)
{
    const QList<QRgb> ring = ringAround(img, rect, 5);
    const QRgb casing = medianColour(ring);
    const auto casingLike
        = std::count_if(ring.begin(), ring.end(), [&](QRgb c) { return distance(c, casing) < 45; });
    QVERIFY2(casingLike >= ring.size() * 8 / 10,
             qPrintable(u"%1: the panel around it is not plain casing"_s.arg(what)));
    const QRect inside = rect.adjusted(3, 3, -3, -3);
    int differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            differing += distance(img.pixel(x, y), casing) > 60;
    const double fill = double(differing) / (inside.width() * inside.height());
    QVERIFY2(fill >= minFill, qPrintable(u"%1: only %2 of it is drawn"_s.arg(what).arg(fill)));
}

// Where the window shows the picture: the group's frame may shift it by a
// pixel or two and tint it faintly, but far-apart opaque points agree under
// one shift only if it is drawn unscaled. Smooth parts of the picture agree
// within the tint a pixel off too, so the closest shift wins.
std::optional<QPoint> pictureShift(const QImage &shown, const QImage &img)
{
    const QList<QPoint> probes {lambdaKey.center(), QPoint(50, 300), QPoint(165, 494),
                                QPoint(160, 30), QPoint(265, 440)};
    std::optional<QPoint> best;
    int bestTotal = 0;
    for (int dy = 0; dy <= 2; ++dy)
        for (int dx = 0; dx <= 2; ++dx) {
            const QPoint shift(dx, dy);
            int total = 0;
            if (std::all_of(probes.begin(), probes.end(), [&](QPoint p) {
                    const int d = distance(shown.pixel(p + shift), img.pixel(p));
                    total += d;
                    return qAlpha(img.pixel(p)) == 255 && d <= 12;
                })
                && (!best || total < bestTotal)) {
                best = shift;
                bestTotal = total;
            }
        }
    return best;
}

int secondsBetween(const QTime &a, const QTime &b)
{
    return (a.secsTo(b) + 86400) % 86400;
}

} // namespace

class TestMeterWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void formChildren_data();
    void formChildren();
    void formSettings();
    void formTextsGoThroughTranslation();

    void pictureIsPngWithAlpha();
    void pictureLiesUnderControls();
    void pictureDrawnAtNaturalSizeAndRepeats();
    void buttonsLetThePictureShowThrough_data();
    void buttonsLetThePictureShowThrough();

    void convertKeys_data();
    void convertKeys();
    void traceLines_data();
    void traceLines();
    void zeroKeyClearsBothFields();
    void bottomRowKeysDoNothing();
    void logoOpensAboutBox();
    void screenReaderNamesEveryControl_data();
    void screenReaderNamesEveryControl();
    void tabFollowsTheWayThePanelIsUsed();

    void clockFilledBeforeFirstShow();
    void clockTicksOnEachSecond();
    void clockRunsWhileBoxIsOpen();

private:
    template<typename T>
    T *child(const char *name) const
    {
        auto *w = window->findChild<T *>(QLatin1StringView(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    std::unique_ptr<Widget> window;
};

void TestMeterWindow::init()
{
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMeterWindow::cleanup()
{
    window.reset();
}

void TestMeterWindow::formChildren_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("styleSheet");

    const QString groupSheet = u"font: 700 9pt \"Microsoft YaHei UI\";"_s;
    QTest::newRow("dbmDisplay") << u"dbmDisplay"_s << u"QLineEdit"_s << u"widget"_s
                                << QRect(93, 140, 102, 31) << valueSheet;
    QTest::newRow("mwDisplay") << u"mwDisplay"_s << u"QLineEdit"_s << u"widget"_s
                               << QRect(94, 180, 101, 31) << valueSheet;
    QTest::newRow("dbmtomw") << u"dbmtomw"_s << u"QPushButton"_s << u"widget"_s
                             << QRect(80, 290, 41, 41) << keySheet;
    QTest::newRow("mwtodbm") << u"mwtodbm"_s << u"QPushButton"_s << u"widget"_s
                             << QRect(140, 290, 41, 41) << keySheet;
    QTest::newRow("zero") << u"zero"_s << u"QPushButton"_s << u"widget"_s << QRect(210, 290, 41, 41)
                          << keySheet;
    QTest::newRow("groupBox") << u"groupBox"_s << u"QGroupBox"_s << u"widget"_s
                              << QRect(80, 220, 171, 51) << groupSheet;
    QTest::newRow("time inside groupBox")
        << u"time"_s << u"QLabel"_s << u"groupBox"_s << QRect(10, 20, 131, 21)
        << u"font: 20pt \"Microsoft YaHei UI\";"_s;
    QTest::newRow("bgpad") << u"bgpad"_s << u"QGroupBox"_s << u"widget"_s << QRect(0, 0, 401, 551)
                           << u"background-image: url(:/img/bakgrd.jpg);"_s;
    QTest::newRow("pushButton") << u"pushButton"_s << u"QPushButton"_s << u"widget"_s
                                << QRect(80, 90, 31, 21) << keySheet;
}

void TestMeterWindow::formChildren()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, styleSheet);

    auto *w = window->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->styleSheet(), styleSheet);
    QVERIFY(w->isVisible());
}

void TestMeterWindow::formSettings()
{
    QCOMPARE(window->objectName(), u"widget"_s);
    QCOMPARE(window->size(), QSize(322, 520));
    QCOMPARE(window->maximumSize(), QSize(400, 550));
    QCOMPARE(window->windowTitle(), u"光功率转换器"_s);
    QVERIFY(window->styleSheet().isEmpty());
    const QImage logo(u":/img/logo.png"_s);
    QVERIFY(!logo.isNull());
    QCOMPARE(window->windowIcon().availableSizes(), QList<QSize> {logo.size()});

    // Texts: the fields and keys start empty, the clock group has its title.
    QCOMPARE(child<QLineEdit>("dbmDisplay")->text(), QString());
    QCOMPARE(child<QLineEdit>("mwDisplay")->text(), QString());
    QCOMPARE(child<QLineEdit>("dbmDisplay")->inputMask(), QString());
    QCOMPARE(child<QLineEdit>("mwDisplay")->inputMask(), QString());
    for (const char *key : {"dbmtomw", "mwtodbm", "zero", "pushButton"})
        QCOMPARE(child<QPushButton>(key)->text(), QString());
    QCOMPARE(child<QGroupBox>("groupBox")->title(), u"时钟"_s);
    QCOMPARE(child<QGroupBox>("bgpad")->title(), QString());
    QCOMPARE(child<QGroupBox>("bgpad")->maximumSize(), QSize(401, 551));

    // The keys are flat; the logo button is raised, and the window keeps its
    // see-through background from drawing a panel over the logo.
    for (const char *key : {"dbmtomw", "mwtodbm", "zero"})
        QVERIFY2(child<QPushButton>(key)->isFlat(), key);
    QVERIFY(!child<QPushButton>("pushButton")->isFlat());

    // Stacking: the picture at the bottom, the logo button on top.
    QStringList stacked;
    for (QObject *o : window->children())
        if (o->isWidgetType())
            stacked << o->objectName();
    const QStringList stacking {u"bgpad"_s,   u"dbmDisplay"_s, u"mwDisplay"_s, u"dbmtomw"_s,
                                u"mwtodbm"_s, u"zero"_s,       u"groupBox"_s,  u"pushButton"_s};
    QCOMPARE(stacked, stacking);
    for (const QString &name : stacking.mid(1)) {
        auto *w = window->findChild<QWidget *>(name);
        QCOMPARE(window->childAt(w->geometry().topLeft() + QPoint(2, 2)), w);
    }

    // Creation order shows in the focus chain.
    QStringList created;
    for (QWidget *w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain())
        created << w->objectName();
    QCOMPARE(created,
             (QStringList {u"dbmDisplay"_s, u"mwDisplay"_s, u"dbmtomw"_s, u"mwtodbm"_s, u"zero"_s,
                           u"groupBox"_s, u"time"_s, u"bgpad"_s, u"pushButton"_s}));
}

// Records which texts the form asks the translation hook for.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        asked << QString::fromUtf8(context) + u'/' + QString::fromUtf8(sourceText);
        return {};
    }
    bool isEmpty() const override { return false; }
    mutable QStringList asked;
};

void TestMeterWindow::formTextsGoThroughTranslation()
{
    RecordingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    translator.asked.clear(); // what installing it asked for
    QWidget host;
    Ui::widget form;
    form.setupUi(&host);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(translator.asked,
             (QStringList {u"widget/光功率转换器"_s, u"widget/时钟"_s, u"widget/time"_s}));
    QCOMPARE(form.time->text(), u"time"_s);
    QCOMPARE(host.windowTitle(), u"光功率转换器"_s);
}

void TestMeterWindow::pictureIsPngWithAlpha()
{
    QImageReader reader(u":/img/bakgrd.jpg"_s);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage img = reader.read();
    QCOMPARE(img.size(), QSize(320, 520));
    QVERIFY(img.hasAlphaChannel());
}

void TestMeterWindow::pictureLiesUnderControls()
{
    const QImage img = QImage(u":/img/bakgrd.jpg"_s).convertToFormat(QImage::Format_ARGB32);

    // Each field sits wholly on a white display box with its unit printed
    // to the right.
    for (const char *name : {"dbmDisplay", "mwDisplay"}) {
        const QRect field = child<QLineEdit>(name)->geometry();
        const QString stray = firstNotWhite(img, field);
        QVERIFY2(stray.isEmpty(), qPrintable(name + u": "_s + stray));
        int ink = 0;
        const QRect caption(field.right() + 6, field.top(), 40, field.height());
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x)
                ink += qGray(img.pixel(x, y)) < 100;
        QVERIFY2(ink > 40, name);
    }

    // The clock group stands on a blank white strip.
    const QString stray = firstNotWhite(img, child<QGroupBox>("groupBox")->geometry());
    QVERIFY2(stray.isEmpty(), qPrintable(u"clock strip: "_s + stray));

    // A key under every key button, the round logo under the logo button.
    for (const char *name : {"dbmtomw", "mwtodbm", "zero"})
        checkDrawnUnder(img, child<QPushButton>(name)->geometry(), 0.85, name);
    checkDrawnUnder(img, child<QPushButton>("pushButton")->geometry(), 0.4, "logo");

    // The printed bottom row is drawn and nothing but the picture covers it.
    for (const QRect &key : {holdKey, dbKey, lambdaKey}) {
        checkDrawnUnder(img, key, 0.85, "bottom row key");
        QCOMPARE(window->childAt(key.center()), child<QGroupBox>("bgpad"));
    }
}

void TestMeterWindow::pictureDrawnAtNaturalSizeAndRepeats()
{
    const QImage img = QImage(u":/img/bakgrd.jpg"_s).convertToFormat(QImage::Format_ARGB32);
    window->resize(600, 700);
    QCOMPARE(window->size(), QSize(400, 550));
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    const std::optional<QPoint> shift = pictureShift(shown, img);
    QVERIFY2(shift, "the picture is not drawn at its natural size");
    // and again one picture width to the right
    for (const QPoint &p : {QPoint(50, 300), QPoint(55, 480), QPoint(72, 461)})
        QVERIFY(distance(shown.pixel(p + *shift + QPoint(320, 0)), img.pixel(p)) <= 12);
}

// Every style this Qt has: the Windows styles draw a button's bevel their own
// way, and the logo must show through under each.
void TestMeterWindow::buttonsLetThePictureShowThrough_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

void TestMeterWindow::buttonsLetThePictureShowThrough()
{
    QFETCH(QString, style);
    const QString defaultStyle = QApplication::style()->name();
    const auto restore = qScopeGuard([&] {
        window.reset();
        QApplication::setStyle(defaultStyle);
    });
    window.reset();
    QApplication::setStyle(style);
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QImage img = QImage(u":/img/bakgrd.jpg"_s).convertToFormat(QImage::Format_ARGB32);
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const std::optional<QPoint> shift = pictureShift(shown, img);
    QVERIFY(shift);
    for (const char *name : {"dbmtomw", "mwtodbm", "zero", "pushButton"}) {
        const QRect r = child<QPushButton>(name)->geometry().adjusted(3, 3, -3, -3);
        int same = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                same += distance(shown.pixel(QPoint(x, y) + *shift), img.pixel(x, y)) <= 12;
        QVERIFY2(same >= r.width() * r.height() * 9 / 10, name);
    }
}

void TestMeterWindow::convertKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // text of the other field, or null
    QTest::addColumn<QString>("warning"); // text of the warning box, or null

    const QString tooLarge = u"dBm数值过大，无法显示"_s;
    const QString failed = u"转换失败"_s;
    auto dbm
        = [](const char *name, const char *typed, const QString &out, const QString &warn = {}) {
              QTest::newRow(name) << u"dbmtomw"_s << QString::fromUtf8(typed) << out << warn;
          };
    auto mw
        = [](const char *name, const char *typed, const QString &out, const QString &warn = {}) {
              QTest::newRow(name) << u"mwtodbm"_s << QString::fromUtf8(typed) << out << warn;
          };

    dbm("0 dBm", "0", u"1.000"_s);
    dbm("3 dBm", "3", u"1.995"_s);
    dbm("-3 dBm", "-3", u"0.501"_s);
    dbm("0.3 dBm", "0.3", u"1.072"_s);
    dbm("12.34 dBm keeps the trailing zero", "12.34", u"17.140"_s);
    dbm("20 dBm", "20", u"100.000"_s);
    dbm("249.99 dBm shows all 25 integer digits", "249.99", u"9977000638225586977767424.000"_s);
    dbm("250 dBm is too large", "250", {}, tooLarge);
    dbm("-300 dBm", "-300", u"0.000"_s);
    dbm("-inf dBm", "-inf", u"0.000"_s);
    dbm("inf dBm is too large", "inf", {}, tooLarge);
    dbm("nan dBm", "nan", u"NaN"_s);
    dbm("dBm empty", "", {}, u"请输入dBm数值"_s);
    dbm("dBm no number", "abc", {});

    mw("1 mW", "1", u"0.000"_s);
    mw("2 mW", "2", u"3.010"_s);
    mw("0.5 mW", "0.5", u"-3.010"_s);
    mw("1000 mW", "1000", u"30.000"_s);
    mw("just below 1 mW keeps the minus of zero", "0.999999999", u"-0.000"_s);
    mw("1e-6 mW", "1e-6", u"-60.000"_s);
    mw("0 mW fails", "0", {}, failed);
    mw("-0 mW fails", "-0", {}, failed);
    mw("-1 mW fails", "-1", {}, failed);
    mw("inf mW fails", "inf", {}, failed);
    mw("nan mW", "nan", u"NaN"_s);
    mw("mW empty", "", {}, u"请输入mW数值"_s);
    mw("mW no number", "abc", {});
}

void TestMeterWindow::convertKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    const bool fromDbm = key == u"dbmtomw"_s;
    auto *source = child<QLineEdit>(fromDbm ? "dbmDisplay" : "mwDisplay");
    auto *target = child<QLineEdit>(fromDbm ? "mwDisplay" : "dbmDisplay");
    QTest::keyClicks(source, typed);
    QCOMPARE(source->text(), typed);
    const QString before = u"earlier"_s;
    target->setText(before);

    const auto box = testsupport::run_and_close_box(
        [&] { clickAt(window.get(), child<QPushButton>(qPrintable(key))->geometry().center()); });

    QCOMPARE(source->text(), typed);
    QCOMPARE(target->text(), expected.isNull() ? before : expected);
    QCOMPARE(box.has_value(), !warning.isNull());
    if (box) {
        QCOMPARE(box->title, u"错误"_s);
        QCOMPARE(box->text, warning);
        QCOMPARE(box->icon, QMessageBox::Warning);
        QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->buttonCount, 1);
        QCOMPARE(box->parent, nullptr);
        QCOMPARE(box->modality, Qt::ApplicationModal);
    }
}

void TestMeterWindow::traceLines_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("diagnosticNames"); // field a diagnostic names, or null

    QTest::newRow("dBm key converting")
        << u"dbmtomw"_s << u"3"_s << u"dbm_ to mv_\n"_s << QString();
    QTest::newRow("dBm key on empty field")
        << u"dbmtomw"_s << u""_s << u"dbm_ to mv_\nempty str! dbm\n"_s << QString();
    QTest::newRow("dBm key on no number")
        << u"dbmtomw"_s << u"abc"_s << u"dbm_ to mv_\n"_s << u"dbmDisplay"_s;
    QTest::newRow("mW key converting") << u"mwtodbm"_s << u"2"_s << u"mw_ to dbm_\n"_s << QString();
    QTest::newRow("mW key on empty field")
        << u"mwtodbm"_s << u""_s << u"mw_ to dbm_\nempty str! mw\n"_s << QString();
    QTest::newRow("mW key on no number")
        << u"mwtodbm"_s << u"1,5"_s << u"mw_ to dbm_\n"_s << u"mwDisplay"_s;
}

void TestMeterWindow::traceLines()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, out);
    QFETCH(QString, diagnosticNames);

    child<QLineEdit>(key == u"dbmtomw"_s ? "dbmDisplay" : "mwDisplay")->setText(typed);
    OutputCapture stdoutCapture(stdout);
    OutputCapture stderrCapture(stderr);
    testsupport::run_and_close_box([&] { child<QPushButton>(qPrintable(key))->click(); });
    const QString err = stderrCapture.finish();
    QCOMPARE(stdoutCapture.finish(), out);

    if (diagnosticNames.isNull()) {
        QVERIFY2(!err.contains(u"Display"_s), qPrintable(err));
    } else {
        const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts).filter(diagnosticNames);
        QCOMPARE(lines.size(), 1);
    }
}

void TestMeterWindow::zeroKeyClearsBothFields()
{
    auto *dbm = child<QLineEdit>("dbmDisplay");
    auto *mw = child<QLineEdit>("mwDisplay");
    const QPoint zero = child<QPushButton>("zero")->geometry().center();

    dbm->setText(u"3"_s);
    mw->setText(u"1.995"_s);
    OutputCapture out(stdout);
    const auto box = testsupport::run_and_close_box([&] { clickAt(window.get(), zero); });
    QVERIFY(!box);
    QCOMPARE(dbm->text(), QString());
    QCOMPARE(mw->text(), QString());

    clickAt(window.get(), zero);
    QCOMPARE(dbm->text(), QString());
    QCOMPARE(mw->text(), QString());
    QCOMPARE(out.finish(), QString());
}

void TestMeterWindow::bottomRowKeysDoNothing()
{
    auto *dbm = child<QLineEdit>("dbmDisplay");
    auto *mw = child<QLineEdit>("mwDisplay");
    dbm->setText(u"3"_s);
    mw->setText(u"2"_s);
    OutputCapture out(stdout);
    for (const QRect &key : {holdKey, dbKey, lambdaKey}) {
        const auto box
            = testsupport::run_and_close_box([&] { clickAt(window.get(), key.center()); });
        QVERIFY(!box);
    }
    QCOMPARE(out.finish(), QString());
    QCOMPARE(dbm->text(), u"3"_s);
    QCOMPARE(mw->text(), u"2"_s);
}

void TestMeterWindow::logoOpensAboutBox()
{
    const auto box = testsupport::run_and_close_box(
        [&] { clickAt(window.get(), child<QPushButton>("pushButton")->geometry().center()); });
    QVERIFY(box);
    QCOMPARE(box->title, u"关于Ornavik"_s);
    const auto v = [](const char16_t *detail) { return QString::fromUtf16(detail); };
    const QString expected = u"地 址："_s + v(vendor::address) + u"\n\n电 话："_s + v(vendor::phone)
        + u" "_s + v(vendor::mobile) + u"\n\n传 真："_s + v(vendor::fax) + u" 邮 编："_s
        + v(vendor::postcode) + u"\n\nE-mail："_s + v(vendor::email) + u","_s + v(vendor::email_2)
        + u"\n\n网 站："_s + v(vendor::web) + u"  "_s + v(vendor::web_2);
    QCOMPARE(box->text, expected);
    QCOMPARE(box->parent, window.get());
    QCOMPARE(box->buttonCount, 1);
    QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->modality, Qt::ApplicationModal);
    // Shown as plain text, so the blank lines stay paragraphs.
    QVERIFY(!Qt::mightBeRichText(box->text));
}

void TestMeterWindow::clockFilledBeforeFirstShow()
{
    Widget fresh;
    QVERIFY(!fresh.isVisible());
    const QString text = fresh.findChild<QLabel *>(u"time"_s)->text();
    const QRegularExpression clockText(u"^\\d\\d:\\d\\d:\\d\\d$"_s);
    QVERIFY2(clockText.match(text).hasMatch(), qPrintable(text));
    const QTime shown = QTime::fromString(text, u"hh:mm:ss"_s);
    QVERIFY(shown.isValid());
    QVERIFY(secondsBetween(shown, QTime::currentTime()) <= 1);

    const QList<QTimer *> timers = fresh.findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QVERIFY(timers.front()->isActive());
    QVERIFY(!timers.front()->isSingleShot());
}

void TestMeterWindow::clockTicksOnEachSecond()
{
    auto *timer = window->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    auto *label = child<QLabel>("time");
    QList<QTime> ticks;
    QStringList texts;
    QList<int> nextTurn; // where in its second the following tick is due
    QObject context;
    connect(timer, &QTimer::timeout, &context, [&] {
        const QTime now = QTime::currentTime();
        ticks << now;
        texts << label->text();
        nextTurn << (now.msec() + timer->remainingTime()) % 1000;
    });
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 5000);

    for (int i = 0; i < ticks.size(); ++i) {
        // Each update lands just after the second turns and shows that second.
        QVERIFY2(ticks[i].msec() < 400, qPrintable(ticks[i].toString(u"hh:mm:ss.zzz"_s)));
        QCOMPARE(texts[i], ticks[i].toString(u"hh:mm:ss"_s));
        QVERIFY2(nextTurn[i] < 50, qPrintable(QString::number(nextTurn[i])));
        if (i > 0)
            QCOMPARE(secondsBetween(QTime::fromString(texts[i - 1], u"hh:mm:ss"_s),
                                    QTime::fromString(texts[i], u"hh:mm:ss"_s)),
                     1);
    }
}

void TestMeterWindow::clockRunsWhileBoxIsOpen()
{
    auto *label = child<QLabel>("time");
    const QString before = label->text();
    const auto box
        = testsupport::run_and_close_box([&] { child<QPushButton>("dbmtomw")->click(); }, 2200);
    // Nothing ran the event loop since the box closed, so any change came
    // from the clock ticking inside the box's own loop.
    QVERIFY(box);
    QVERIFY(label->text() != before);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Q_INIT_RESOURCE(source_rc);
    QApplication app(argc, argv);
    TestMeterWindow test;
    return QTest::qExec(&test, argc, argv);
}

void TestMeterWindow::screenReaderNamesEveryControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("announced");
    QTest::newRow("dBm field") << "dbmDisplay" << u"dBm 数值"_s;
    QTest::newRow("mW field") << "mwDisplay" << u"mW 数值"_s;
    QTest::newRow("dBm to mW key") << "dbmtomw" << u"dBm 转 mW"_s;
    QTest::newRow("mW to dBm key") << "mwtodbm" << u"mW 转 dBm"_s;
    QTest::newRow("zero key") << "zero" << u"清零"_s;
    QTest::newRow("logo") << "pushButton" << u"关于"_s;
}

void TestMeterWindow::screenReaderNamesEveryControl()
{
    QFETCH(QString, name);
    QFETCH(QString, announced);
    QWidget *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(testsupport::announced(control), announced);
    QVERIFY(!testsupport::announced(control, QAccessible::Description).isEmpty());
}

void TestMeterWindow::tabFollowsTheWayThePanelIsUsed()
{
    QCOMPARE(testsupport::tab_order(window.get()),
             (QStringList {u"dbmDisplay"_s, u"mwDisplay"_s, u"dbmtomw"_s, u"mwtodbm"_s, u"zero"_s,
                           u"pushButton"_s}));
}

#include "tst_meter_window.moc"
