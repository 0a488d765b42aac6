#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Finding and closing the message box a modal loop shows: shared by the
// tests' box watcher and the driver preloaded into the real programs.

namespace testsupport {

// The message box open and shown right now, if any.
inline QMessageBox *shown_message_box()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

// Closes `box` as a user would: a click on its default button, else on the
// button Escape stands for; a box with neither is rejected.
inline void close_box(QMessageBox &box)
{
    QAbstractButton *button = box.defaultButton();
    if (!button)
        button = box.escapeButton();
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        box.reject();
}

} // namespace testsupport
