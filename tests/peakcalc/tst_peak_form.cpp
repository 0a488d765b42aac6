// peakcalc's form as built: each child's kind, place, text and style sheet,
// their creation and stacking order, the window's settings, the texts that
// go through translation, and the logo and button as drawn.

#include "appshell/vendor_details.h"
#include "peakcalc/widget.h"
#include "ui_peak_form.h"

#include "support/data_columns.h"
#include "support/offscreen_main.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTranslator>

#include <memory>

using testsupport::column;

namespace {

// Byte for byte, tabs, trailing blanks and the full-width semicolon included.
const QString WindowSheet = QStringLiteral(
    "QWidget{\n font-family: \"Microsoft YaHei\";   \nbackground-color:rgb(173, 147, 130);\n}\n\n\n");
// Shared by the four entry fields. The focus rule adds thick borders at the top and left and a
// plain white background.
const QString EntrySheet = QStringLiteral(
    "QLineEdit {   \nborder-right: 3px solid #ccc;\nborder-bottom:3px solid #ccc;\t\t\nborder-radius: 5px;\npadding: 1px; \nbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white,stop:0.5 rgb(232, 232, 232),stop:1 rgb(227,227,227); );\n\n}\n\nQLineEdit:focus {\nbackground-color: rgb(255,255,255); \nborder-top:3px solid #ccc;\nborder-left:4px solid rgb(227,227,227);\n }");
// The gradient runs from white through rgb(38, 115, 175) to rgb(70, 130, 180). is_blue() relies on
// those two blues when the rendered button is examined, so a change of colour here may need a new
// threshold there.
const QString ButtonSheet = QStringLiteral(
    "QPushButton {\n    border-radius: 5px;\n   background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white,stop:0.5 rgb(38, \t115, 175),stop:1 rgb(70,130,180));\n    border-bottom: 3px solid #ccc;\n\tborder-right:3px solid #ccc;\n    padding: 5px 10px;\n\tfont: 400 12pt \"Microsoft YaHei\";\n    margin: 2px;\n}\n\nQPushButton:pressed {\n      border-radius: 5px;\n    background-color: rgb(70,130,180);\n    border-top: 3px solid #ccc;\n\tborder-left:3px solid #ccc;\n    padding: 5px 10px;\n\tfont: 400 12pt \"Microsoft YaHei\";\n    margin: 2px;\n}；\n");
// Both group boxes carry this same sheet.
const QString GroupSheet = QStringLiteral(
    "QGroupBox{\nfont: 400 10pt \"Microsoft YaHei\";\nborder-width:2px;\n\nborder-style:solid;\n\nborder-radius: 10px;\n\nborder-color:gray;\n\nmargin-top:0.5ex;\n\n};\n");

// The number is taken from the vendor details instead of being repeated, so a new number needs no
// change here.
const QString ContactLine
    = QStringLiteral("联系电话：") + QString::fromUtf16(appshell::vendor::Phone);

// The order in which setupUi() constructs the children. It differs from StackingOrder because some
// are raised afterwards.
const QStringList CreationOrder
    = {"pluse_width",      "repet_freq",      "avg_power",        "peak_power", "label",
       "label_2",          "label_3",         "label_4",          "pushButton", "plusewidth_label",
       "repet_freq_label", "avg_power_label", "peak_power_label", "toolButton", "toolButton_2",
       "groupBox",         "groupBox_2",      "label_5",          "label_6"};

// Bottom first. The group boxes are siblings of the fields, not their parents, and cover the same
// area, so they must lie beneath them: a box on top would hide the fields and take their clicks.
// avg_power is third to be created but ends up above the arrows.
const QStringList StackingOrder = {"groupBox_2",      "groupBox",         "pluse_width",
                                   "repet_freq",      "peak_power",       "label",
                                   "label_2",         "label_3",          "label_4",
                                   "pushButton",      "plusewidth_label", "repet_freq_label",
                                   "avg_power_label", "peak_power_label", "toolButton",
                                   "toolButton_2",    "avg_power",        "label_5",
                                   "label_6"};

// The visible text of a child: a group box's title, anything else's text.
QString shown_text(const QWidget *w)
{
    // A group box has no "text" property; its caption is the title.
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    // Read by property name, so labels, line edits and buttons need no casts. A widget without
    // such a property gives an empty string.
    return w->property("text").toString();
}

// Keeps the order of the list and leaves out children that are not widgets.
QStringList widget_names(const QObjectList &objects)
{
    QStringList names;
    for (QObject *o : objects)
        if (o->isWidgetType())
            names << o->objectName();
    return names;
}

// Records the order in which children join the watched widget.
class ChildRecorder : public QObject
{
public:
    // Plain pointers, not owned. A recorded child may have been deleted or moved since, so check
    // that it is still among the parent's children before using it.
    QList<QObject *> added;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The event can arrive while the child is still being constructed, so only the pointer is
        // stored here. Names are read after setupUi() has finished.
        if (event->type() == QEvent::ChildAdded)
            added << static_cast<QChildEvent *>(event)->child();
        // Returning false lets the event go on to the widget as usual.
        return false;
    }
};

