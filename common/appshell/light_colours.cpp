#include "appshell/light_colours.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace appshell {

namespace {

bool is_dark(const QPalette &palette)
{
    const auto lighter = [&](QPalette::ColorRole front, QPalette::ColorRole back) {
        return palette.color(front).lightness() > palette.color(back).lightness();
    };
    return lighter(QPalette::WindowText, QPalette::Window)
        || lighter(QPalette::Text, QPalette::Base);
}

// The toolkit's own light scheme: what a desktop without a colour scheme of
// its own gives, and what the windows were drawn for.
QPalette light_palette()
{
    const QColor window(239, 239, 239);
    const QColor dark = window.darker(150);
    const QColor mid = window.darker(130);
    const QColor disabledText(190, 190, 190);
    const QColor highlight(48, 140, 198);
    QPalette p(Qt::black, window, window.lighter(150), dark, mid, Qt::black, Qt::white);
    p.setColor(QPalette::Midlight, mid.lighter(110));
    p.setColor(QPalette::Shadow, dark.darker(135));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    p.setColor(QPalette::Disabled, QPalette::Shadow, dark.darker(135).lighter(150));
    p.setColor(QPalette::Active, QPalette::Highlight, highlight);
    p.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    return p;
}

// The same colours with every role marked as set. A platform theme's palette
// marks none (its colours are the defaults), and a widget given such a
// palette keeps taking every colour from its parent and the application.
QPalette every_role_set(const QPalette &palette)
{
    QPalette marked;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (role != QPalette::NoRole) {
                const auto colorRole = QPalette::ColorRole(role);
                marked.setBrush(group, colorRole, palette.brush(group, colorRole));
            }
    return marked;
}

} // namespace

LightColours::LightColours()
{
    const QPalette desktop = QApplication::palette();
    if (!is_dark(desktop))
        return;
    m_desktop = desktop;
    m_dialogs = every_role_set(desktop);
    QApplication::setPalette(light_palette());
    qApp->installEventFilter(this);
}

LightColours::~LightColours()
{
    if (m_desktop)
        QApplication::setPalette(*m_desktop);
}

bool LightColours::eventFilter(QObject *watched, QEvent *event)
{
    // Polish comes before the dialog's children are polished, so they take
    // the palette from it.
    if (event->type() == QEvent::Polish)
        if (auto *dialog = qobject_cast<QDialog *>(watched))
            dialog->setPalette(m_dialogs);
    return false;
}

} // namespace appshell
