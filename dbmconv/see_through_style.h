#pragma once

#include <QProxyStyle>

// Draws no panel for a push button whose background colour is fully
// transparent. A raised button given "background-color:rgba(0, 0, 0, 0)"
// otherwise draws its bevel from that colour, a black box over whatever
// picture lies beneath it. The Windows styles paint the whole bevel from the
// system theme without asking for the panel, so the bevel is left out too.
class SeeThroughButtonStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
