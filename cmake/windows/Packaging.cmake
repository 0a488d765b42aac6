# What a Windows user downloads: `cpack` in the build folder makes an NSIS
# installer (for all users or the current user, Start-menu shortcuts, an
# entry in Apps & Features, silent with /S) and a portable zip of the same
# files.
include("${CMAKE_CURRENT_LIST_DIR}/Deploy.cmake")

set(CPACK_PACKAGE_NAME "laser-calculators")
set(CPACK_PACKAGE_VENDOR "${VENDOR_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Peak power and dBm/mW calculators for laser and fibre-optic work")
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_INSTALL_DIRECTORY "${CPACK_PACKAGE_NAME}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${CPACK_PACKAGE_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "激光计算器")
set(CPACK_NSIS_DISPLAY_NAME "激光计算器 ${PROJECT_VERSION}")
set(CPACK_NSIS_PUBLISHER "${VENDOR_NAME}")
set(CPACK_NSIS_URL_INFO_ABOUT "https://${VENDOR_WEB}")
set(CPACK_NSIS_CONTACT "${VENDOR_EMAIL_2}")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/windows/app.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/windows/app.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\peakcalc.exe")
# Start-menu shortcuts, named as on the Linux desktop.
set(CPACK_PACKAGE_EXECUTABLES "peakcalc;峰值功率计算;dbmconv;光功率转换器")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY "${CMAKE_INSTALL_BINDIR}")
# The third-party notices beside them (cmake/windows/Deploy.cmake), and the
# vendor's terms on the licence page instead of CPack's placeholder.
set(CPACK_NSIS_MENU_LINKS "licences/NOTICES.txt" "第三方许可声明")
set(CPACK_RESOURCE_FILE_LICENSE "${WINDOWS_LICENCE_TEXT}")
# A 64-bit installer for 64-bit programs (it runs where they run, Wine's
# wine64 included), and Unicode, so the Chinese shortcut names stay intact.
# SetDateSave off: the installer keeps no file times (its own working
# files' would be the build's), so it is the same bytes from every build of
# a commit; installed files carry the time they were installed.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")

# Signing (tools/release/windows/sign.sh, which does nothing without the vendor's
# key): each program and library CPack stages, and NSIS's plugins, before
# they are packed, then the uninstaller and the installer as makensis
# writes them. makensis runs its
# commands through the shell in the builder's locale, which may not carry the
# product's Chinese name: the build's own script holds it.
set(sign_script "${PROJECT_SOURCE_DIR}/tools/release/windows/sign.sh")
set(CPACK_WINDOWS_SIGN "${PROJECT_BINARY_DIR}/sign-for-windows.sh")
foreach(word IN ITEMS sign_script CPACK_NSIS_PACKAGE_NAME CPACK_NSIS_URL_INFO_ABOUT)
    string(REPLACE "'" "'\\''" ${word}_quoted "${${word}}")
endforeach()
file(WRITE "${CPACK_WINDOWS_SIGN}"
     "#!/bin/sh\n"
     "# Written by cmake/windows/Packaging.cmake: signs the named Windows files.\n"
     "exec '${sign_script_quoted}' --description '${CPACK_NSIS_PACKAGE_NAME_quoted}' "
     "--url '${CPACK_NSIS_URL_INFO_ABOUT_quoted}' \"$@\"\n")
list(APPEND CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/SignStaged.cmake")

# The installer's script is the project's own (NSIS.template.in beside this
# file), which CPack fills in: NSIS's Modern UI in Simplified Chinese and
# English, both scopes by NSIS's MultiUser.nsh, the team's pictures.
set(CPACK_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP "${PROJECT_SOURCE_DIR}/assets/windows/installer-side.bmp")
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP "${CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP}")
set(CPACK_NSIS_MUI_HEADERIMAGE "${PROJECT_SOURCE_DIR}/assets/windows/installer-header.bmp")
string(TIMESTAMP copyright_year "%Y" UTC)
set(CPACK_WINDOWS_COPYRIGHT "Copyright © ${copyright_year} ${VENDOR_NAME}")
# NSIS's plugins the installer may load, copied here and signed with the
# staged files (SignStaged.cmake).
set(CPACK_NSIS_PLUGINS "/usr/share/nsis/Plugins/amd64-unicode")
set(CPACK_NSIS_SIGNED_PLUGINS "${PROJECT_BINARY_DIR}/nsis-plugins")

# The winget manifest (version, installer, default locale) for the release's
# folder, the installer's URL under the vendor's web address as the release
# folder lays it out; winget-manifest.sh puts in the signed installer's
# SHA-256, which only exists once CPack is done.
set(WINGET_ID "${VENDOR_NAME}.${CPACK_PACKAGE_NAME}")
set(WINGET_INSTALLER_URL
    "https://${VENDOR_WEB}/releases/${PROJECT_VERSION}/windows/${CPACK_PACKAGE_FILE_NAME}.exe")
set(INSTALLER_SHA256 "@INSTALLER_SHA256@")
set(winget "${CMAKE_CURRENT_LIST_DIR}/winget")
configure_file("${winget}/version.yaml.in" "winget/${WINGET_ID}.yaml" @ONLY)
configure_file("${winget}/installer.yaml.in" "winget/${WINGET_ID}.installer.yaml" @ONLY)
configure_file("${winget}/locale.yaml.in" "winget/${WINGET_ID}.locale.zh-CN.yaml" @ONLY)

include(CPack)
