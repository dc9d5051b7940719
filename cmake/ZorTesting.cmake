# Test support shared by every subsystem.
#
#   zor_add_gtest(NAME name SOURCES a.cpp b.cpp [LIBS lib...] [LABELS l...]
#                 [ENV VAR=value...] [TIMEOUT seconds] [PORTABLE] [WINE] [PHYSICS])
#
# builds a GoogleTest program and registers it with CTest. In the win64 build
# the program runs under wine64 (cmake/wine-run.sh.in); in the win32 build
# tests are compiled and linked only (this host cannot run 32-bit code).
# Tests labelled "gui" need an X display: tools/test.sh starts Xvfb and
# exports DISPLAY.
#
# Where a test runs (tools/test.sh follows these labels):
#   (none)    the test needs Windows when built for it (window code, Win32
#             file and process code, the Windows builds of the programs):
#             it runs natively, and under wine in the win64 build.
#   PORTABLE  the same code on every platform: it runs natively only. In a
#             Windows build the program is left out of "all" and the test is
#             labelled "portable" (build the target by hand to run it there).
#             zor_glob_tests gives it to every *_test.cpp that is not a
#             *_win_test.cpp.
#   WINE      a portable test that runs under wine too, as a sample of the
#             portable suites that meets what differs there (32-bit long,
#             CRLF text files, the C runtime's number formatting, full exit
#             codes, WinSock).
#   PHYSICS   statistical physics (ranges, channeling, the examples): it runs
#             in an optimised build without sanitizers (label "physics"; a
#             sanitizer build does not build it; the target zor_physics
#             builds every such test). Portable unless WINE is given too.
# The sanitizer build keeps every other test: they are the ones that can
# meet memory and undefined-behaviour faults.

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

# The test programs' own sources need no optimisation (the code under test
# keeps the build's) and line tables are enough for their reports: they
# compile in a fraction of the time. Physics tests keep the build's options,
# so that the engine's inline functions run at full speed there too.
set(ZOR_TEST_COMPILE_OPTIONS -O0 -g1)
if(ZOR_TESTS)
  add_custom_target(zor_physics)
  # The source tree's place for tests/source_path.h.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/zor_source_dir.cpp
       CONTENT "const char* zor_source_dir() { return \"${PROJECT_SOURCE_DIR}\"; }\n")
  add_library(zor_source_dir STATIC ${CMAKE_BINARY_DIR}/zor_source_dir.cpp)
endif()

# Every test program's sources include gtest/gtest.h, whose parsing is most
# of the compile time of a small test file (seconds each under mingw). It is
# parsed once per tree, into a precompiled header that the test programs
# compiled with the test options share. gcc takes the precompiled header
# only when the options it was made with match; a program whose options
# differ parses the header itself, which is slower, never wrong.
# In the Windows trees a test program that links the window layer (afx,
# directly or through the libraries built on it) parses the layer's headers
# too, several times gtest's: its precompiled header holds those and the
# standard headers most tests use as well. The layer's headers include
# <windows.h> after their own definitions (afxtypes.h), so every such
# program sees the same declarations with it as without it. The other programs' header holds gtest
# and nothing else: their sources include what they use, in their own order
# (<windows.h> after WIN32_LEAN_AND_MEAN, for WinSock 2).
#   zor_test_pch(VAR [CP1252] [WINDOW]): VAR names the tree's host target of
#   the precompiled header for test programs of those options (code page
#   1252 strings, zor_cp1252_strings, give gcc another execution character
#   set) and of that kind.
set(ZOR_WINDOW_TEST_PCH_HEADERS <gtest/gtest.h> <afxwin.h> <afxcmn.h>
    <string> <vector> <algorithm> <memory> <functional>)
