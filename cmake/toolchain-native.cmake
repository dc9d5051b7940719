# Native Linux x86-64 build with the system gcc.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
