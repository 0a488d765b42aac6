# Run by cpack twice, so that no mode in a package comes from the umask of
# whoever builds it. Before packing: every folder of the staged install is
# 755 (the install makes them as the umask allows; its files get explicit
# modes). After: each member of a .deb's ar archive is 644, as dpkg-deb
# writes them (cpack takes them from its own working files).
if(NOT DEFINED CPACK_PACKAGE_FILES)
    file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY "${folder}")
            file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                 GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endforeach()
    return()
endif()
# An ar header is 60 ASCII bytes (name 16, time 12, owner 6, group 6, mode 8,
# size 10, "`\n") before each member, whose data is padded to an even length.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" total)
    set(offset 8) # past "!<arch>\n"
    while(offset LESS total)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 size)
        string(STRIP "${size}" size)
        math(EXPR mode_at "${offset} + 40")
        execute_process(
            COMMAND printf "100644  "
            COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()
