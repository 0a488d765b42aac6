// Compiled only to make the precompiled headers that the tests take
// (tests/CMakeLists.txt).
