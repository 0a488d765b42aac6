#include "support/modal_box.h"

#include "support/box_closing.h"

#include <QElapsedTimer>
#include <QTimer>

namespace testsupport {

std::optional<SeenBox> run_and_close_box(const std::function<void()> &action, int closeAfterMs)
{
    std::optional<SeenBox> seen;
    QElapsedTimer sinceOpen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QMessageBox *box = shown_message_box();
        if (!box)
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
        close_box(*box);
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

} // namespace testsupport
