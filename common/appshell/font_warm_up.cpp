#include "appshell/font_warm_up.h"

#include <system_error>

#ifdef APPSHELL_WARM_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace appshell {

FontWarmUp::FontWarmUp()
{
#ifdef APPSHELL_WARM_FONTCONFIG
    try {
        // Safe beside the toolkit: the library guards its one
        // configuration, and the toolkit's own call later finds it loaded.
        m_thread = std::jthread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No second thread to be had: the toolkit reads it when it needs it.
    }
#endif
}

} // namespace appshell
