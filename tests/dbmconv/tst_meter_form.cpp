// dbmconv's form as built: each child's kind, place, parent and style
// sheet, the window's settings, creation and stacking order, the texts that
// go through translation, and the panel picture under the controls, drawn
// at its natural size and showing through the buttons.

#include "dbmconv/widget.h"
#include "ui_form_new.h"

#include "picture_checks.h"
#include "support/data_columns.h"
#include "support/offscreen_main.h"
#include "support/shown_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using picture_checks::BottomRowKeys;
using picture_checks::colour_distance;
using picture_checks::LambdaKey;
using testsupport::column;

namespace {

// The form test compares each sheet with the widget's own text character by character, so a change
// of spacing or order in the form has to be made here too. Both value fields carry this one.
const QString ValueSheet = u"background:transparent;border-width:0;border-style:outset"_s;
// Zero alpha leaves the button's fill fully transparent. The three round keys and the logo button
// share this sheet.
const QString KeySheet = u"background-color:rgba(0, 0, 0, 0)"_s;

// Where the window shows the picture: the group's frame may shift it by a
// pixel or two and tint it faintly, but far-apart opaque points agree under
// one shift only if it is drawn unscaled. Smooth parts of the picture agree
// within the tint a pixel off too, so the closest shift wins.
std::optional<QPoint> picture_shift(const QImage &shown, const QImage &img)
{
    // With a shift of up to two pixels the farthest probes reach x 267 and y 496, which still lies
    // inside both the picture and the smallest window it is drawn in.
    const QList<QPoint> probes {LambdaKey.center(), QPoint(50, 300), QPoint(165, 494),
                                QPoint(160, 30), QPoint(265, 440)};
    std::optional<QPoint> best;
    // Read only once best holds a shift, so the zero start is never compared against.
    int bestTotal = 0;
    // Nine shifts are tried, from (0, 0) to (2, 2). A frame can only push the picture right and
    // down, so negative shifts are left out.
    for (int dy = 0; dy <= 2; ++dy)
        for (int dx = 0; dx <= 2; ++dx) {
            const QPoint shift(dx, dy);
            int total = 0;
            // all_of stops at the first probe that fails, which leaves total incomplete. The sum
            // is then not looked at, because the && below is already decided.
            if (std::all_of(probes.begin(), probes.end(),
                            [&](QPoint p) {
                                const int d = colour_distance(shown.pixel(p + shift), img.pixel(p));
                                total += d;
                                // A picture point that is not fully opaque would mix with whatever
                                // lies behind it, so it cannot be compared and rules out the
                                // shift.
                                return qAlpha(img.pixel(p)) == 255 && d <= 12;
                            })
                && (!best || total < bestTotal)) {
                best = shift;
                bestTotal = total;
            }
        }
    // Empty when no shift matched at all five probes, as happens when the picture is scaled.
    return best;
}

// Records which texts the form asks the translation hook for.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Context and source text are joined by a slash, so the clock group's title is kept as
        // "widget/时钟".
        asked << QString::fromUtf8(context) + u'/' + QString::fromUtf8(sourceText);
        // A null string tells Qt that this translator has no answer, so the source text is used
        // and the form looks the same as without it.
        return {};
    }
    // A QTranslator without loaded messages reports itself empty. Answering false makes Qt install
    // this one as a translator with content.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const in the base class and still has to record each request.
    mutable QStringList asked;
};

// One child of the form as it is built.
struct ChildRow
{
    QString name;
    // The exact class name from the meta-object. A subclass with its own Q_OBJECT would not match.
    QString className;
    QString parentName;
    // Relative to the direct parent, not to the window: the clock at (10, 20) in a group at (80,
    // 220) sits at (90, 240) in the window.
    QRect geometry;
    QString styleSheet;
};

// The quoted names must match the variables in the QFETCH lines, since Qt Test finds columns by
// name at run time.
const testsupport::Columns ChildColumns(column("name", &ChildRow::name),
                                        column("className", &ChildRow::className),
                                        column("parentName", &ChildRow::parentName),
                                        column("geometry", &ChildRow::geometry),
                                        column("styleSheet", &ChildRow::styleSheet));

} // namespace

