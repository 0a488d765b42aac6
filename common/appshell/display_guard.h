#pragma once

#include <QString>

namespace appshell {

// Held around the construction of the application object. Where no window
// can be opened (no display, or one that cannot be reached), the toolkit
// reports a fatal error and aborts, leaving a core file and its own jargon.
// While a guard lives, that fatal error instead ends the program with one
// plain sentence on the error stream and exit status 1. The toolkit's other
// messages of that time are held back and passed on when the guard goes.
class DisplayGuard
{
public:
    explicit DisplayGuard(const QString &programName);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;
};

} // namespace appshell