// Answers every lookup with a marked text and remembers what was asked.
class MarkingTranslator : public QTranslator
{
public:
    // Mutable because translate() is const in the base class. As a set it holds a text once,
    // however often it is asked for.
    mutable QSet<QString> asked;
    // No translation file is loaded, so the inherited version would call this translator empty.
    bool isEmpty() const override { return false; }
    // The text "ns" asked for in context "Form" is stored as "Form|ns" and answered with
    // "<Form|ns>". The brackets show on a widget that its text came through here.
    QString translate(const char *context, const char *source, const char * = nullptr,
                      int = -1) const override
    {
        const QString key = QString::fromUtf8(context) + u'|' + QString::fromUtf8(source);
        asked << key;
        return u'<' + key + u'>';
    }
};

// Stops at the first pixel that passes. The rectangle must lie inside the image; an empty one
// gives false, as its bottom is above its top.
template<typename Test>
bool any_pixel(const QImage &image, const QRect &rect, Test test)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixel(x, y)))
                return true;
    return false;
}

// Colours of the logo and the button that nothing else in the window has.
bool is_navy(QRgb p)
{
    // The window background, rgb(173, 147, 130), fails both halves: its blue is below its red, and
    // its red is above 80.
    return qBlue(p) > qRed(p) + 40 && qRed(p) < 80;
}
bool is_orange(QRgb p)
{
    // The background's red of 173 stays below the limit of 200.
    return qRed(p) > 200 && qGreen(p) > 100 && qGreen(p) < 180 && qBlue(p) < 90;
}
bool is_blue(QRgb p)
{
    // The button's two blues pass: 175 is above 38 + 60 and 180 is above 70 + 60. White and greys
    // never do, as their red and blue are equal.
    return qBlue(p) > qRed(p) + 60;
}

// One child of the form: its kind, place, visible text and style sheet.
struct ChildRow
{
    QString name;
    QString kind;
    // Relative to the window, since the children are its direct children.
    QRect geometry;
    // What shown_text() returns: the title for a group box.
    QString text;
    QString styleSheet;
};

// Ties each column name to the member that fills it. The names must match those fetched in
// each_child_has_its_kind_place_text_and_sheet().
const testsupport::Columns ChildColumns(column("name", &ChildRow::name),
                                        column("kind", &ChildRow::kind),
                                        column("geometry", &ChildRow::geometry),
                                        column("text", &ChildRow::text),
                                        column("styleSheet", &ChildRow::styleSheet));

} // namespace

// QTest calls init() and cleanup() around each test and each data row, so a test may resize or
// show the window without affecting the next.
class TestPeakForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void each_child_has_its_kind_place_text_and_sheet_data();
    void each_child_has_its_kind_place_text_and_sheet();
    void arrows_and_contact_line_keep_their_settings();
    void children_are_created_and_stacked_in_order();
    void window_has_its_name_title_sheet_and_size_limit();
    void object_name_is_kept_when_already_set();
    void texts_go_through_the_translation_hook();
    void renders_the_logo_and_the_button();