// Checks the built form and its picture against a real, shown Widget. Qt Test runs init() and
// cleanup() around each test and each data row, so every row gets its own window and no change of
// size or text carries over. Slots ending in _data supply the rows for the slot of the same name.
class TestMeterForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void form_places_each_child_data();
    void form_places_each_child();
    void form_keeps_its_settings_and_order();
    void form_texts_go_through_translation();

    void picture_is_png_with_alpha();
    void picture_lies_under_the_controls();
    void picture_drawn_at_natural_size_and_repeated();
    void buttons_let_the_picture_show_through_data();
    void buttons_let_the_picture_show_through();
    void never_squeezed_below_its_picture();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return testsupport::child<T>(*m_window, name);
    }

    // Owns the window under test. Pointers to its controls die with it, so they must be fetched
    // again after a reset or a new show_afresh().
    std::unique_ptr<Widget> m_window;
};

void TestMeterForm::init()
{
    // A failure here makes Qt Test skip the test body, so the tests can use m_window without
    // checking it.
    QVERIFY(testsupport::show_afresh(m_window));
}

void TestMeterForm::cleanup()
{
    m_window.reset();
}

void TestMeterForm::form_places_each_child_data()
{
    ChildColumns.add();
    const QString groupSheet = u"font: 700 9pt \"Microsoft YaHei UI\";"_s;
    ChildColumns.add_row("dbmDisplay",
                         {.name = u"dbmDisplay"_s,
                          .className = u"QLineEdit"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(93, 140, 102, 31),
                          .styleSheet = ValueSheet});
    // One pixel further right and one narrower than the dBm field, so both fields end at the same
    // right edge: 93 + 102 = 94 + 101 = 195.
    ChildColumns.add_row("mwDisplay",
                         {.name = u"mwDisplay"_s,
                          .className = u"QLineEdit"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(94, 180, 101, 31),
                          .styleSheet = ValueSheet});
    ChildColumns.add_row("dbmtomw",
                         {.name = u"dbmtomw"_s,
                          .className = u"QPushButton"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(80, 290, 41, 41),
                          .styleSheet = KeySheet});
    ChildColumns.add_row("mwtodbm",
                         {.name = u"mwtodbm"_s,
                          .className = u"QPushButton"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(140, 290, 41, 41),
                          .styleSheet = KeySheet});
    ChildColumns.add_row("zero",
                         {.name = u"zero"_s,
                          .className = u"QPushButton"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(210, 290, 41, 41),
                          .styleSheet = KeySheet});
    ChildColumns.add_row("groupBox",
                         {.name = u"groupBox"_s,
                          .className = u"QGroupBox"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(80, 220, 171, 51),
                          .styleSheet = groupSheet});
    // The only row whose parent is not the window.
    ChildColumns.add_row("time inside groupBox",
                         {.name = u"time"_s,
                          .className = u"QLabel"_s,
                          .parentName = u"groupBox"_s,
                          .geometry = QRect(10, 20, 131, 21),
                          .styleSheet = u"font: 20pt \"Microsoft YaHei UI\";"_s});
    // One pixel larger each way than the window's maximum of 400 x 550, so the panel covers the
    // window at every size it can take.
    ChildColumns.add_row("bgpad",
                         {.name = u"bgpad"_s,
                          .className = u"QGroupBox"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(0, 0, 401, 551),
                          .styleSheet = u"background-image: url(:/img/bakgrd.jpg);"_s});
    ChildColumns.add_row("pushButton",
                         {.name = u"pushButton"_s,
                          .className = u"QPushButton"_s,
                          .parentName = u"widget"_s,
                          .geometry = QRect(80, 90, 31, 21),
                          .styleSheet = KeySheet});
}

void TestMeterForm::form_places_each_child()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, styleSheet);

    // findChild searches the whole tree, so it also finds the label nested in groupBox. The parent
    // check below then pins where it sits.
    auto *w = m_window->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    QCOMPARE(w->geometry(), geometry);
    // styleSheet() returns only the sheet set on this very widget, not what it inherits from its
    // parents.
    QCOMPARE(w->styleSheet(), styleSheet);
    QVERIFY(w->isVisible());
}

