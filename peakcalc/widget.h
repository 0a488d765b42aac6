#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;

namespace Ui {
class Form;
}

// The peak-power window: one button converts between average and peak power
// in whichever direction the empty field asks for; the next press clears.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

private Q_SLOTS:
    void convert_clicked();

private:
    struct Conversion;
    void convert(QLineEdit *source, QLineEdit *target, const Conversion &conversion,
                 double pluse_width, double repet_freq);

    std::unique_ptr<Ui::Form> ui;
};
