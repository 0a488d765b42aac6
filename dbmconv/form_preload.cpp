#include "dbmconv/form_preload.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

namespace dbmconv {

QList<QFont> form_fonts()
{
    QFont group(u"Microsoft YaHei UI"_s, 9, QFont::Bold);
    QFont clock(u"Microsoft YaHei UI"_s, 20);
    return {QGuiApplication::font(), group, clock};
}

QPixmap preload_for_form(const QString &picture, const QList<QFont> &fonts)
{
    std::thread fontThread;
    try {
        // The font database and the families each font falls back on are
        // shared by all threads and filled once, on first use. Resolving a
        // font's metrics looks its fallbacks up.
        fontThread = std::thread([fonts] {
            (void)QFontDatabase::families();
            for (const QFont &font : fonts)
                (void)QFontMetrics(font).height();
        });
    } catch (const std::system_error &) {
        // No second thread to be had: the form does it all itself.
    }
    QPixmap preloaded;
    // Above 1x the style sheet asks for the picture's @2x or @3x variant, so
    // the 1x picture would be decoded for nothing.
    if (qApp->devicePixelRatio() <= 1.0) {
        // Loaded by file name, a picture goes into the pixmap cache under the
        // key every later load of that name looks up.
        // A picture that fails to load stays null here and is left to the
        // form, which reports it as it always has.
        preloaded.load(picture);
    }
    if (fontThread.joinable())
        fontThread.join();
    return preloaded;
}

} // namespace dbmconv
