#include "support/dark_desktop.h"

#include "appshell/light_colours.h"

#include <QApplication>
#include <QScopeGuard>

namespace testsupport {

QPalette dark_desktop_palette()
{
    const QColor view(27, 30, 32);
    const QColor window(42, 46, 50);
    const QColor button(49, 54, 59);
    const QColor text(252, 252, 252);
    QPalette p(button, window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::HighlightedText, QPalette::BrightText})
        p.setColor(role, text);
    p.setColor(QPalette::Base, view);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    return p;
}

DesktopPalette::DesktopPalette(const QPalette &palette)
{
    QApplication::setPalette(palette);
}

DesktopPalette::~DesktopPalette()
{
    // An empty palette hands the colours back to the platform.
    QApplication::setPalette(QPalette());
}

QString pixel_difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ: %1x%2 against %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QString first;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row) && count++ == 0)
                first = QStringLiteral("at %1,%2: #%3 against #%4")
                            .arg(col)
                            .arg(row)
                            .arg(x.pixel(col, row), 8, 16, QLatin1Char('0'))
                            .arg(y.pixel(col, row), 8, 16, QLatin1Char('0'));
    return count ? QStringLiteral("%1 pixels differ, the first %2").arg(count).arg(first)
                 : QString();
}

QString light_and_dark_difference(const std::function<QImage()> &render)
{
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // a steady cursor in both renders
    const auto restoreFlash
        = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    QImage light;
    {
        const QPalette platform = QApplication::palette();
        const appshell::LightColours colours;
        if (QApplication::palette() != platform)
            return QStringLiteral("the application object changed a light desktop's colours");
        light = render();
    }
    const DesktopPalette desktop(dark_desktop_palette());
    const appshell::LightColours colours;
    return pixel_difference(render(), light);
}

} // namespace testsupport
