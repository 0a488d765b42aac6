#pragma once

#include <QString>
#include <QtGlobal>

namespace testsupport {

// CI services, and .ci/run, set CI=true. There a test whose surroundings the
// set-up provides (a locale, a virtual X server) fails when they are missing;
// a developer's run skips it instead.
inline bool running_in_ci()
{
    return qEnvironmentVariable("CI") == u"true";
}

} // namespace testsupport
