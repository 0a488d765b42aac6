#pragma once

#include "appshell/display_guard.h"
#include "appshell/light_colours.h"

#include <QApplication>
#include <QString>

#include <optional>

namespace appshell {

namespace detail {
// Made before the toolkit's application object, so that its work is done
// before the toolkit opens anything and its guard holds while the toolkit
// starts.
struct BeforeTheToolkit
{
    explicit BeforeTheToolkit(const QString &programName);
    std::optional<DisplayGuard> noDisplay;
};
} // namespace detail

// The application object of both programs. Before the toolkit starts, the
// standard streams are made safe (prepare_standard_streams); while it
// starts, a missing display ends the program with one plain sentence
// (DisplayGuard); once it runs, the program's windows are tied to its
// desktop entry <vendor's id prefix>.<programName>, for the icon and name a Wayland
// dock shows, and keep their light colours on a dark desktop (LightColours).
class Application : private detail::BeforeTheToolkit, public QApplication
{
public:
    Application(int &argc, char **argv, const QString &programName);

private:
    LightColours m_lightColours;
};

} // namespace appshell