function(zor_test_pch VAR)
  cmake_parse_arguments(P "CP1252;WINDOW" "" "" ${ARGN})
  set(host zor_test_pch)
  if(P_WINDOW)
    string(APPEND host _window)
  endif()
  if(P_CP1252)
    string(APPEND host _cp1252)
  endif()
  if(NOT TARGET ${host})
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${host}.cpp CONTENT "// The host of the test programs' precompiled header.\n")
    add_library(${host} STATIC EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/${host}.cpp)
    target_link_libraries(${host} PRIVATE GTest::gtest)
    target_compile_options(${host} PRIVATE ${ZOR_TEST_COMPILE_OPTIONS})
    if(P_CP1252)
      target_compile_options(${host} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-finput-charset=UTF-8 -fexec-charset=CP1252>)
    endif()
    if(P_WINDOW)
      target_link_libraries(${host} PRIVATE afx)
      target_precompile_headers(${host} PRIVATE ${ZOR_WINDOW_TEST_PCH_HEADERS})
    else()
      target_precompile_headers(${host} PRIVATE <gtest/gtest.h>)
    endif()
  endif()
  set(${VAR} ${host} PARENT_SCOPE)
endfunction()

# zor_links_afx(VAR TARGET): whether TARGET links afx, directly or through
# other libraries of the tree.
function(zor_links_afx VAR TARGET)
  set(${VAR} FALSE PARENT_SCOPE)
  set(seen)
  get_target_property(todo ${TARGET} LINK_LIBRARIES)
  while(todo)
    list(POP_FRONT todo lib)
    # A static library's private libraries reach its users as $<LINK_ONLY:...>.
    if(lib MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
      set(lib ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    if(lib STREQUAL "afx")
      set(${VAR} TRUE PARENT_SCOPE)
      return()
    endif()
    list(APPEND seen ${lib})
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND todo ${more})
    endif()
  endwhile()
endfunction()

# zor_test_program_pch(TARGET): TARGET, a program compiled with the test
# options, takes the precompiled header of its kind, picked once every
# library of the tree is known (zor_pick_test_pch). Setting the target's
# PRECOMPILE_HEADERS_REUSE_FROM makes it wait for that host for good, so the
# property is set once, to the host it keeps.
function(zor_test_program_pch TARGET)
  set_property(GLOBAL APPEND PROPERTY ZOR_TEST_PCH_PROGRAMS ${TARGET})
endfunction()
function(zor_pick_test_pch)
  get_property(programs GLOBAL PROPERTY ZOR_TEST_PCH_PROGRAMS)
  foreach(t ${programs})
    set(kind)
    if(WIN32 AND TARGET afx)
      zor_links_afx(window ${t})
      if(window)
        list(APPEND kind WINDOW)
      endif()
    endif()
    get_target_property(cp1252 ${t} ZOR_CP1252_STRINGS)
    if(cp1252)
      list(APPEND kind CP1252)
    endif()
    zor_test_pch(pch ${kind})
    set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${pch})
  endforeach()
endfunction()
cmake_language(DEFER CALL zor_pick_test_pch)

# Sets VAR_LABELS to the labels of a test (see the top of this file) and
# makes zor_physics build the TARGETS of a physics test; VAR is set to false
# when this build leaves the test out.
function(zor_place_test VAR PORTABLE WINE PHYSICS LABELS TARGETS)
  if(PHYSICS AND ZOR_SANITIZE)
    set(${VAR} FALSE PARENT_SCOPE)
    return()
  endif()
  set(labels ${LABELS})
  if(PHYSICS)
    list(APPEND labels physics)
    foreach(t ${TARGETS})
      add_dependencies(zor_physics ${t})
    endforeach()
  endif()
  if(WIN32 AND (PORTABLE OR PHYSICS) AND NOT WINE)
    list(APPEND labels portable)
  endif()
  set(${VAR} TRUE PARENT_SCOPE)
  set(${VAR}_LABELS "${labels}" PARENT_SCOPE)
endfunction()

