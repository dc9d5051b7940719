# Test support shared by every subsystem.
#
#   zor_add_gtest(NAME name SOURCES a.cpp b.cpp [LIBS lib...] [LABELS l...]
#                 [ENV VAR=value...] [TIMEOUT seconds])
#
# builds a GoogleTest program and registers it with CTest. In the win64 build
# the program runs under wine64 in a prefix private to the build tree; in the
# win32 build tests are compiled and linked only (this host cannot run 32-bit
# code). Tests labelled "gui" need an X display: .ci/run starts Xvfb and
# exports DISPLAY; tools/with-xvfb.sh does the same by hand.

set(ZOR_RUN_TESTS ON)
if(CMAKE_CROSSCOMPILING AND WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ZOR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in
                   ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
  else()
    set(ZOR_RUN_TESTS OFF)
  endif()
endif()

if(ZOR_TESTS)
  enable_testing()
  if(CMAKE_CROSSCOMPILING)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

function(zor_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT ZOR_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gtest)
  # Test support shared by the subsystems ("fuzz/mutation_fuzz.h").
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(ZOR_RUN_TESTS)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
      set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
      set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
    # Tests that start scripts kept beside their sources find them through
    # this variable: __FILE__ is relative when ccache rewrites paths.
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "ZOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}")
  endif()
endfunction()

# A test that is a command (a script, or a built program with arguments).
# In the win64 build, a built target named as the first word runs under wine.
function(zor_add_command_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;WORKING_DIRECTORY" "COMMAND;LABELS;ENV" ${ARGN})
  if(NOT ZOR_TESTS OR NOT ZOR_RUN_TESTS)
    return()
  endif()
  if(T_WORKING_DIRECTORY)
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_ENV)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()

# Source conventions shared by the subsystem directories, so that several
# developers can add files to one library without touching its CMakeLists:
#   - every *.c / *.cpp below DIR is part of the library, except files under
#     a tests/ directory and main.cpp files;
#   - files named *_win.c / *_win.cpp or under a win/ directory are built
#     only for Windows, files named *_posix.cpp only elsewhere;
#   - every tests/*_test.cpp below DIR is its own test program, named
#     PREFIX_<file>; *_win_test.cpp programs are built only for Windows.
function(zor_filter_platform out)
  set(kept)
  foreach(f ${ARGN})
    if(f MATCHES "/tests/" OR f MATCHES "/main\\.cpp$")
      continue()
    endif()
    if(NOT WIN32 AND (f MATCHES "_win\\.(c|cpp)$" OR f MATCHES "/win/"))
      continue()
    endif()
    if(WIN32 AND f MATCHES "_posix\\.(c|cpp)$")
      continue()
    endif()
    list(APPEND kept ${f})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# zor_glob_library(NAME name DIR dir [LIBS ...]) -> a static library (or an
# INTERFACE library while the directory has no sources yet).
function(zor_glob_library)
  cmake_parse_arguments(L "" "NAME;DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${L_DIR}/*.c ${L_DIR}/*.cpp)
  zor_filter_platform(srcs ${srcs})
  if(srcs)
    add_library(${L_NAME} STATIC ${srcs})
    target_include_directories(${L_NAME} PUBLIC ${L_DIR})
    if(L_LIBS)
      target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
    endif()
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${L_DIR})
  endif()
endfunction()

# zor_glob_tests(PREFIX p DIR dir LIBS ... [LABELS ...] [TIMEOUT s])
function(zor_glob_tests)
  cmake_parse_arguments(G "" "PREFIX;DIR;TIMEOUT" "LIBS;LABELS;ENV" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${G_DIR}/*_test.cpp)
  foreach(t ${tests})
    if(NOT t MATCHES "/tests/")
      continue()
    endif()
    if(NOT WIN32 AND t MATCHES "_win_test\\.cpp$")
      continue()
    endif()
    if(WIN32 AND t MATCHES "_posix_test\\.cpp$")
      continue()
    endif()
    get_filename_component(base ${t} NAME_WE)
    set(args NAME ${G_PREFIX}_${base} SOURCES ${t} LIBS ${G_LIBS})
    if(G_LABELS)
      list(APPEND args LABELS ${G_LABELS})
    endif()
    if(G_TIMEOUT)
      list(APPEND args TIMEOUT ${G_TIMEOUT})
    endif()
    if(G_ENV)
      list(APPEND args ENV ${G_ENV})
    endif()
    zor_add_gtest(${args})
  endforeach()
endfunction()

# libFuzzer targets. tests/fuzz/run_libfuzzer.sh configures a clang tree of
# their own with ZOR_LIBFUZZER on, where this function builds the target
# (ASan and UBSan over every library source); in the native build it
# registers a test that runs the script on TREE (a folder of the build tree),
# fuzzing the target for SECONDS. Targets of one tree take turns in it.
#   zor_add_libfuzzer(NAME target TREE folder SECONDS s SOURCES ... LIBS ...
#                     [DEFINITIONS ...] [OPTIONS libfuzzer-option...])
option(ZOR_LIBFUZZER "Build the libFuzzer targets (the clang tree of tests/fuzz/run_libfuzzer.sh)" OFF)
function(zor_add_libfuzzer)
  cmake_parse_arguments(F "" "NAME;TREE;SECONDS" "SOURCES;LIBS;DEFINITIONS;OPTIONS" ${ARGN})
  if(ZOR_LIBFUZZER)
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(F_DEFINITIONS)
      target_compile_definitions(${F_NAME} PRIVATE ${F_DEFINITIONS})
    endif()
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  elseif(ZOR_TESTS AND NOT CMAKE_CROSSCOMPILING)
    find_program(ZOR_CLANGXX clang++)
    if(NOT ZOR_CLANGXX)
      return()
    endif()
    zor_add_command_test(NAME ${F_NAME}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fuzz/run_libfuzzer.sh ${CMAKE_SOURCE_DIR}
              ${CMAKE_BINARY_DIR}/${F_TREE} ${F_SECONDS} ${F_NAME} ${F_OPTIONS}
      LABELS fuzz TIMEOUT 1200)
    if(TEST ${F_NAME})
      set_tests_properties(${F_NAME} PROPERTIES RESOURCE_LOCK ${F_TREE})
    endif()
  endif()
endfunction()
