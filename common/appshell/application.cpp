#include "appshell/application.h"

#include "appshell/vendor_details.h"
#include "streams/trace.h"

namespace appshell {

detail::BeforeTheToolkit::BeforeTheToolkit(const QString &programName)
{
    streams::prepare_standard_streams();
    noDisplay.emplace(programName);
}

Application::Application(int &argc, char **argv, const QString &programName)
    : BeforeTheToolkit(programName), QApplication(argc, argv)
{
    noDisplay.reset();
    setDesktopFileName(QString::fromUtf16(vendor::IdPrefix) + u'.' + programName);
}

} // namespace appshell
