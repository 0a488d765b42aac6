# share_generated_form(target): makes the ui_*.h headers that AUTOUIC
# generates for target visible to whatever links it, so a test can build the
# form on a bare widget from the same generated code the program runs.
function(share_generated_form target)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include")
    if(multi_config)
        string(APPEND dir "_$<CONFIG>")
    endif()
    target_include_directories(${target} PUBLIC "${dir}")
endfunction()
