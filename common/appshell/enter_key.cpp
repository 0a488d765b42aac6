#include "appshell/enter_key.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace appshell {
namespace {

bool is_enter(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Lives as the button's child, so it goes with the button.
class ClickOnEnter : public QObject
{
public:
    explicit ClickOnEnter(QAbstractButton &button) : QObject(&button), m_button(button) { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_button && event->type() == QEvent::KeyPress
            && is_enter(*static_cast<QKeyEvent *>(event))) {
            m_button.click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton &m_button;
};

} // namespace

void enter_in_field_clicks(QLineEdit &field, QAbstractButton &button)
{
    QObject::connect(&field, &QLineEdit::returnPressed, &button, &QAbstractButton::click);
}

void enter_on_button_clicks(QAbstractButton &button)
{
    button.installEventFilter(new ClickOnEnter(button));
}

} // namespace appshell