# zor_desktop_tests(name...): tests that need a desktop to themselves. The
# system colours (SetSysColors), the active window, the keyboard focus and the
# one pointer of a display are desktop-wide: a window test that sets colours
# for its pixel probes, a dialog test that waits for its window to become
# active, or a script that drags with the real mouse can be upset by another
# such test running beside it. Tests that do not exist in this build are
# skipped, so a directory can name its tests whatever the configuration.
#
# How they are kept apart is settled once the directory is read (the
# fixtures are set after the tests are made):
#   - with ZOR_DESKTOP_POOL desktops (tools/test.sh: 6) each test is given one
#     of them, a display and a wine prefix of its own that wine-run.sh
#     switches to (ZOR_DESKTOP), and takes turns there only with the other
#     tests given the same one; the tests go to the desktop with the least
#     work so far, longest first, by the times of tools/test-times/win64.txt.
#     The tests of a fixture read what another test left in the registry or
#     on the screen, so they stay on the run's shared desktop and take turns
#     on it (not those of a fixture that only makes files, named in the
#     global property ZOR_FILE_FIXTURES);
#   - otherwise all of them take turns on the one desktop (lock zor_desktop).
# The other tests still run in parallel with them.
set(ZOR_DESKTOP_POOL 0 CACHE STRING "Desktops of their own for the window tests (0: they take turns on one)")
set(ZOR_DESKTOPS_DIR "${CMAKE_BINARY_DIR}/desktops" CACHE PATH "Where wine-run.sh makes the window tests' desktops")
# Locks that stand for something a desktop has once: zorgui runs once per
# session.
set(ZOR_DESKTOP_LOCKS zorgui)
function(zor_desktop_tests)
  foreach(t ${ARGN})
    if(TEST ${t})
      get_property(labels TEST ${t} PROPERTY LABELS)
      if(NOT "gui" IN_LIST labels)
        set_property(TEST ${t} APPEND PROPERTY LABELS gui)
      endif()
      set_property(DIRECTORY APPEND PROPERTY ZOR_DESKTOP_TESTS ${t})
    endif()
  endforeach()
  get_property(deferred DIRECTORY PROPERTY ZOR_DESKTOP_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY ZOR_DESKTOP_DEFERRED ON)
    cmake_language(DEFER CALL zor_place_desktop_tests)
  endif()
endfunction()

# The seconds a test took in the recorded run (1 when it is not there).
function(zor_test_seconds VAR NAME)
  get_property(times GLOBAL PROPERTY ZOR_TEST_TIMES)
  if(NOT times AND EXISTS ${PROJECT_SOURCE_DIR}/tools/test-times/win64.txt)
    file(STRINGS ${PROJECT_SOURCE_DIR}/tools/test-times/win64.txt times)
    set_property(GLOBAL PROPERTY ZOR_TEST_TIMES "${times}")
  endif()
  set(seconds 1)
  foreach(line ${times})
    if(line MATCHES "^([^ ]+) [0-9]+ ([0-9]+)" AND CMAKE_MATCH_1 STREQUAL NAME)
      set(seconds ${CMAKE_MATCH_2})
      break()
    endif()
  endforeach()
  if(seconds LESS 1)
    set(seconds 1)
  endif()
  set(${VAR} ${seconds} PARENT_SCOPE)
endfunction()

function(zor_place_desktop_tests)
  get_property(tests DIRECTORY PROPERTY ZOR_DESKTOP_TESTS)
  list(REMOVE_DUPLICATES tests)
  set(pooled)
  foreach(t ${tests})
    get_property(setup TEST ${t} PROPERTY FIXTURES_SETUP)
    get_property(required TEST ${t} PROPERTY FIXTURES_REQUIRED)
    # A fixture that only makes files (listed in the global property
    # ZOR_FILE_FIXTURES) leaves nothing on a desktop for its tests to read.
    get_property(fileFixtures GLOBAL PROPERTY ZOR_FILE_FIXTURES)
    if(required AND fileFixtures)
      list(REMOVE_ITEM required ${fileFixtures})
    endif()
    if(ZOR_DESKTOP_POOL GREATER 0 AND NOT setup AND NOT required)
      zor_test_seconds(seconds ${t})
      list(APPEND pooled "${seconds}:${t}")
    else()
      set_property(TEST ${t} APPEND PROPERTY RESOURCE_LOCK zor_desktop)
    endif()
  endforeach()
  if(NOT pooled)
    return()
  endif()
  # Longest first, each to the desktop with the least work given so far.
  list(SORT pooled COMPARE NATURAL ORDER DESCENDING)
  get_property(loads GLOBAL PROPERTY ZOR_DESKTOP_LOADS)
  if(NOT loads)
    math(EXPR last "${ZOR_DESKTOP_POOL} - 1")
    foreach(k RANGE ${last})
      list(APPEND loads 0)
    endforeach()
  endif()
  foreach(entry ${pooled})
    string(REGEX MATCH "^([0-9]+):(.*)$" _ "${entry}")
    set(seconds ${CMAKE_MATCH_1})
    set(t ${CMAKE_MATCH_2})
    set(desk 0)
    list(GET loads 0 least)
    set(k 0)
    foreach(load ${loads})
      if(load LESS least)
        set(least ${load})
        set(desk ${k})
      endif()
      math(EXPR k "${k} + 1")
    endforeach()
    math(EXPR least "${least} + ${seconds}")
    list(REMOVE_AT loads ${desk})
    list(INSERT loads ${desk} ${least})
    # Locks of what a desktop holds once (a program that runs once per
    # session) mean nothing between desktops of their own.
    get_property(locks TEST ${t} PROPERTY RESOURCE_LOCK)
    list(REMOVE_ITEM locks ${ZOR_DESKTOP_LOCKS})
    set_property(TEST ${t} PROPERTY RESOURCE_LOCK ${locks} zor_desktop${desk})
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT ZOR_DESKTOP=${desk} ZOR_DESKTOPS=${ZOR_DESKTOPS_DIR})
  endforeach()
  set_property(GLOBAL PROPERTY ZOR_DESKTOP_LOADS "${loads}")
