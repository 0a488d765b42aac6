#pragma once

#include "dbmconv/power/power_units.h"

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

    // The meter's two computations as class-level operations, the interface
    // its documentation gives; they forward to the window-free functions in
    // dbmconv/power, which the window itself calls.
    static std::optional<dbmconv::Retained> retain_decimals(double num, int d = 1);
    static std::optional<dbmconv::Retained> power_unit(double num, int type = dbmconv::DbmToMw);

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
    QTimer *m_clock = nullptr;
};
