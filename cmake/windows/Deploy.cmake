# Everything the programs load at run time goes beside them, so the installed
# folder and the portable zip start on any Windows PC: the Qt libraries, the
# platform, style and image plugins in the sub-folders Qt looks for next to
# the program, and the MinGW runtime. Of the pictures only peakcalc's window
# icon, an .ico, needs an image plugin: the rest are PNG (dbmconv's panel
# too, under its .jpg name), which Qt Gui reads by itself.
set(deploy_dir "${CMAKE_INSTALL_BINDIR}")

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION "${deploy_dir}")
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
        DESTINATION "${deploy_dir}/platforms")
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
        DESTINATION "${deploy_dir}/styles")
install(FILES $<TARGET_FILE:Qt6::QICOPlugin>
        DESTINATION "${deploy_dir}/imageformats")

set(runtime_dlls "")
foreach(dll IN ITEMS libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The MinGW runtime ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
    endif()
    install(FILES "${path}" DESTINATION "${deploy_dir}")
    list(APPEND runtime_dlls "${path}")
endforeach()

# The libraries above come with their debugging sections; a stripping install
# (as CPack's, CPACK_STRIP_FILES) drops them as it does for the programs.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${deploy_dir}/*.dll\")
        foreach(dll IN LISTS dlls)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR \"Could not strip \${dll}\")
            endif()
        endforeach()
    endif()")

# The vendor's terms, written once for both platforms in debian/copyright
# (its LicenseRef-proprietary paragraph), with what they allow of the Qt
# parts and where the notices are: the installer's licence page and
# licences/LicenseRef-proprietary.txt. NSIS reads a text as UTF-8 only after
# a byte-order mark.
file(STRINGS "${PROJECT_SOURCE_DIR}/debian/copyright" copyright_lines ENCODING UTF-8)
set(terms "")
set(in_terms FALSE)
foreach(line IN LISTS copyright_lines)
    if(line STREQUAL "License: LicenseRef-proprietary")
        set(in_terms TRUE)
    elseif(in_terms AND line MATCHES "^ (.*)$")
        set(line "${CMAKE_MATCH_1}")
        if(line STREQUAL ".")
            set(line "")
        endif()
        string(APPEND terms "${line}\n")
    else()
        set(in_terms FALSE)
    endif()
endforeach()
if(NOT terms)
    message(FATAL_ERROR "debian/copyright has no text under 'License: LicenseRef-proprietary'")
endif()
set(WINDOWS_LICENCE_TEXT "${PROJECT_BINARY_DIR}/licence.txt")
string(ASCII 239 187 191 utf8_mark)
file(WRITE "${WINDOWS_LICENCE_TEXT}" "${utf8_mark}${terms}
Qt 部分 / The Qt parts

本程序使用的 Qt 库按 GNU 宽通用公共许可证第 3 版（LGPL-3.0）提供。不论上述条款如何，
${VENDOR_NAME} 允许您修改本程序的 Qt 部分、换用您自己编译的 Qt 库，并为调试此类修改而对
本程序进行逆向工程。

The Qt libraries in these programs are used under the GNU Lesser General Public
License, version 3 (LGPL-3.0). Whatever the terms above say, ${VENDOR_NAME} allows you
to modify the Qt parts of these programs, to replace them with a build of your own,
and to reverse engineer the programs for debugging such modifications.

第三方组件的许可声明及各许可证全文：安装文件夹中的 licences\\NOTICES.txt
（“开始”菜单：激光计算器 › 第三方许可声明），其中也写明 Qt 源代码的获取方式。
The third-party notices, each licence's text and where Qt's source is:
licences\\NOTICES.txt in the installation folder (Start menu: 激光计算器 › 第三方许可声明).
")

# The licences folder beside bin/: written last, once everything above is in
# place, so it names exactly what ships, and fails on a program or library
# with no notice (tools/release/windows/notices.py). Qt's source and the
# record of what its libraries are compiled from come from build.sh.
if(NOT IS_DIRECTORY "${QT_WINDOWS_SOURCE}")
    message(FATAL_ERROR "QT_WINDOWS_SOURCE names no folder of Qt's source (tools/release/windows/build.sh sets it)")
endif()
if(NOT SUPPORT_ENDS_${PROJECT_VERSION})
    message(FATAL_ERROR "SECURITY.md states no end of support for ${PROJECT_VERSION}")
endif()
install(CODE "
    execute_process(COMMAND python3 \"${PROJECT_SOURCE_DIR}/tools/release/windows/notices.py\"
            --root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\"
            --qt-prefix \"$<TARGET_FILE_DIR:Qt6::Core>/..\" --qt-source \"${QT_WINDOWS_SOURCE}\"
            --qt-version \"${Qt6Core_VERSION}\" --terms \"${WINDOWS_LICENCE_TEXT}\"
            --version \"${PROJECT_VERSION}\" --support-ends \"${SUPPORT_ENDS_${PROJECT_VERSION}}\"
            --vendor \"${VENDOR_NAME}\"
            --own $<TARGET_FILE_NAME:peakcalc> $<TARGET_FILE_NAME:dbmconv>
            --runtime ${runtime_dlls}
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR \"No notices for the Windows files (see above)\")
    endif()")
