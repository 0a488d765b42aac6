# Included by Qt's own CMake run when tools/windows/build.sh builds Qt for
# Windows (CMAKE_PROJECT_QtBase_INCLUDE), after QtBase's project() call.
# HarfBuzz is written to compile as one translation unit (its own
# harfbuzz.cc); file by file, each of its 54 sources parses the same heavy
# templates again, five times the processor time. Deferred to the end of the
# top directory, when the target exists.
cmake_language(DEFER CALL set_target_properties BundledHarfbuzz PROPERTIES
               UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
