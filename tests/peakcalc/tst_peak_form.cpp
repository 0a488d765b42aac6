#include "ui_peak_form.h"
#include "appshell/vendor_details.h"
#include "peakcalc/widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// Byte for byte, tabs, trailing blanks and the full-width semicolon included.
const QString windowSheet = QStringLiteral(
    "QWidget{\n font-family: \"Microsoft YaHei\";   \nbackground-color:rgb(173, 147, 130);\n}\n\n\n");
const QString entrySheet = QStringLiteral(
    "QLineEdit {   \nborder-right: 3px solid #ccc;\nborder-bottom:3px solid #ccc;\t\t\nborder-radius: 5px;\npadding: 1px; \nbackground-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white,stop:0.5 rgb(232, 232, 232),stop:1 rgb(227,227,227); );\n\n}\n\nQLineEdit:focus {\nbackground-color: rgb(255,255,255); \nborder-top:3px solid #ccc;\nborder-left:4px solid rgb(227,227,227);\n }");
const QString buttonSheet = QStringLiteral(
    "QPushButton {\n    border-radius: 5px;\n   background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 white,stop:0.5 rgb(38, \t115, 175),stop:1 rgb(70,130,180));\n    border-bottom: 3px solid #ccc;\n\tborder-right:3px solid #ccc;\n    padding: 5px 10px;\n\tfont: 400 12pt \"Microsoft YaHei\";\n    margin: 2px;\n}\n\nQPushButton:pressed {\n      border-radius: 5px;\n    background-color: rgb(70,130,180);\n    border-top: 3px solid #ccc;\n\tborder-left:3px solid #ccc;\n    padding: 5px 10px;\n\tfont: 400 12pt \"Microsoft YaHei\";\n    margin: 2px;\n}；\n");
const QString groupSheet = QStringLiteral(
    "QGroupBox{\nfont: 400 10pt \"Microsoft YaHei\";\nborder-width:2px;\n\nborder-style:solid;\n\nborder-radius: 10px;\n\nborder-color:gray;\n\nmargin-top:0.5ex;\n\n};\n");

const QString contactLine = QStringLiteral("联系电话：") + QString::fromUtf16(appshell::vendor::Phone);

const QStringList creationOrder
    = {"pluse_width",      "repet_freq",      "avg_power",        "peak_power", "label",
       "label_2",          "label_3",         "label_4",          "pushButton", "plusewidth_label",
       "repet_freq_label", "avg_power_label", "peak_power_label", "toolButton", "toolButton_2",
       "groupBox",         "groupBox_2",      "label_5",          "label_6"};

const QStringList stackingOrder = {"groupBox_2",      "groupBox",         "pluse_width",
                                   "repet_freq",      "peak_power",       "label",
                                   "label_2",         "label_3",          "label_4",
                                   "pushButton",      "plusewidth_label", "repet_freq_label",
                                   "avg_power_label", "peak_power_label", "toolButton",
                                   "toolButton_2",    "avg_power",        "label_5",
                                   "label_6"};

// The visible text of a child: a group box's title, anything else's text.
QString shownText(const QWidget *w)
{
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    return w->property("text").toString();
}

QStringList widgetNames(const QObjectList &objects)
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
    QList<QObject *> added;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            added << static_cast<QChildEvent *>(event)->child();
        return false;
    }
};

// Answers every lookup with a marked text and remembers what was asked.
class MarkingTranslator : public QTranslator
{
public:
    mutable QSet<QString> asked;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char * = nullptr,
                      int = -1) const override
    {
        const QString key = QString::fromUtf8(context) + u'|' + QString::fromUtf8(source);
        asked << key;
        return u'<' + key + u'>';
    }
};

template<typename Test>
bool anyPixel(const QImage &image, const QRect &rect, Test test)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixel(x, y)))
                return true;
    return false;
}

// Colours of the logo and the button that nothing else in the window has.
bool isNavy(QRgb p)
{
    return qBlue(p) > qRed(p) + 40 && qRed(p) < 80;
}
bool isOrange(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 100 && qGreen(p) < 180 && qBlue(p) < 90;
}
bool isBlue(QRgb p)
{
    return qBlue(p) > qRed(p) + 60;
}

} // namespace

class TestPeakForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void children_data();
    void children();
    void childSettings();
    void creationAndStackingOrder();
    void window();
    void objectNameKeptWhenSet();
    void textsGoThroughTranslationHook();
    void rendersLogoAndButton();

private:
    std::unique_ptr<Widget> m_window;
};

void TestPeakForm::initTestCase()
{
    Q_INIT_RESOURCE(source_rc);
}

void TestPeakForm::init()
{
    m_window = std::make_unique<Widget>();
}

void TestPeakForm::cleanup()
{
    m_window.reset();
}