private:
    std::unique_ptr<Widget> m_window;
};

void TestPeakForm::init()
{
    m_window = std::make_unique<Widget>();
}

void TestPeakForm::cleanup()
{
    m_window.reset();
}

void TestPeakForm::each_child_has_its_kind_place_text_and_sheet_data()
{
    // The columns must exist before a row is added.
    ChildColumns.add();
    // Each row is named after its child.
    auto add = [](const ChildRow &row) { ChildColumns.add_row(qPrintable(row.name), row); };
    // Geometry is x, y, width and height. The four entries share x 150 and the size 111 by 41, and
    // so end at x 260.
    add({.name = "pluse_width",
         .kind = "QLineEdit",
         .geometry = {150, 50, 111, 41},
         .text = "",
         .styleSheet = EntrySheet});
    add({.name = "repet_freq",
         .kind = "QLineEdit",
         .geometry = {150, 120, 111, 41},
         .text = "",
         .styleSheet = EntrySheet});
    add({.name = "avg_power",
         .kind = "QLineEdit",
         .geometry = {150, 270, 111, 41},
         .text = "",
         .styleSheet = EntrySheet});
    add({.name = "peak_power",
         .kind = "QLineEdit",
         .geometry = {150, 440, 111, 41},
         .text = "",
         .styleSheet = EntrySheet});
    // The four unit labels start at x 270, just right of the entries.
    add({.name = "label",
         .kind = "QLabel",
         .geometry = {270, 50, 20, 41},
         .text = "ns",
         .styleSheet = ""});
    add({.name = "label_2",
         .kind = "QLabel",
         .geometry = {270, 120, 23, 41},
         .text = "KHz",
         .styleSheet = ""});
    add({.name = "label_3",
         .kind = "QLabel",
         .geometry = {270, 280, 23, 31},
         .text = "mW",
         .styleSheet = ""});
    add({.name = "label_4",
         .kind = "QLabel",
         .geometry = {270, 440, 21, 41},
         .text = "W",
         .styleSheet = ""});
    add({.name = "pushButton",
         .kind = "QPushButton",
         .geometry = {150, 350, 111, 51},
         .text = "相互转换",
         .styleSheet = ButtonSheet});
    // The four captions stand left of the entries, from x 90 to 137.
    add({.name = "plusewidth_label",
         .kind = "QLabel",
         .geometry = {90, 50, 48, 41},
         .text = "脉冲宽度",
         .styleSheet = ""});
    add({.name = "repet_freq_label",
         .kind = "QLabel",
         .geometry = {90, 120, 48, 41},
         .text = "重复频率",
         .styleSheet = ""});
    add({.name = "avg_power_label",
         .kind = "QLabel",
         .geometry = {90, 270, 48, 41},
         .text = "平均功率",
         .styleSheet = ""});
    add({.name = "peak_power_label",
         .kind = "QLabel",
         .geometry = {90, 450, 48, 31},
         .text = "峰值功率",
         .styleSheet = ""});
    // The arrow covers rows 330 to 350 and the button rows 350 to 400, so they share one row,
    // where the arrow lies on top by StackingOrder. The lower arrow meets the button in row 400
    // the same way.
    add({.name = "toolButton",
         .kind = "QToolButton",
         .geometry = {190, 330, 24, 21},
         .text = "...",
         .styleSheet = ""});
    add({.name = "toolButton_2",
         .kind = "QToolButton",
         .geometry = {190, 400, 24, 21},
         .text = "...",
         .styleSheet = ""});
    add({.name = "groupBox",
         .kind = "QGroupBox",
         .geometry = {60, 10, 271, 181},
         .text = "光源参数",
         .styleSheet = GroupSheet});
    add({.name = "groupBox_2",
         .kind = "QGroupBox",
         .geometry = {59, 240, 271, 261},
         .text = "平均功率/峰值功率相互转换",
         .styleSheet = GroupSheet});
    // The picture comes from the style sheet, not from a pixmap, so the label has no text. It
    // fills the gap between the first box, whose last row is 190, and the second, which starts at
    // 240.
    add({.name = "label_5",
         .kind = "QLabel",
         .geometry = {160, 190, 71, 51},
         .text = "",
         .styleSheet = "image: url(:/img/icon.png);"});
    add({.name = "label_6",
         .kind = "QLabel",
         .geometry = {60, 510, 271, 31},
         .text = ContactLine,
         .styleSheet = ""});
}

