#pragma once

#include <thread>

namespace appshell {

// Reading the system's font configuration takes a few milliseconds that the
// first text drawn waits for. A warm-up does it on a second thread while the
// toolkit connects to the display; the warm-up's end waits for it to be done.
// Where fonts are not configured that way, or no thread can be had, it does
// nothing and the toolkit reads the configuration itself, as it always has.
class FontWarmUp
{
public:
    FontWarmUp();

private:
    std::jthread m_thread;
};

} // namespace appshell