void TestMeterForm::form_keeps_its_settings_and_order()
{
    QCOMPARE(m_window->objectName(), u"widget"_s);
    QCOMPARE(m_window->size(), QSize(322, 520));
    QCOMPARE(m_window->maximumSize(), QSize(400, 550));
    QCOMPARE(m_window->windowTitle(), u"光功率转换器"_s);
    QVERIFY(m_window->styleSheet().isEmpty());
    const QImage logo(u":/img/logo.png"_s);
    QVERIFY(!logo.isNull());
    // Exactly one size, that of the logo. The null check above keeps an unreadable file from being
    // compared by its empty size.
    QCOMPARE(m_window->windowIcon().availableSizes(), QList<QSize> {logo.size()});

    // Texts: the fields and keys start empty, the clock group has its title.
    QCOMPARE(child<QLineEdit>("dbmDisplay")->text(), QString());
    // QString treats null and empty as equal, so this holds whether the form sets an empty text or
    // none.
    QCOMPARE(child<QLineEdit>("mwDisplay")->text(), QString());
    // Without a mask the fields accept any characters, which is what lets a user type text that is
    // no number.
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
    // Qt keeps children() in stacking order, bottom first, and moves entries on raise() and
    // lower(). The filter drops children that are not widgets, such as the clock's timer.
    for (QObject *o : m_window->children())
        if (o->isWidgetType())
            stacked << o->objectName();
    const QStringList stacking {u"bgpad"_s,   u"dbmDisplay"_s, u"mwDisplay"_s, u"dbmtomw"_s,
                                u"mwtodbm"_s, u"zero"_s,       u"groupBox"_s,  u"pushButton"_s};
    QCOMPARE(stacked, stacking);
    for (const QString &name : stacking.mid(1)) {
        auto *w = m_window->findChild<QWidget *>(name);
        // Two pixels in from the corner stays clear of the label inside groupBox. childAt()
        // returns the deepest child, so the middle of the group would give the label instead.
        QCOMPARE(m_window->childAt(w->geometry().topLeft() + QPoint(2, 2)), w);
    }

    // Creation order shows in the focus chain.
    QStringList created;
    // The focus chain is a ring that starts and ends at the window. It also holds widgets that
    // never take focus, such as the label.
    for (QWidget *w = m_window->nextInFocusChain(); w != m_window.get(); w = w->nextInFocusChain())
        created << w->objectName();
    // bgpad comes eighth here but first in the stacking list, so it is created late and lies
    // underneath all the same.
    QCOMPARE(created,
             (QStringList {u"dbmDisplay"_s, u"mwDisplay"_s, u"dbmtomw"_s, u"mwtodbm"_s, u"zero"_s,
                           u"groupBox"_s, u"time"_s, u"bgpad"_s, u"pushButton"_s}));
}

void TestMeterForm::form_texts_go_through_translation()
{
    RecordingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    translator.asked.clear(); // what installing it asked for
    // A bare QWidget, so only the generated setup code asks for texts and nothing from Widget's
    // constructor is mixed in.
    QWidget host;
    Ui::widget form;
    form.setupUi(&host);
    // Taken out before the comparisons, so the list holds only what setupUi() asked for.
    QCoreApplication::removeTranslator(&translator);

    // The full list in order. An extra entry fails as well, so texts that are empty in the form
    // must not go through the hook.
    QCOMPARE(translator.asked,
             (QStringList {u"widget/光功率转换器"_s, u"widget/时钟"_s, u"widget/time"_s}));
    QCOMPARE(form.time->text(), u"time"_s);
    QCOMPARE(host.windowTitle(), u"光功率转换器"_s);
}

void TestMeterForm::picture_is_png_with_alpha()
{
    QImageReader reader(u":/img/bakgrd.jpg"_s);
    // The reader judges by the content, so the .jpg ending in the resource name does not decide
    // the format.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage img = reader.read();
    QCOMPARE(img.size(), QSize(320, 520));
    // Parts of the picture may be see-through, which is why picture_shift() insists on opaque
    // probes.
    QVERIFY(img.hasAlphaChannel());
}

