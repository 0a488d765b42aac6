#include "peakcalc/widget.h"

#include "ui_peak_form.h"

#include "appshell/enter_key.h"
#include "appshell/field_reading.h"
#include "appshell/warning_box.h"
#include "numbers/number_format.h"
#include "peakcalc/power/power_relation.h"
#include "streams/trace.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

// What a screen reader announces for each control; a field gets its caption
// and unit, which a sighted user reads off the labels beside it.
void name_controls_for_screen_readers(Ui::Form &form)
{
    form.pluse_width->setAccessibleName(QStringLiteral("脉冲宽度（ns）"));
    form.repet_freq->setAccessibleName(QStringLiteral("重复频率（kHz）"));
    form.avg_power->setAccessibleName(QStringLiteral("平均功率（mW）"));
    form.peak_power->setAccessibleName(QStringLiteral("峰值功率（W）"));
    form.pushButton->setAccessibleDescription(
        QStringLiteral("由平均功率求峰值功率或由峰值功率求平均功率；两项都已填写时清空它们"));
    // The arrows only show the two directions the button converts in.
    form.toolButton->setAccessibleName(QStringLiteral("向上箭头"));
    form.toolButton->setAccessibleDescription(QStringLiteral("仅作指示，不执行操作"));
    form.toolButton_2->setAccessibleName(QStringLiteral("向下箭头"));
    form.toolButton_2->setAccessibleDescription(QStringLiteral("仅作指示，不执行操作"));
    form.label_5->setAccessibleName(QStringLiteral("厂家标志"));
}

} // namespace

Widget::Widget(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Form>())
{
    ui->setupUi(this);
    name_controls_for_screen_readers(*ui);
    connect(ui->pushButton, &QPushButton::clicked, this, &Widget::convert_clicked);

    // Enter converts from any field, as the one button does.
    for (QLineEdit *field : {ui->pluse_width, ui->repet_freq, ui->avg_power, ui->peak_power})
        appshell::enter_in_field_clicks(*field, *ui->pushButton);
    appshell::enter_on_button_clicks(*ui->pushButton);
    // The arrows only point the two ways the button converts: no Tab stop.
    ui->toolButton->setFocusPolicy(Qt::NoFocus);
    ui->toolButton_2->setFocusPolicy(Qt::NoFocus);
}

Widget::~Widget() = default;

// One way of converting: the power the relation is given, and the word the
// result's trace line ends with.
struct Widget::Conversion
{
    std::optional<double> peakcalc::PulsePowers::*given;
    QStringView resultTrace;
};

void Widget::convert(QLineEdit *source, QLineEdit *target, const Conversion &conversion,
                     double pluse_width, double repet_freq)
{
    const std::optional<double> given = appshell::read_field_number(*source);
    if (!given)
        return;
    peakcalc::PulsePowers values {.avg_power = std::nullopt,
                                  .peak_power = std::nullopt,
                                  .pluse_width = pluse_width,
                                  .repet_freq = repet_freq};
    values.*conversion.given = given;
    const std::optional<double> result = peakcalc::convert_function(values);
    if (!result) {
        // Only the peak power has a divisor that can be zero.
        streams::diagnostic_line(
            target->objectName()
            + QStringLiteral(": pulse width x repetition frequency is zero, press ignored"));
        return;
    }
    streams::trace_line(numbers::shortest_text(*result) + u' ' + conversion.resultTrace.toString());
    target->setText(numbers::format_round4(*result));
    ui->pushButton->setText(QStringLiteral("重新输入"));
}

void Widget::convert_clicked()
{
    streams::trace_line(u"avg_ to peak_");

    if (ui->repet_freq->text().isEmpty() || ui->pluse_width->text().isEmpty()) {
        streams::trace_line(u"empty str! repet_freq _pluse_width");
        appshell::show_warning(QStringLiteral("请输入有效的脉冲宽度和重复频率"));
        return;
    }
    const std::optional<double> repet_freq = appshell::read_field_number(*ui->repet_freq);
    if (!repet_freq)
        return;
    const std::optional<double> pluse_width = appshell::read_field_number(*ui->pluse_width);
    if (!pluse_width)
        return;

    const bool avgEmpty = ui->avg_power->text().isEmpty();
    const bool peakEmpty = ui->peak_power->text().isEmpty();

    if (peakEmpty && !avgEmpty) {
        convert(ui->avg_power, ui->peak_power,
                {&peakcalc::PulsePowers::avg_power, u"peak_power_num"}, *pluse_width, *repet_freq);
        return;
    }
    if (avgEmpty && !peakEmpty) {
        convert(ui->peak_power, ui->avg_power,
                {&peakcalc::PulsePowers::peak_power, u"avg_power_num"}, *pluse_width, *repet_freq);
        return;
    }
    if (avgEmpty && peakEmpty) {
        appshell::show_warning(QStringLiteral("请输入平均功率或者峰值功率进行转换！"));
        return;
    }
    ui->pushButton->setText(QStringLiteral("相互转换"));
    ui->avg_power->clear();
    ui->peak_power->clear();
}