endfunction()

# A time-out is there to end a test that hangs, not to fail one that a busy
# or small machine runs slowly: every test's time-out in a directory (its
# own, or the default) is multiplied by ZOR_TIME_SCALE once the directory is
# read. tools/test.sh sets it from the cores the run may use; the tests find
# it in their environment, for bounds that cannot follow their work.
cmake_host_system_information(RESULT zor_cores QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR zor_scale "(16 + ${zor_cores} - 1) / ${zor_cores}")
if(zor_scale LESS 2)
  set(zor_scale 2)
endif()
set(ZOR_TIME_SCALE ${zor_scale} CACHE STRING "Factor of every test's time-out (2 on 8 cores or more, 8 on 2)")
function(zor_scale_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t ${tests})
    get_property(timeout TEST ${t} PROPERTY TIMEOUT)
    if(NOT timeout)
      set(timeout 300)
    endif()
    math(EXPR timeout "${timeout} * ${ZOR_TIME_SCALE}")
    set_property(TEST ${t} PROPERTY TIMEOUT ${timeout})
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT ZOR_TIME_SCALE=${ZOR_TIME_SCALE})
    # The Windows programs the tests run (the test programs, kivdemo, zorgui
    # started by its tests) keep deleted window objects poisoned and out of
    # reuse: a use after free faults at once (afxobj.h). The shipped program
    # runs without it.
    if(WIN32)
      set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT ZOR_OBJECT_QUARANTINE=1)
    endif()
  endforeach()
endfunction()
function(zor_defer_timeout_scaling)
  get_property(deferred DIRECTORY PROPERTY ZOR_TIMEOUTS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY ZOR_TIMEOUTS_DEFERRED ON)
    cmake_language(DEFER CALL zor_scale_timeouts)
  endif()
endfunction()

