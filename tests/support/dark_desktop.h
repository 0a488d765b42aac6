#pragma once

#include <QImage>
#include <QPalette>
#include <QString>

#include <functional>

namespace testsupport {

// Breeze Dark's colours, which a KDE desktop's platform theme hands every
// program as its palette, read from dark_desktop.kdeglobals.
QPalette dark_desktop_palette();

// While it lives, `palette` is the desktop's: the application's palette
// takes its colours as it takes a platform theme's, as defaults with no role
// marked as set, which a widget given that palette does not keep; then the
// platform's own again. The toolkit's style stays, drawing as before.
class DesktopPalette
{
public:
    explicit DesktopPalette(const QPalette &palette);
    ~DesktopPalette();
    DesktopPalette(const DesktopPalette &) = delete;
    DesktopPalette &operator=(const DesktopPalette &) = delete;

private:
    QString m_styleName;
};

// How many pixels two renders differ in and the first of them; empty when
// they are the same picture.
QString pixel_difference(const QImage &a, const QImage &b);

// Where what `render` draws (a window it builds afresh) differs between a
// light desktop and a dark one, the colours in force as the application
// object sets them; empty when every pixel is the same. A light desktop's
// colours changed by the application object count as a difference too.
QString light_and_dark_difference(const std::function<QImage()> &render);

} // namespace testsupport
