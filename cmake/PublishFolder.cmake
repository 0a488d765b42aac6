# publish_folder(<target> <name>): whoever links <target> includes the headers
# of the calling folder, and only those, as "<name>/header.h". The folder is
# reached through a link named <name> in a build-tree include root of the
# target's own, so no library's include root holds another library's
# headers, and a header of a library that is not linked does not compile.
function(publish_folder target name)
    set(root "${CMAKE_CURRENT_BINARY_DIR}/${target}_include")
    get_filename_component(parent "${root}/${name}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${name}" SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
