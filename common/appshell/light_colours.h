#pragma once

#include <QObject>
#include <QPalette>

#include <optional>

class QEvent;

namespace appshell {

// Both windows draw their texts on fixed light backgrounds (style sheets, a
// picture), on which a dark desktop scheme's light text vanishes; and a style
// sheet takes some of its colours from the application's palette, whatever
// the widget's says. So under a dark desktop scheme, while this object
// lives, the application's palette is the toolkit's light one, and the
// dialogs (message boxes, the About box), which have no fixed colours, keep
// the desktop's. Under a light scheme it changes nothing. Made after the
// toolkit has read the desktop's colours and before any window exists.
class LightColours : public QObject
{
public:
    LightColours();
    ~LightColours() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QPalette> m_desktop; // set while the light palette stands in for it
    // The desktop's colours, each role set, so that no dialog inherits the
    // light ones.
    QPalette m_dialogs;
};

} // namespace appshell
