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
