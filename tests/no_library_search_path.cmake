# cmake -DPROGRAMS=<program>,<program> -P no_library_search_path.cmake
# Fails when a program carries a library search path. Our libraries are
# linked in statically, so none needs one, and an empty entry in one loads
# libraries from whatever folder the program is started in.
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
    file(READ_ELF "${program}" RPATH rpath RUNPATH runpath)
    if(rpath OR runpath)
        message(FATAL_ERROR "${program} carries a library search path: ${rpath}${runpath}")
    endif()
endforeach()
