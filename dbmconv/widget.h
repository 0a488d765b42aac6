#pragma once

#include "power_units.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QTimer;

namespace Ui {
class widget;
}

// The meter panel: two display fields, three live keys, the logo and a clock.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // The conversions need no window; these forward to the plain functions.
    static std::optional<power::Retained> retain_decimals(double num, int d = 1);
    static std::optional<power::Retained> power_unit(double num, int type = 0);

private Q_SLOTS:
    void dbmtomw_clicked();
    void mwtodbm_clicked();
    void clear_input();
    void showTime();
    void show_logo();

private:
    struct ConvertKey;
    void convert(QLineEdit *source, QLineEdit *target, const ConvertKey &key);

    std::unique_ptr<Ui::widget> ui;
    QTimer *clock = nullptr;
};
