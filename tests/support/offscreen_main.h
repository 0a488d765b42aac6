#pragma once

#include <QApplication>
#include <QTest>
#include <QtGlobal>

namespace testsupport {

// Called before the application object: the offscreen platform unless the
// run chose one, so a window test started by hand needs no display.
inline void default_to_offscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace testsupport

// QTEST_MAIN for a window test: offscreen by default, and the pictures of a
// program's resource collection, which lives in a static library, registered
// before the application object exists when the collection is named.
#define TESTSUPPORT_OFFSCREEN_MAIN(TestClass, ...)                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        testsupport::default_to_offscreen();                                                       \
        __VA_OPT__(Q_INIT_RESOURCE(__VA_ARGS__);)                                                  \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
