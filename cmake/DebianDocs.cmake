# The two files Debian wants in /usr/share/doc/<package> of every package:
# the machine-readable copyright file and, for a package with no upstream
# apart from itself, changelog.gz. Both name the vendor from vendor.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/InstallGzipped.cmake")

set(debian_docs "${PROJECT_BINARY_DIR}/debian")
set(debian_docdir "${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}")

configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in" "${debian_docs}/copyright" @ONLY)
install(FILES "${debian_docs}/copyright" DESTINATION "${debian_docdir}")

# A release without its own entry would ship an older release's notes
# under the new version number.
set(changelog "${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in")
file(STRINGS "${changelog}" newest LIMIT_COUNT 1)
string(REGEX REPLACE "^[^ ]+ \\(([^)]+)\\).*" "\\1" newest_version "${newest}")
if(NOT newest_version STREQUAL CPACK_PACKAGE_VERSION)
    message(FATAL_ERROR "${changelog}: the newest entry is for ${newest_version}; "
                        "add one for ${CPACK_PACKAGE_VERSION} on top.")
endif()
configure_file("${changelog}" "${debian_docs}/changelog" @ONLY)
install_gzipped("${debian_docs}/changelog" DESTINATION "${debian_docdir}")
