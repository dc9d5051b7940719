# Native Linux x86-64 build with the system clang: the sanitizer tree of
# tools/test.sh, which clang compiles in well under gcc's time with the same
# sanitizers (configured with -DZOR_LIBFUZZER=ON it builds the libFuzzer
# targets too, see CMakeLists.txt).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
