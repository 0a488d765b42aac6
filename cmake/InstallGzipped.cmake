# install_gzipped(<source> DESTINATION <dir>): compresses <source> at build
# time and installs it as <name>.gz into <dir>, the way Debian wants manual
# pages and changelogs. gzip -9n: best compression, and no file name or time
# stamp in the header, so the same source always gives the same bytes and
# the package builds reproducibly.
include_guard(GLOBAL)
find_program(GZIP_PROGRAM gzip REQUIRED)

function(install_gzipped source)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESTINATION" "")
    get_filename_component(name "${source}" NAME)
    # A folder of its own, so a source that is itself in the build folder
    # is never overwritten by its copy.
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/gzipped")
    add_custom_command(
        OUTPUT "${dir}/${name}.gz"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${dir}/${name}"
        COMMAND "${GZIP_PROGRAM}" -9nf "${dir}/${name}"
        DEPENDS "${source}"
        COMMENT "Compressing ${name}"
        VERBATIM)
    add_custom_target("gzip_${name}" ALL DEPENDS "${dir}/${name}.gz")
    install(FILES "${dir}/${name}.gz" DESTINATION "${arg_DESTINATION}")
endfunction()
