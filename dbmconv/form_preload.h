#pragma once

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>

namespace dbmconv {

// The fonts the form's texts are drawn in: the application's own, and the
// two its style sheets name for the clock group and the clock.
QList<QFont> form_fonts();

// Does the slowest parts of the form's first build side by side, before the
// window is made. A second thread fills the toolkit's font database and
// resolves `fonts`, so that the family each falls back on (the style sheets
// name one this system may lack) is looked up once, ahead of the form, which
// the first text in each font would otherwise wait for. Meanwhile this
// thread decodes `picture`, the picture a style sheet of the form names, into
// the pixmap cache, where that style sheet's own load finds it instead of
// decoding it again. Returns once both are done, with the picture (null
// where it was left to the form). Needs the application object. The window
// shows exactly what it would have: the same fonts and picture, made earlier.
QPixmap preload_for_form(const QString &picture, const QList<QFont> &fonts);

} // namespace dbmconv
