# The Debian package: `cpack -G DEB` in the build folder. Run-time library
# dependencies come from the binaries through dpkg-shlibdeps.
if(WIN32)
    include(cmake/windows/Packaging.cmake)
    return()
endif()
set(CPACK_PACKAGE_NAME "laser-calculators")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${VENDOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${VENDOR_NAME} <${VENDOR_EMAIL_2}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Peak power and dBm/mW calculators for laser and fibre-optic work")
# One line each, as the package's description shows them: Debian wants them
# within 80 characters. An empty line separates paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Two small desktop calculators for people who work with lasers and\n"
    "fibre-optic light sources, each a single window with Chinese texts.\n"
    "\n"
    "peakcalc converts between the average power (mW) and the peak power (W)\n"
    "of a pulsed light source, given its pulse width (ns) and repetition\n"
    "frequency (kHz).\n"
    "\n"
    "dbmconv converts an optical power between dBm and mW, with exactly three\n"
    "decimals, on the picture of a handheld optical power meter.")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese texts need a CJK font, and a Wayland session the toolkit's
# Wayland platform plugin; no binary links against either.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-wayland")
set(CPACK_STRIP_FILES ON)

if(UNIX)
    include("${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake")
    # CPack strips the programs with a bare strip, which leaves the
    # compiler's .comment and .note sections in; Debian's own packages drop
    # them too. Runs after the programs' install rules, which come first.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(program \"$<TARGET_FILE_NAME:peakcalc>\" \"$<TARGET_FILE_NAME:dbmconv>\")
                execute_process(
                    COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()")
endif()
include(CPack)