void TestPeakForm::children_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("styleSheet");

    auto row = [](const char *name, const char *kind, QRect g, const QString &text,
                  const QString &sheet) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << g << text
                            << sheet;
    };
    row("pluse_width", "QLineEdit", {150, 50, 111, 41}, "", entrySheet);
    row("repet_freq", "QLineEdit", {150, 120, 111, 41}, "", entrySheet);
    row("avg_power", "QLineEdit", {150, 270, 111, 41}, "", entrySheet);
    row("peak_power", "QLineEdit", {150, 440, 111, 41}, "", entrySheet);
    row("label", "QLabel", {270, 50, 20, 41}, "ns", "");
    row("label_2", "QLabel", {270, 120, 23, 41}, "KHz", "");
    row("label_3", "QLabel", {270, 280, 23, 31}, "mW", "");
    row("label_4", "QLabel", {270, 440, 21, 41}, "W", "");
    row("pushButton", "QPushButton", {150, 350, 111, 51}, "相互转换", buttonSheet);
    row("plusewidth_label", "QLabel", {90, 50, 48, 41}, "脉冲宽度", "");
    row("repet_freq_label", "QLabel", {90, 120, 48, 41}, "重复频率", "");
    row("avg_power_label", "QLabel", {90, 270, 48, 41}, "平均功率", "");
    row("peak_power_label", "QLabel", {90, 450, 48, 31}, "峰值功率", "");
    row("toolButton", "QToolButton", {190, 330, 24, 21}, "...", "");
    row("toolButton_2", "QToolButton", {190, 400, 24, 21}, "...", "");
    row("groupBox", "QGroupBox", {60, 10, 271, 181}, "光源参数", groupSheet);
    row("groupBox_2", "QGroupBox", {59, 240, 271, 261}, "平均功率/峰值功率相互转换", groupSheet);
    row("label_5", "QLabel", {160, 190, 71, 51}, "", "image: url(:/img/icon.png);");
    row("label_6", "QLabel", {60, 510, 271, 31}, contactLine, "");
}

void TestPeakForm::children()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, styleSheet);

    auto *child = m_window->findChild<QWidget *>(name);
    QVERIFY(child);
    QCOMPARE(child->parentWidget(), m_window.get());
    QCOMPARE(QString::fromLatin1(child->metaObject()->className()), kind);
    QCOMPARE(child->geometry(), geometry);
    QCOMPARE(shownText(child), text);
    QCOMPARE(child->styleSheet(), styleSheet);
}

void TestPeakForm::childSettings()
{
    auto *up = m_window->findChild<QToolButton *>("toolButton");
    auto *down = m_window->findChild<QToolButton *>("toolButton_2");
    QVERIFY(up && down);
    QCOMPARE(up->arrowType(), Qt::UpArrow);
    QCOMPARE(down->arrowType(), Qt::DownArrow);

    auto *contact = m_window->findChild<QLabel *>("label_6");
    QVERIFY(contact);
    QCOMPARE(contact->alignment(), Qt::AlignCenter);
    QCOMPARE(contact->font().families().value(0), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(contact->font().pointSize(), 12);
}

void TestPeakForm::creationAndStackingOrder()
{
    QWidget host;
    ChildRecorder recorder;
    host.installEventFilter(&recorder);
    Ui_Form form;
    form.setupUi(&host);
    host.removeEventFilter(&recorder);

    QObjectList created;
    for (QObject *o : std::as_const(recorder.added))
        if (host.children().contains(o))
            created << o;
    QCOMPARE(widgetNames(created), creationOrder);
    // raise() moves a widget to the end of its parent's list: bottom first.
    QCOMPARE(widgetNames(host.children()), stackingOrder);
    QCOMPARE(widgetNames(m_window->children()), stackingOrder);
}

void TestPeakForm::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("Form"));
    QCOMPARE(m_window->parentWidget(), nullptr);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("峰值功率计算"));
    QCOMPARE(m_window->styleSheet(), windowSheet);
    QCOMPARE(m_window->size(), QSize(400, 550));
    QCOMPARE(m_window->maximumSize(), QSize(400, 550));

    const QIcon icon = m_window->windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes(QIcon::Normal, QIcon::Off).contains(QSize(32, 32)));

    // Smaller is allowed, larger is not.
    m_window->resize(300, 400);
    QCOMPARE(m_window->size(), QSize(300, 400));
    m_window->resize(500, 700);
    QCOMPARE(m_window->size(), QSize(400, 550));
}

void TestPeakForm::objectNameKeptWhenSet()
{
    QWidget host;
    host.setObjectName("calculator");
    Ui_Form form;
    form.setupUi(&host);
    QCOMPARE(host.objectName(), QStringLiteral("calculator"));
}

void TestPeakForm::textsGoThroughTranslationHook()
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QWidget host;
    Ui_Form form;
    form.setupUi(&host);
    QCoreApplication::removeTranslator(&translator);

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
                                 contactLine};
    QSet<QString> expected;
    for (const QString &s : sources)
        expected << QStringLiteral("Form|") + s;
    QSet<QString> askedForForm;
    for (const QString &key : std::as_const(translator.asked))
        if (key.startsWith(u"Form|"))
            askedForForm << key;
    QCOMPARE(askedForForm, expected);

    QCOMPARE(host.windowTitle(), QStringLiteral("<Form|峰值功率计算>"));
    QCOMPARE(form.groupBox_2->title(), QStringLiteral("<Form|平均功率/峰值功率相互转换>"));
    QCOMPARE(form.label_6->text(), QStringLiteral("<Form|") + contactLine + u'>');
    QCOMPARE(form.label_5->text(), QString());
    // Style sheets are never translated.
    QCOMPARE(form.pushButton->styleSheet(), buttonSheet);
}

void TestPeakForm::rendersLogoAndButton()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QImage shot = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!shot.isNull());
    const QRgb background = qRgb(173, 147, 130);
    QCOMPARE(shot.pixel(5, 5), background); // the window style sheet applies

    const QRect logo = m_window->findChild<QLabel *>("label_5")->geometry();
    QVERIFY(anyPixel(shot, logo, isNavy));
    QVERIFY(anyPixel(shot, logo, isOrange));
    QVERIFY(!anyPixel(shot, QRect(0, 0, 60, 550), isNavy)); // not just anywhere

    // The button's gradient passes through blue.
    const QRect button = m_window->findChild<QPushButton *>("pushButton")->geometry();
    QVERIFY(anyPixel(shot, button, isBlue));
}

QTEST_MAIN(TestPeakForm)
#include "tst_peak_form.moc"
