# Included by Qt's own CMake run when tools/release/windows/build.sh builds Qt for
# Windows (CMAKE_PROJECT_QtBase_INCLUDE), after QtBase's project() call.
# Qt for Windows is the long pole of a first test run, and its time goes
# into parsing the same headers and instantiating the same templates in
# each of its 750 translation units. Built sixteen sources to a unit (282
# build steps instead of 855), it takes less than half the processor time
# (43 processor-minutes on the project's machine; eight to a unit took
# 46), and its DLLs export and import exactly the same symbols.
# Everything is deferred to the end of the top directory, when the targets
# and their folders exist.

# HarfBuzz is written to compile as one unit (its own harfbuzz.cc).
cmake_language(DEFER CALL set_target_properties BundledHarfbuzz PROPERTIES
               UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
cmake_language(DEFER CALL set_target_properties Core Gui Widgets Test QWindowsIntegrationPlugin
               PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)

# Qt 6.4 was not yet written for unity builds: these sources stay units of
# their own.
function(qt_unity_keep_apart folder)
    list(TRANSFORM ARGN PREPEND "${QtBase_SOURCE_DIR}/src/${folder}/")
    set_source_files_properties(${ARGN} DIRECTORY "${QtBase_SOURCE_DIR}/src/${folder}"
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Each sets or clears a macro before its first include, which in a shared
# unit would come too late for the headers, or leak into the sources after it.
cmake_language(DEFER CALL qt_unity_keep_apart corelib
    compat/removed_api.cpp global/qrandom.cpp tools/qhash.cpp global/qsimd.cpp
    text/qchar.cpp kernel/qsocketnotifier.cpp io/qdebug.cpp serialization/qcborcommon.cpp)
cmake_language(DEFER CALL qt_unity_keep_apart gui image/qpixmapcache.cpp)
cmake_language(DEFER CALL qt_unity_keep_apart widgets compat/removed_api.cpp dialogs/qfiledialog.cpp)
cmake_language(DEFER CALL qt_unity_keep_apart plugins/platforms/windows
    qwindowssystemtrayicon.cpp qwindowswindow.cpp qwindowstheme.cpp qwindowspointerhandler.cpp)

# Each defines or undefines a macro that would change the sources after it
# (qDebug and friends; decode and encode), or compiles the bundled CBOR
# library's sources with settings of its own.
cmake_language(DEFER CALL qt_unity_keep_apart corelib
    global/qlogging.cpp global/qglobal.cpp io/qurlquery.cpp
    serialization/qcborstreamreader.cpp serialization/qcborstreamwriter.cpp)

# Each has a file-local name that another source defines too: qIsUpper,
# priv, the calendars' locale tables, the factories' plugin loader,
# Space and Newline, headerSize, OS2Table, the test-touch functions'
# default arguments, the loggers' type names, childWidgets,
# tabBarShapeFrom, DefaultWindowFlags, qt_pixmapToWinHBITMAP's default
# argument.
cmake_language(DEFER CALL qt_unity_keep_apart corelib
    text/qstring.cpp kernel/qmetaobjectbuilder.cpp time/qhijricalendar.cpp time/qjalalicalendar.cpp)
cmake_language(DEFER CALL qt_unity_keep_apart gui
    image/qicon.cpp image/qimagereaderwriterhelpers.cpp kernel/qgenericpluginfactory.cpp
    kernel/qplatforminputcontextfactory.cpp kernel/qplatformintegrationfactory.cpp
    kernel/qplatformthemefactory.cpp text/qtextmarkdownwriter.cpp util/qpkmhandler.cpp
    kernel/qwindowsysteminterface.cpp text/windows/qwindowsfontengine.cpp)
cmake_language(DEFER CALL qt_unity_keep_apart testlib qteamcitylogger.cpp)
cmake_language(DEFER CALL qt_unity_keep_apart widgets
    accessible/qaccessiblewidgets.cpp accessible/simplewidgets.cpp widgets/qmdiarea.cpp
    dialogs/qfontdialog.cpp)
cmake_language(DEFER CALL qt_unity_keep_apart plugins/platforms/windows qwindowsmenu.cpp)
