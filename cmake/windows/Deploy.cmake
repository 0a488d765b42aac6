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

foreach(dll IN ITEMS libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The MinGW runtime ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
    endif()
    install(FILES "${path}" DESTINATION "${deploy_dir}")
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
