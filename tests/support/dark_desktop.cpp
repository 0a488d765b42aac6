#include "support/dark_desktop.h"

#include "appshell/light_colours.h"

#include <QApplication>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>

namespace testsupport {

QPalette dark_desktop_palette()
{
    // The scheme tools/desktop/dark-desktop-check.sh gives the real programs.
    const QSettings scheme(QStringLiteral(":/support/dark_desktop.kdeglobals"),
                           QSettings::IniFormat);
    const auto colour = [&scheme](const char *key) {
        const QStringList rgb = scheme.value(QLatin1String(key)).toStringList();
        if (rgb.size() != 3)
            qFatal("dark_desktop.kdeglobals has no colour %s", key);
        return QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
    };
    QPalette p(colour("Colors:Button/BackgroundNormal"), colour("Colors:Window/BackgroundNormal"));
    p.setColor(QPalette::WindowText, colour("Colors:Window/ForegroundNormal"));
    p.setColor(QPalette::Text, colour("Colors:View/ForegroundNormal"));
    p.setColor(QPalette::ButtonText, colour("Colors:Button/ForegroundNormal"));
    p.setColor(QPalette::HighlightedText, colour("Colors:Selection/ForegroundNormal"));
    p.setColor(QPalette::BrightText, colour("Colors:View/ForegroundNormal"));
    p.setColor(QPalette::Base, colour("Colors:View/BackgroundNormal"));
    p.setColor(QPalette::AlternateBase, colour("Colors:Window/BackgroundNormal"));
    p.setColor(QPalette::Highlight, colour("Colors:Selection/BackgroundNormal"));
    return p;
}

namespace {

// The running style, handing the desktop's colours in where the toolkit
// builds its default palette, as a platform theme's colours come in.
class DesktopStyle : public QProxyStyle
{
public:
    DesktopStyle(const QString &styleName, const QPalette &desktop)
        : QProxyStyle(styleName), m_desktop(desktop)
    { }

    using QProxyStyle::polish;
    void polish(QPalette &palette) override { palette = m_desktop; }

private:
    QPalette m_desktop;
};

} // namespace

DesktopPalette::DesktopPalette(const QPalette &palette) : m_styleName(QApplication::style()->name())
{
    QApplication::setStyle(new DesktopStyle(m_styleName, palette));
    // An empty palette hands the colours back to the platform, and now the
    // desktop.
    QApplication::setPalette(QPalette());
}

DesktopPalette::~DesktopPalette()
{
    QApplication::setStyle(m_styleName);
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
