# Run by cpack before and after it packs (CPACK_PRE_BUILD_SCRIPTS,
# CPACK_POST_BUILD_SCRIPTS), so that nothing in a package comes from the
# umask, the user or the clock of whoever builds it; the time is
# SOURCE_DATE_EPOCH, which the project's CPack configuration sets, and
# which cpack itself gives the archives' files.
set(folder_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Before packing: the staged install's folders are 755 (the install makes
# them as the umask allows; its files get explicit modes).
if(NOT DEFINED CPACK_PACKAGE_FILES)
    file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY "${folder}")
            file(CHMOD "${folder}" DIRECTORY_PERMISSIONS ${folder_mode})
        endif()
    endforeach()
    return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        # cpack's zip carries the builder's user and group ids: packed again
        # without them (-X), in sorted order, with UTC times.
        set(tree "${package}.tree")
        file(REMOVE_RECURSE "${tree}")
        file(MAKE_DIRECTORY "${tree}")
        execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${package}"
                        WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND chmod -R u=rwX,go=rX .
                        COMMAND find . -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                        WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
        file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
        list(SORT files)
        file(REMOVE "${package}")
        execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC zip -X -q -9 "${package}" ${files}
                        WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
        file(REMOVE_RECURSE "${tree}")
    endif()
endforeach()
