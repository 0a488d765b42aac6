#include "dbmconv/widget.h"
#include "ui_form_new.h"

#include "appshell/enter_key.h"
#include "appshell/field_reading.h"
#include "appshell/vendor_details.h"
#include "appshell/warning_box.h"
#include "dbmconv/see_through_style.h"
#include "streams/trace.h"

#include <QImageReader>
#include <QMessageBox>
#include <QTime>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// A tick lands this long after the second turns, so a timer that fires a
// little early still reads the new second.
constexpr int TickLagMs = 5;

// The keys are drawn in the picture and the buttons over them are invisible,
// so a screen reader has only these names to go by.
void name_controls_for_screen_readers(Ui::widget &form)
{
    form.dbmDisplay->setAccessibleName(u"dBm 数值"_s);
    form.dbmDisplay->setAccessibleDescription(u"以 dBm 为单位的光功率"_s);
    form.mwDisplay->setAccessibleName(u"mW 数值"_s);
    form.mwDisplay->setAccessibleDescription(u"以 mW 为单位的光功率"_s);
    form.dbmtomw->setAccessibleName(u"dBm 转 mW"_s);
    form.dbmtomw->setAccessibleDescription(u"把 dBm 数值换算为 mW，结果写入 mW 数值框"_s);
    form.mwtodbm->setAccessibleName(u"mW 转 dBm"_s);
    form.mwtodbm->setAccessibleDescription(u"把 mW 数值换算为 dBm，结果写入 dBm 数值框"_s);
    form.zero->setAccessibleName(u"清零"_s);
    form.zero->setAccessibleDescription(u"清空两个数值框"_s);
    form.pushButton->setAccessibleName(u"关于"_s);
    form.pushButton->setAccessibleDescription(u"显示厂家的联系方式"_s);
}
} // namespace

Widget::Widget(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::widget>())
{
    ui->setupUi(this);
    name_controls_for_screen_readers(*ui);
    // The logo button is raised but must not hide the logo drawn beneath it.
    // The style outlives the button: both belong to the window, the button
    // created first and so destroyed first.
    auto *seeThrough = new SeeThroughButtonStyle;
    seeThrough->setParent(this);
    ui->pushButton->setStyle(seeThrough);
    connect(ui->dbmtomw, &QPushButton::clicked, this, &Widget::dbmtomw_clicked);
    connect(ui->mwtodbm, &QPushButton::clicked, this, &Widget::mwtodbm_clicked);
    connect(ui->zero, &QPushButton::clicked, this, &Widget::clear_input);
    connect(ui->pushButton, &QPushButton::clicked, this, &Widget::show_logo);

    // Enter in a display field presses the key that converts from it; Enter
    // on a focused key presses it.
    appshell::enter_in_field_clicks(*ui->dbmDisplay, *ui->dbmtomw);
    appshell::enter_in_field_clicks(*ui->mwDisplay, *ui->mwtodbm);
    for (QPushButton *key : {ui->dbmtomw, ui->mwtodbm, ui->zero, ui->pushButton})
        appshell::enter_on_button_clicks(*key);
    // Never squeezed below the picture, which every control lies on.
    setMinimumSize(QImageReader(u":/img/bakgrd.jpg"_s).size());

    m_clock = new QTimer(this);
    // A coarse timer wanders off the wall clock's seconds; showTime re-aims
    // each tick at the next turn of the second.
    m_clock->setTimerType(Qt::PreciseTimer);
    connect(m_clock, &QTimer::timeout, this, &Widget::showTime);
    m_clock->start(1000);
    showTime();
}

Widget::~Widget() = default;

std::optional<dbmconv::Retained> Widget::retain_decimals(double num, int d)
{
    return dbmconv::retain_decimals(num, d);
}

std::optional<dbmconv::Retained> Widget::power_unit(double num, int type)
{
    return dbmconv::power_unit(num, type);
}

// One convert key: its trace lines, warnings and which way it converts.
struct Widget::ConvertKey
{
    QStringView trace;
    QStringView emptyTrace;
    QString emptyWarning;
    QString failedWarning;
    int type; // dbmconv::DbmToMw or dbmconv::MwToDbm
};

void Widget::convert(QLineEdit *source, QLineEdit *target, const ConvertKey &key)
{
    streams::trace_line(key.trace);
    if (source->text().isEmpty()) {
        streams::trace_line(key.emptyTrace);
        appshell::show_warning(key.emptyWarning);
        return;
    }
    const std::optional<double> value = appshell::read_field_number(*source);
    if (!value)
        return;
    if (const auto result = dbmconv::power_unit(*value, key.type))
        target->setText(dbmconv::result_text(*result));
    else
        appshell::show_warning(key.failedWarning);
}

void Widget::dbmtomw_clicked()
{
    convert(ui->dbmDisplay, ui->mwDisplay,
            {u"dbm_ to mv_", u"empty str! dbm", u"请输入dBm数值"_s, u"dBm数值过大，无法显示"_s,
             dbmconv::DbmToMw});
}

void Widget::mwtodbm_clicked()
{
    convert(ui->mwDisplay, ui->dbmDisplay,
            {u"mw_ to dbm_", u"empty str! mw", u"请输入mW数值"_s, u"转换失败"_s, dbmconv::MwToDbm});
}

void Widget::clear_input()
{
    ui->dbmDisplay->clear();
    ui->mwDisplay->clear();
}

void Widget::showTime()
{
    const QTime now = QTime::currentTime();
    ui->time->setText(now.toString(u"hh:mm:ss"_s));
    m_clock->setInterval(1000 - now.msec() + TickLagMs);
}

void Widget::show_logo()
{
    const auto v = [](const char16_t *detail) { return QString::fromUtf16(detail); };
    // Plain text: the blank lines between the paragraphs show as they are.
    const QStringList paragraphs {
        u"地 址："_s + v(appshell::vendor::Address),
        u"电 话："_s + v(appshell::vendor::Phone) + u' ' + v(appshell::vendor::Mobile),
        u"传 真："_s + v(appshell::vendor::Fax) + u" 邮 编："_s + v(appshell::vendor::Postcode),
        u"E-mail："_s + v(appshell::vendor::Email) + u',' + v(appshell::vendor::Email2),
        u"网 站："_s + v(appshell::vendor::Web) + u"  "_s + v(appshell::vendor::Web2),
    };
    QMessageBox::about(this, u"关于"_s + v(appshell::vendor::Name), paragraphs.join(u"\n\n"_s));
}
