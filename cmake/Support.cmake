# How long each release is supported: SECURITY.md's table, the one place
# each date is written. Sets SUPPORT_ENDS_<version> (YYYY-MM-DD) for each
# row.
include_guard(GLOBAL)

set(support_table "${CMAKE_CURRENT_LIST_DIR}/../SECURITY.md")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${support_table}")
file(STRINGS "${support_table}" support_rows
     REGEX "^\\| [0-9]+\\.[0-9]+\\.[0-9]+ \\| [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] \\|$")
foreach(row IN LISTS support_rows)
    string(REGEX MATCH "^\\| ([^ ]+) \\| ([^ ]+) \\|$" row "${row}")
    set(SUPPORT_ENDS_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
