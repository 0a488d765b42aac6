#pragma once

#include <QTest>
#include <QWidget>

#include <memory>

namespace testsupport {

// A program's window made afresh, shown and exposed, for a test to work on:
// the old one goes first, so only one of its timers and boxes is ever about.
// For QVERIFY(show_afresh(m_window)).
template<typename Window>
[[nodiscard]] bool show_afresh(std::unique_ptr<Window> &window)
{
    window.reset();
    window = std::make_unique<Window>();
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

// The child the form always builds under this name; a missing one ends the
// test at once rather than failing later on a null pointer.
template<typename T>
T *child(const QWidget &window, const char *name)
{
    auto *w = window.findChild<T *>(QLatin1StringView(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

} // namespace testsupport
