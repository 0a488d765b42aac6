#include "support/press_watch.h"

#include "support/output_capture.h"

#include <cstdio>

namespace testsupport {

SeenPress watch_press(const std::function<void()> &press, int closeAfterMs)
{
    SeenPress seen;
    OutputCapture err(stderr);
    OutputCapture out(stdout);
    seen.box = run_and_close_box(press, closeAfterMs);
    seen.out = out.finish();
    seen.err = err.finish();
    return seen;
}

} // namespace testsupport
