# Run by cpack once it has staged, and stripped, the files to pack
# (CPACK_PRE_BUILD_SCRIPTS, set in Packaging.cmake): every program and
# library signed by the build's signing script, which signs nothing without
# the vendor's key. Stripping after signing would break the signatures.
file(GLOB_RECURSE pe_files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe"
                           "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.dll")
if(pe_files)
    execute_process(COMMAND sh "${CPACK_WINDOWS_SIGN}" ${pe_files} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Signing the staged programs and libraries failed")
    endif()
endif()

# NSIS's plugins, which the installer unpacks and loads: signed copies in the
# build's folder, which the installer's script takes before NSIS's own.
if(CPACK_NSIS_SIGNED_PLUGINS)
    file(REMOVE_RECURSE "${CPACK_NSIS_SIGNED_PLUGINS}")
    file(GLOB plugins "${CPACK_NSIS_PLUGINS}/*.dll")
    file(COPY ${plugins} DESTINATION "${CPACK_NSIS_SIGNED_PLUGINS}")
    file(GLOB plugins "${CPACK_NSIS_SIGNED_PLUGINS}/*.dll")
    execute_process(COMMAND sh "${CPACK_WINDOWS_SIGN}" ${plugins} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Signing NSIS's plugins failed")
    endif()
endif()
