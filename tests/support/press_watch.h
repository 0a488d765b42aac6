#pragma once

#include "support/modal_box.h"

#include <QString>

#include <functional>
#include <optional>

namespace testsupport {

// What one press showed and wrote: the box it opened, if any, and what went
// to standard output and the error stream meanwhile.
struct SeenPress
{
    std::optional<SeenBox> box;
    QString out;
    QString err;
};

// Runs `press`, closing any box it opens as run_and_close_box does.
SeenPress watch_press(const std::function<void()> &press, int closeAfterMs = 0);

} // namespace testsupport
