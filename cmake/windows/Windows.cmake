# What the Windows build adds to the project; included only when building for
# Windows (tools/release/windows/build.sh cross-builds with the toolchain file beside).

# The host's rcc compresses resources with zstd, which this Windows Qt is built
# without; plain zlib keeps the resources readable (and links).
set(CMAKE_AUTORCC_OPTIONS --no-zstd)

# Explorer's Properties tab: name, version, company and copyright of a program.
# Call for each program target, with the name its Start-menu shortcut shows.
function(add_windows_version_resource target display_name)
    set(RC_DISPLAY_NAME "${display_name}")
    set(RC_ORIGINAL_FILENAME "${target}.exe")
    set(RC_INTERNAL_NAME "${target}")
    set(RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(RC_VERSION "${PROJECT_VERSION}")
    string(TIMESTAMP RC_YEAR "%Y" UTC)
    escape_for_rc(RC_DISPLAY_NAME_RC "${RC_DISPLAY_NAME}")
    escape_for_rc(VENDOR_NAME_RC "${VENDOR_NAME}")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
endfunction()
