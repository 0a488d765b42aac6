# The vendor's details (vendor.cmake) go into C++ string literals, XML files
# and Windows resource scripts; these escape what would otherwise end a literal or start markup, so
# whatever a vendor types stays text.

# escape_for_cxx(<out-var> <text>): for a u"..." literal.
function(escape_for_cxx out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# escape_for_xml(<out-var> <text>): for XML character data.
function(escape_for_xml out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# escape_for_rc(<out-var> <text>): for a "..." string of a resource script.
function(escape_for_rc out text)
    string(REPLACE "\"" "\"\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
