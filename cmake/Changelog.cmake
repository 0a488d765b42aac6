# debian/changelog is where each release's version and notes are written;
# everything else takes them from here. Read before project(), which takes
# the newest entry's version:
#   CHANGELOG_VERSION            the newest version
#   CHANGELOG_APPSTREAM_RELEASES AppStream's <release> elements, newest first,
#                                each with its end of support (SECURITY.md)
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/Support.cmake")

set(changelog "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
file(STRINGS "${changelog}" lines REGEX "^[a-z0-9]|^ -- ")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(CHANGELOG_VERSION "")
set(CHANGELOG_APPSTREAM_RELEASES "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[^ ]+ \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\)")
        set(version "${CMAKE_MATCH_1}")
        if(NOT CHANGELOG_VERSION)
            set(CHANGELOG_VERSION "${version}")
        endif()
    elseif(line MATCHES "^[a-z0-9]")
        # Not a release of its own: the binary-only entry sbuild adds for a
        # Debian release's packages (1.1.0+deb12), on top of the release's.
        set(version "")
    elseif(version AND line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
        set(day "${CMAKE_MATCH_1}")
        set(year "${CMAKE_MATCH_3}")
        list(FIND months "${CMAKE_MATCH_2}" month)
        math(EXPR month "${month} + 1")
        foreach(field IN ITEMS day month)
            if(${field} LESS 10)
                set(${field} "0${${field}}")
            endif()
        endforeach()
        set(eol "")
        if(SUPPORT_ENDS_${version})
            set(eol " date_eol=\"${SUPPORT_ENDS_${version}}\"")
        endif()
        string(APPEND CHANGELOG_APPSTREAM_RELEASES
               "    <release version=\"${version}\" date=\"${year}-${month}-${day}\"${eol} />\n")
    endif()
endforeach()
if(NOT CHANGELOG_VERSION)
    message(FATAL_ERROR "${changelog}: no entry of the form 'name (x.y.z) ...' on top")
endif()
string(STRIP "${CHANGELOG_APPSTREAM_RELEASES}" CHANGELOG_APPSTREAM_RELEASES)
