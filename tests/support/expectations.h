#pragma once

#include "support/modal_box.h"

#include <QString>
#include <QStringList>

#include <optional>

// Checks of what both programs show and write, each in one place. A check
// reports the first difference as a failed comparison and returns false, so
// the test writes QVERIFY(check(...)) and the failure names its own line too.

namespace testsupport {

// `box` is the programs' warning: titled "错误", showing `text`, a warning
// icon, one OK button, no parent window, application modal.
bool is_warning(const std::optional<SeenBox> &box, const QString &text);

// `written` is exactly `lines`, each ended by a newline (none: nothing).
bool wrote_lines(const QString &written, const QStringList &lines);

} // namespace testsupport
