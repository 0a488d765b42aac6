/*
 * Leaves out a button's panel or bevel when the option's palette gives the button colour an alpha
 * of exactly 0, and passes every other drawing request on to the base style unchanged.
 */
#include "dbmconv/see_through_style.h"

#include <QStyleOption>

void SeeThroughButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                          QPainter *painter, const QWidget *widget) const
{
    const bool buttonPanel = element == PE_PanelButtonCommand || element == PE_PanelButtonBevel
        || element == PE_FrameButtonBevel || element == PE_FrameDefaultButton;
    if (buttonPanel && option->palette.button().color().alpha() == 0)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SeeThroughButtonStyle::drawControl(ControlElement element, const QStyleOption *option,
                                        QPainter *painter, const QWidget *widget) const
{
    // A menu arrow is still drawn: only the panel behind it is left out.
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // The base style draws the arrow as part of this element, so a button with a menu goes on to
    // it; a panel it then asks for can still be dropped in drawPrimitive.
    if (element == CE_PushButtonBevel && button && !(button->features & QStyleOptionButton::HasMenu)
        && option->palette.button().color().alpha() == 0)
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}
