#include "picture_checks.h"

#include <QList>
#include <QTest>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool is_white(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250;
}

QList<QRgb> ring_around(const QImage &img, const QRect &r, int gap)
{
    const QRect o = r.adjusted(-gap, -gap, gap, gap);
    QList<QRgb> ring;
    for (int x = o.left(); x <= o.right(); ++x)
        ring << img.pixel(x, o.top()) << img.pixel(x, o.bottom());
    for (int y = o.top() + 1; y < o.bottom(); ++y)
        ring << img.pixel(o.left(), y) << img.pixel(o.right(), y);
    return ring;
}

QRgb median_colour(const QList<QRgb> &px)
{
    auto channel = [&](int (*get)(QRgb)) {
        QList<int> v;
        for (QRgb c : px)
            v << get(c);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return qRgb(channel(qRed), channel(qGreen), channel(qBlue));
}

bool verify(bool ok, const char *expression, const QString &what, int line)
{
    return QTest::qVerify(ok, expression, qPrintable(what), __FILE__, line);
}

} // namespace

namespace picture_checks {

int colour_distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

QString first_not_white(const QImage &img, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (!is_white(img.pixel(x, y)))
                return u"not white at %1,%2"_s.arg(x).arg(y);
    return {};
}

bool drawn_under(const QImage &img, const QRect &rect, double minFill, const char *what)
{
    const QList<QRgb> ring = ring_around(img, rect, 5);
    const QRgb casing = median_colour(ring);
    const auto casingLike = std::count_if(ring.begin(), ring.end(),
                                          [&](QRgb c) { return colour_distance(c, casing) < 45; });
    if (!verify(casingLike >= ring.size() * 8 / 10, "casingLike >= ring.size() * 8 / 10",
                u"%1: the panel around it is not plain casing"_s.arg(what), __LINE__))
        return false;
    const QRect inside = rect.adjusted(3, 3, -3, -3);
    int differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            differing += colour_distance(img.pixel(x, y), casing) > 60;
    const double fill = double(differing) / (inside.width() * inside.height());
    return verify(fill >= minFill, "fill >= minFill",
                  u"%1: only %2 of it is drawn"_s.arg(what).arg(fill), __LINE__);
}

bool picture_lies_under_the_controls(const QImage &img, const QWidget *window)
{
    auto geometry = [&](const char *name) {
        const QWidget *w = window->findChild<QWidget *>(QLatin1StringView(name));
        if (!w)
            qFatal("no child %s", name);
        return w->geometry();
    };

    // Each field sits wholly on a white display box with its unit printed
    // to the right.
    for (const char *name : {"dbmDisplay", "mwDisplay"}) {
        const QRect field = geometry(name);
        const QString stray = first_not_white(img, field);
        if (!verify(stray.isEmpty(), "stray.isEmpty()", name + u": "_s + stray, __LINE__))
            return false;
        const QRect caption(field.right() + 6, field.top(), 40, field.height());
        int ink = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x)
                ink += qGray(img.pixel(x, y)) < 100;
        if (!verify(ink > 40, "ink > 40", name + u": no unit printed to its right"_s, __LINE__))
            return false;
    }

    // The clock group stands on a blank white strip.
    const QString stray = first_not_white(img, geometry("groupBox"));
    if (!verify(stray.isEmpty(), "stray.isEmpty()", u"clock strip: "_s + stray, __LINE__))
        return false;

    // A key under every key button, the round logo under the logo button.
    for (const char *name : {"dbmtomw", "mwtodbm", "zero"})
        if (!drawn_under(img, geometry(name), 0.85, name))
            return false;
    return drawn_under(img, geometry("pushButton"), 0.4, "logo");
}

} // namespace picture_checks
