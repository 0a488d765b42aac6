#include "dbmconv/form_preload.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <system_error>
#include <thread>

namespace dbmconv {

QPixmap preload_for_form(const QString &picture)
{
    std::thread fonts;
    try {
        // The font database is filled once, on first use, from any thread.
        fonts = std::thread([] { (void)QFontDatabase::families(); });
    } catch (const std::system_error &) {
        // No second thread to be had: the form fills the database itself.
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
    if (fonts.joinable())
        fonts.join();
    return preloaded;
}

} // namespace dbmconv