void TestMeterForm::picture_lies_under_the_controls()
{
    const QImage img = QImage(u":/img/bakgrd.jpg"_s).convertToFormat(QImage::Format_ARGB32);

    // The fields on the display boxes, the clock on its blank strip, a key
    // under every key button, the round logo under the logo button.
    QVERIFY(picture_checks::picture_lies_under_the_controls(img, m_window.get()));

    // The printed bottom row is drawn and nothing but the picture covers it.
    for (const QRect &key : BottomRowKeys) {
        QVERIFY(picture_checks::drawn_under(img, key, 0.85, "bottom row key"));
        // Clicks on the printed bottom row therefore land on the panel itself and not on a button.
        QCOMPARE(m_window->childAt(key.center()), child<QGroupBox>("bgpad"));
    }
}

void TestMeterForm::picture_drawn_at_natural_size_and_repeated()
{
    const QImage img = QImage(u":/img/bakgrd.jpg"_s).convertToFormat(QImage::Format_ARGB32);
    m_window->resize(600, 700);
    // The maximum size caps the request. That leaves 80 columns and 30 rows beyond the picture,
    // which show whether it is repeated or stretched: the point (72, 461) comes back at x 392 plus
    // the shift, still inside 400.
    QCOMPARE(m_window->size(), QSize(400, 550));
    // The grab is brought to the picture's pixel format before the two are compared.
    const QImage shown = m_window->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    const std::optional<QPoint> shift = picture_shift(shown, img);
    QVERIFY2(shift, "the picture is not drawn at its natural size");
    // and again one picture width to the right
    for (const QPoint &p : {QPoint(50, 300), QPoint(55, 480), QPoint(72, 461)})
        QVERIFY(colour_distance(shown.pixel(p + *shift + QPoint(320, 0)), img.pixel(p)) <= 12);
}

void TestMeterForm::buttons_let_the_picture_show_through_data()
{
    QTest::addColumn<QString>("style");
    // The keys depend on the platform and its plugins, so the number of rows differs from machine
    // to machine.
    for (const QString &style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

// Under every style the toolkit has here: the Windows styles paint a button's
// bevel in other ways than Fusion does.
void TestMeterForm::buttons_let_the_picture_show_through()
{
    QFETCH(QString, style);
    const QString defaultStyle = QApplication::style()->name();
    // Runs on every way out, including the early return of a failed check. The window goes first,
    // so none is alive while the style changes back for the next row.
    const auto restore = qScopeGuard([&] {
        m_window.reset();
        QApplication::setStyle(defaultStyle);
    });
    // The window from init() was built under the old style, so it is dropped and a new one is made
    // after the switch.
    m_window.reset();
    QApplication::setStyle(style);
    QVERIFY(testsupport::show_afresh(m_window));

    const QImage img = QImage(u":/img/bakgrd.jpg"_s).convertToFormat(QImage::Format_ARGB32);
    const QImage shown = m_window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const std::optional<QPoint> shift = picture_shift(shown, img);
    QVERIFY(shift);
    for (const char *name : {"dbmtomw", "mwtodbm", "zero", "pushButton"}) {
        // Three pixels are cut off each side to leave the button's edge out of the count. A 41 x
        // 41 key leaves 35 x 35 pixels.
        const QRect r = child<QPushButton>(name)->geometry().adjusted(3, 3, -3, -3);
        int same = 0;
        // The bounds are inclusive, because QRect::bottom() and right() name the last row and
        // column inside the rectangle.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                same += colour_distance(shown.pixel(QPoint(x, y) + *shift), img.pixel(x, y)) <= 12;
        // Nine pixels in ten must match, in whole numbers: 1225 pixels of a round key need 1102,
        // and 375 of the logo button need 337.
        QVERIFY2(same >= r.width() * r.height() * 9 / 10, name);
    }
}

void TestMeterForm::never_squeezed_below_its_picture()
{
    const QSize picture = QImageReader(u":/img/bakgrd.jpg"_s).size();
    QCOMPARE(picture, QSize(320, 520));
    // The minimum equals the picture's size, so replacing the picture with one of another size
    // means changing the form's limits too.
    QCOMPARE(m_window->minimumSize(), picture);
    m_window->resize(100, 100);
    // Asking for 100 x 100 gives the minimum instead, two pixels narrower than the 322 the window
    // opens with.
    QCOMPARE(m_window->size(), picture);
    // Still never larger than the panel's largest size.
    m_window->resize(600, 700);
    QCOMPARE(m_window->size(), QSize(400, 550));
}

TESTSUPPORT_OFFSCREEN_MAIN(TestMeterForm, source_rc)

#include "tst_meter_form.moc"
