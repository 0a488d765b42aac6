#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// What a screen reader announces for a widget, read through the toolkit's
// accessibility interface as assistive technology reads it.
inline QString announced(QWidget *widget, QAccessible::Text what = QAccessible::Name)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(what) : QString();
}

// Object names of the widgets the Tab key visits, in order.
inline QStringList tab_order(QWidget *window)
{
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
    return names;
}

} // namespace testsupport