void TestPeakForm::each_child_has_its_kind_place_text_and_sheet()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, styleSheet);

    // Finds a child at any depth and gives null if there is none, so the check below must come
    // before the first use.
    auto *child = m_window->findChild<QWidget *>(name);
    QVERIFY(child);
    // A child moved into a group box would still be found by name. This check keeps the form flat,
    // which also keeps the geometry relative to the window.
    QCOMPARE(child->parentWidget(), m_window.get());
    // Compares the exact class, so a subclass of the expected kind would fail.
    QCOMPARE(QString::fromLatin1(child->metaObject()->className()), kind);
    QCOMPARE(child->geometry(), geometry);
    QCOMPARE(shown_text(child), text);
    QCOMPARE(child->styleSheet(), styleSheet);
}

void TestPeakForm::arrows_and_contact_line_keep_their_settings()
{
    auto *up = m_window->findChild<QToolButton *>("toolButton");
    auto *down = m_window->findChild<QToolButton *>("toolButton_2");
    QVERIFY(up && down);
    QCOMPARE(up->arrowType(), Qt::UpArrow);
    QCOMPARE(down->arrowType(), Qt::DownArrow);

    auto *contact = m_window->findChild<QLabel *>("label_6");
    QVERIFY(contact);
    QCOMPARE(contact->alignment(), Qt::AlignCenter);
    // value(0) gives an empty string instead of reading past the end if no family is set.
    QCOMPARE(contact->font().families().value(0), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(contact->font().pointSize(), 12);
}

void TestPeakForm::children_are_created_and_stacked_in_order()
{
    // A bare widget stands in for Widget, whose constructor has already built its form by the time
    // a filter could be installed on it.
    QWidget host;
    ChildRecorder recorder;
    host.installEventFilter(&recorder);
    Ui_Form form;
    form.setupUi(&host);
    host.removeEventFilter(&recorder);

    QObjectList created;
    // Leaves out children that are gone by now. contains() compares addresses without following
    // them, so a pointer to a deleted child does no harm here.
    for (QObject *o : std::as_const(recorder.added))
        if (host.children().contains(o))
            created << o;
    QCOMPARE(widget_names(created), CreationOrder);
    // raise() moves a widget to the end of its parent's list: bottom first.
    QCOMPARE(widget_names(host.children()), StackingOrder);
    // The real window must match the bare form, which shows that Widget neither adds widgets of
    // its own nor restacks them.
    QCOMPARE(widget_names(m_window->children()), StackingOrder);
}

void TestPeakForm::window_has_its_name_title_sheet_and_size_limit()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("Form"));
    QCOMPARE(m_window->parentWidget(), nullptr);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("峰值功率计算"));
    QCOMPARE(m_window->styleSheet(), WindowSheet);
    QCOMPARE(m_window->size(), QSize(400, 550));
    // The starting size is also the maximum.
    QCOMPARE(m_window->maximumSize(), QSize(400, 550));

    const QIcon icon = m_window->windowIcon();
    QVERIFY(!icon.isNull());
    // Looks for a 32 by 32 image in the icon itself, as a non-null icon could still hold other
    // sizes.
    QVERIFY(icon.availableSizes(QIcon::Normal, QIcon::Off).contains(QSize(32, 32)));

    // Smaller is allowed, larger is not.
    m_window->resize(300, 400);
    QCOMPARE(m_window->size(), QSize(300, 400));
    // Qt limits the request to the maximum size, so 500 by 700 becomes 400 by 550.
    m_window->resize(500, 700);
    QCOMPARE(m_window->size(), QSize(400, 550));
}

