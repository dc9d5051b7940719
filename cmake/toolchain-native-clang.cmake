# Native Linux x86-64 build with the system clang: the sanitizer tree of
# tools/test.sh, which clang compiles in well under gcc's time with the same
# sanitizers.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
