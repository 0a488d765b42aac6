# What a Windows user downloads: `cpack` in the build folder makes an NSIS
# installer (Program Files, Start-menu shortcuts, an entry in Apps & Features,
# silent with /S) and a portable zip of the same files.
include("${CMAKE_CURRENT_LIST_DIR}/Deploy.cmake")

set(CPACK_PACKAGE_NAME "laser-calculators")
set(CPACK_PACKAGE_VENDOR "${VENDOR_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Peak power and dBm/mW calculators for laser and fibre-optic work")
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_INSTALL_DIRECTORY "${CPACK_PACKAGE_NAME}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${CPACK_PACKAGE_NAME}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "激光计算器")
set(CPACK_NSIS_DISPLAY_NAME "激光计算器 ${PROJECT_VERSION}")
set(CPACK_NSIS_PUBLISHER "${VENDOR_NAME}")
set(CPACK_NSIS_URL_INFO_ABOUT "https://${VENDOR_WEB}")
set(CPACK_NSIS_CONTACT "${VENDOR_EMAIL_2}")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/windows/app.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/windows/app.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\peakcalc.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Start-menu shortcuts, named as on the Linux desktop.
set(CPACK_PACKAGE_EXECUTABLES "peakcalc;峰值功率计算;dbmconv;光功率转换器")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY "${CMAKE_INSTALL_BINDIR}")
# A 64-bit installer for 64-bit programs (it runs where they run, Wine's
# wine64 included), and Unicode, so the Chinese shortcut names stay intact.
# SetDateSave off: the installer keeps no file times (its own working
# files' would be the build's), so it is the same bytes from every build of
# a commit; installed files carry the time they were installed.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")

include(CPack)