void TestPeakForm::object_name_is_kept_when_already_set()
{
    QWidget host;
    // Must come before setupUi(), which names the widget "Form" only if it has no name yet; the
    // window test checks that other case.
    host.setObjectName("calculator");
    Ui_Form form;
    form.setupUi(&host);
    QCOMPARE(host.objectName(), QStringLiteral("calculator"));
}

void TestPeakForm::texts_go_through_the_translation_hook()
{
    MarkingTranslator translator;
    // Installed before setupUi() runs, because the form looks its texts up there.
    QCoreApplication::installTranslator(&translator);
    QWidget host;
    Ui_Form form;
    form.setupUi(&host);
    // Removed at once, so the recorded set is closed before the checks below.
    QCoreApplication::removeTranslator(&translator);

    // Each source text once, although "..." is used by two buttons, since the translator records a
    // set.
    const QStringList sources = {"峰值功率计算",
                                 "ns",
                                 "KHz",
                                 "mW",
                                 "W",
                                 "相互转换",
                                 "脉冲宽度",
                                 "重复频率",
                                 "平均功率",
                                 "峰值功率",
                                 "...",
                                 "光源参数",
                                 "平均功率/峰值功率相互转换",
                                 ContactLine};
    QSet<QString> expected;
    for (const QString &s : sources)
        expected << QStringLiteral("Form|") + s;
    // Other code may ask for translations too, under its own context. Those are dropped, and the
    // comparison then fails for a missing text as well as for an extra one.
    QSet<QString> askedForForm;
    for (const QString &key : std::as_const(translator.asked))
        if (key.startsWith(u"Form|"))
            askedForForm << key;
    QCOMPARE(askedForForm, expected);

    QCOMPARE(host.windowTitle(), QStringLiteral("<Form|峰值功率计算>"));
    QCOMPARE(form.groupBox_2->title(), QStringLiteral("<Form|平均功率/峰值功率相互转换>"));
    QCOMPARE(form.label_6->text(), QStringLiteral("<Form|") + ContactLine + u'>');
    // The logo label has no text, so it must not receive a marked one.
    QCOMPARE(form.label_5->text(), QString());
    // Style sheets are never translated.
    QCOMPARE(form.pushButton->styleSheet(), ButtonSheet);
}

void TestPeakForm::renders_the_logo_and_the_button()
{
    m_window->show();
    // Waits until the window is really on screen before its picture is taken.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // RGB32 pixels are fully opaque, as are the values qRgb() makes, so the two can be compared
    // directly.
    const QImage shot = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!shot.isNull());
    const QRgb background = qRgb(173, 147, 130);
    QCOMPARE(shot.pixel(5, 5), background); // the window style sheet applies

    // The label is a direct child of the window, so its geometry also serves as coordinates in the
    // picture.
    const QRect logo = m_window->findChild<QLabel *>("label_5")->geometry();
    QVERIFY(any_pixel(shot, logo, is_navy));
    QVERIFY(any_pixel(shot, logo, is_orange));
    // The strip covers columns 0 to 59, left of the logo, which starts at 160. If navy turned up
    // there too, finding it in the logo would prove nothing.
    QVERIFY(!any_pixel(shot, QRect(0, 0, 60, 550), is_navy)); // not just anywhere

    // The button's gradient passes through blue.
    const QRect button = m_window->findChild<QPushButton *>("pushButton")->geometry();
    QVERIFY(any_pixel(shot, button, is_blue));
}

TESTSUPPORT_OFFSCREEN_MAIN(TestPeakForm, source_rc)
#include "tst_peak_form.moc"
