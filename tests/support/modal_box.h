#pragma once

#include <QMessageBox>
#include <QPalette>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace testsupport {

// What a modal message box showed while it was open.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    QWidget *parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QPalette palette; // the colours the box is drawn in
};

// Runs `action`; if it opens a modal message box, records the box, closes it
// with its default button and returns what it showed. Gives nullopt when the
// action returns without opening one. A box left open longer than
// `closeAfterMs` is still closed, so a test can never hang on it.
std::optional<SeenBox> run_and_close_box(const std::function<void()> &action, int closeAfterMs = 0);

} // namespace testsupport
