#include "support/modal_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

namespace testsupport {

std::optional<SeenBox> run_and_close_box(const std::function<void()> &action, int closeAfterMs)
{
    std::optional<SeenBox> seen;
    QElapsedTimer sinceOpen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!seen) {
            SeenBox b;
            b.title = box->windowTitle();
            b.text = box->text();
            b.icon = box->icon();
            b.buttons = box->standardButtons();
            b.buttonCount = int(box->buttons().size());
            b.parent = box->parentWidget();
            b.modality = box->windowModality();
            b.palette = box->palette();
            seen = b;
            sinceOpen.start();
        }
        if (sinceOpen.elapsed() < closeAfterMs)
            return;
        QAbstractButton *button = box->defaultButton();
        if (!button)
            button = box->escapeButton();
        if (button)
            button->click();
        else
            box->reject();
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

} // namespace testsupport
