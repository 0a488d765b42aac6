#pragma once

#include <QMessageBox>
#include <QString>

namespace appshell {

// The warning box of both programs: the toolkit's standard one titled 错误
// with one OK button, modal, and with no parent, so it centres on the screen
// and keeps the default look instead of the window's style sheet.
inline void show_warning(const QString &text)
{
    QMessageBox::warning(nullptr, QStringLiteral("错误"), text);
}

} // namespace appshell
