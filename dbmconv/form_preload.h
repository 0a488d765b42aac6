#pragma once

#include <QPixmap>
#include <QString>

namespace dbmconv {

// Does the two slowest parts of the form's first build side by side, before
// the window is made: a second thread fills the toolkit's font database
// (which the first field with text would otherwise fill on the spot) while
// this thread decodes `picture`, the picture a style sheet of the form names,
// into the pixmap cache, where that style sheet's own load finds it instead
// of decoding it again. Returns once both are done, with the picture (null
// where it was left to the form). Needs the application object. The window
// shows exactly what it would have: the same fonts and picture, made earlier.
QPixmap preload_for_form(const QString &picture);

} // namespace dbmconv
