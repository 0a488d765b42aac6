# Prints the version the programs and the Windows installer carry and the
# newest one AppStream lists, then AppStream's releases, all read from
# debian/changelog as the build reads them: cmake -P tools/release/versions.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/Changelog.cmake")
string(REGEX MATCH "version=\"([^\"]*)\"" newest "${CHANGELOG_APPSTREAM_RELEASES}")
message("${CHANGELOG_VERSION} ${CMAKE_MATCH_1}")
message("${CHANGELOG_APPSTREAM_RELEASES}")
