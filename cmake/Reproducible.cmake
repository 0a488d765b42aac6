# The same commit gives the same bytes whatever the folder, the time or the
# user: build paths are mapped out of what the compiler writes, and the one
# time the packages carry (the resources' stamps, the archives' file times)
# is the last commit's, SOURCE_DATE_EPOCH as Debian's reproducible builds
# take it. A SOURCE_DATE_EPOCH in the environment wins; configuring again
# after a commit picks up its time.
include_guard(GLOBAL)

# Release builds only: they are what ships; the others keep full paths for
# debuggers and test failure messages.
add_compile_options("$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
                    "$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(
            COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE source_date_epoch
            OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
    endif()
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
    message(STATUS "No SOURCE_DATE_EPOCH and no git history: packages carry the build's times")
    return()
endif()

# Times the configure step writes (the Windows version resource's year).
set(ENV{SOURCE_DATE_EPOCH} "${source_date_epoch}")
# rcc reads it from its environment: it stamps every resource with it
# instead of the file's time in this checkout. Its own up-to-date check
# looks at the resource files alone, so after a commit its outputs go, to
# be made again with the new time.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
    "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${source_date_epoch}")
if(NOT RESOURCE_SOURCE_DATE_EPOCH STREQUAL source_date_epoch)
    file(GLOB_RECURSE stale "${PROJECT_BINARY_DIR}/qrc_*.cpp")
    if(stale)
        file(REMOVE ${stale})
    endif()
    set(RESOURCE_SOURCE_DATE_EPOCH "${source_date_epoch}" CACHE INTERNAL "The time the resources carry")
endif()
# cpack reads it from its own: the archives' file times.
set(reproducible_cpack "${PROJECT_BINARY_DIR}/CPackSourceDateEpoch.cmake")
file(WRITE "${reproducible_cpack}"
    "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
    "    set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})\n"
    "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE "${reproducible_cpack}")

# Modes in the package the umask of whoever builds it would otherwise set.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/ReproducibleCPack.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/ReproducibleCPack.cmake")
