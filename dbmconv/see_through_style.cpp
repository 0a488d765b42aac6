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
