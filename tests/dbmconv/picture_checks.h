#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

// Checks that dbmconv's panel picture has each drawn part where the window's
// controls sit. The image is the picture at the window's own resolution (a
// panel drawn on a scaled screen is brought back to it first), with its top
// left corner at 0,0. A check reports what is wrong and returns false, for
// QVERIFY(check(...)).

namespace picture_checks {

// The printed keys of the bottom row (HOLD, dB and λ), which have no control
// over them.
inline const QRect HoldKey(80, 348, 41, 41);
inline const QRect DbKey(140, 348, 41, 41);
inline const QRect LambdaKey(210, 348, 41, 41);
inline const QRect BottomRowKeys[] = {HoldKey, DbKey, LambdaKey};

int colour_distance(QRgb a, QRgb b);

// Where rect first holds a pixel that is not opaque white; empty when none.
QString first_not_white(const QImage &img, const QRect &rect);

// Something stands out from the casing under rect: the casing just around
// it is one colour, and at least `minFill` of it differs from that.
bool drawn_under(const QImage &img, const QRect &rect, double minFill, const char *what);

// Each display field of `window` lies wholly on a white box with its unit
// printed to the right, the clock group on the blank strip, a key under each
// key button and the round logo under the logo button.
bool picture_lies_under_the_controls(const QImage &img, const QWidget *window);

} // namespace picture_checks