# SHARDS k (gtest programs, and uitest, which reads the same variables):
# the program's cases are dealt round into k tests NAME-1ofk ... NAME-kofk,
# one part each (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), so that a long
# program's cases can run side by side. ${NAME}_TESTS names the tests made.
function(zor_add_gtest)
  cmake_parse_arguments(T "PORTABLE;WINE;PHYSICS" "NAME;TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT ZOR_TESTS OR (T_PHYSICS AND ZOR_SANITIZE))
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} zor_source_dir GTest::gtest_main GTest::gtest)
  # Test support shared by the subsystems ("fuzz/mutation_fuzz.h").
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(NOT T_PHYSICS)
    target_compile_options(${T_NAME} PRIVATE ${ZOR_TEST_COMPILE_OPTIONS})
    zor_test_program_pch(${T_NAME})
  endif()
  zor_place_test(placed "${T_PORTABLE}" "${T_WINE}" "${T_PHYSICS}" "${T_LABELS}" ${T_NAME})
  if(WIN32 AND "portable" IN_LIST placed_LABELS)
    set_target_properties(${T_NAME} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(ZOR_RUN_TESTS)
    if(NOT T_TIMEOUT)
      set(T_TIMEOUT 300)
    endif()
    # Tests that start scripts kept beside their sources find them through
    # this variable: __FILE__ is relative when ccache rewrites paths.
    zor_register_test(${T_NAME} "${T_SHARDS}" "${T_TIMEOUT}" "${placed_LABELS}"
                      "ZOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}" ${T_NAME})
    set(${T_NAME}_TESTS ${${T_NAME}_TESTS} PARENT_SCOPE)
  endif()
endfunction()

# zor_register_test(NAME SHARDS TIMEOUT LABELS ENV COMMAND...): the ctest
# tests of one program or command (one, or one per shard).
function(zor_register_test NAME SHARDS TIMEOUT LABELS ENV)
  set(tests)
  if(NOT SHARDS OR SHARDS LESS 2)
    set(SHARDS 1)
  endif()
  math(EXPR last "${SHARDS} - 1")
  foreach(i RANGE ${last})
    if(SHARDS EQUAL 1)
      set(name ${NAME})
      set(env "${ENV}")
    else()
      math(EXPR n "${i} + 1")
      set(name ${NAME}-${n}of${SHARDS})
      set(env "${ENV};GTEST_TOTAL_SHARDS=${SHARDS};GTEST_SHARD_INDEX=${i}")
    endif()
    add_test(NAME ${name} COMMAND ${ARGN})
    zor_defer_timeout_scaling()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${TIMEOUT})
    if(LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${LABELS}")
    endif()
    if("gui" IN_LIST LABELS)
      zor_desktop_tests(${name})
    endif()
    string(REGEX REPLACE "^;+|;+$" "" env "${env}")
    if(env)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    endif()
    list(APPEND tests ${name})
  endforeach()
  set(${NAME}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# A test that is a command (a script, or a built program with arguments).
# In the win64 build, a built target named as the first word runs under wine.
# The targets that the command names through $<TARGET_FILE:...> are the ones
# zor_physics builds for a PHYSICS test.
function(zor_add_command_test)
  cmake_parse_arguments(T "PORTABLE;WINE;PHYSICS" "NAME;TIMEOUT;WORKING_DIRECTORY;SHARDS" "COMMAND;LABELS;ENV" ${ARGN})
  if(NOT ZOR_TESTS OR NOT ZOR_RUN_TESTS)
    return()
  endif()
  string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" used "${T_COMMAND}")
  list(TRANSFORM used REPLACE "^\\$<TARGET_FILE:(.+)>$" "\\1")
  zor_place_test(placed "${T_PORTABLE}" "${T_WINE}" "${T_PHYSICS}" "${T_LABELS}" "${used}")
  if(NOT placed)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  zor_register_test(${T_NAME} "${T_SHARDS}" "${T_TIMEOUT}" "${placed_LABELS}" "${T_ENV}" ${T_COMMAND})
  if(T_WORKING_DIRECTORY)
    set_tests_properties(${${T_NAME}_TESTS} PROPERTIES WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  endif()
  set(${T_NAME}_TESTS ${${T_NAME}_TESTS} PARENT_SCOPE)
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

# zor_library_parts(TARGET DIR part...): a library's files grouped by concept
# in subfolders of DIR; their headers are included by name, as the root's.
function(zor_library_parts target dir)
  set(parts ${ARGN})
  list(TRANSFORM parts PREPEND ${dir}/)
  target_include_directories(${target} PUBLIC ${parts})
endfunction()

# zor_glob_tests(PREFIX p DIR dir LIBS ... [LABELS ...] [TIMEOUT s]
#                [WINE file...] [PHYSICS file...])
# Every test is PORTABLE but the *_win_test.cpp ones; the files (base names,
# e.g. "input_test") listed after WINE and PHYSICS get those options.
function(zor_glob_tests)
  cmake_parse_arguments(G "" "PREFIX;DIR;TIMEOUT" "LIBS;LABELS;ENV;WINE;PHYSICS" ${ARGN})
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
    if(NOT t MATCHES "_win_test\\.cpp$")
      list(APPEND args PORTABLE)
    endif()
    if(base IN_LIST G_WINE)
      list(APPEND args WINE)
    endif()
    if(base IN_LIST G_PHYSICS)
      list(APPEND args PHYSICS)
    endif()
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
# registers a test (label "fuzz") that runs the script on TREE (a folder of
# the build tree): it replays the target's corpus and fuzzes for SECONDS, or
# for $ZOR_LIBFUZZER_SECONDS when that is set (tools/test.sh keeps it short).
# Targets of one tree take turns in it.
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
