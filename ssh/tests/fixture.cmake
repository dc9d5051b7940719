# Tests run beside a private OpenSSH server (and optionally the paramiko
# peer), started and stopped by sshd_fixture.sh around the test program.
#
#   brisca_add_sshd_test(NAME name [PROGRAM target] SOURCES a.cpp ...
#                        [CONFIG "Option value"...] [PARAMIKO] [ARGS arg...] [TIMEOUT s]
#                        [WINE])
#
# builds the program PROGRAM (default: NAME; sources not named *_test.cpp, so
# the directory glob leaves them alone) once and registers the test NAME; in
# the win64 build the program runs under wine. One program may be registered
# several times, e.g. with other server options and a --gtest_filter.
# The tests are portable (cmake/ZorTesting.cmake); those marked WINE run
# under wine too, for the WinSock side of the sessions.
# Each layer lists its own in <dir>/tests/sshd_tests.cmake.
set(BRISCA_SSHD_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/sshd_fixture.sh)

# Sets VAR to the command line that runs the test program TARGET (under
# wine in the win64 build), for tests that a script starts.
function(brisca_test_run VAR TARGET)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(${VAR} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${TARGET}> PARENT_SCOPE)
  else()
    set(${VAR} $<TARGET_FILE:${TARGET}> PARENT_SCOPE)
  endif()
endfunction()

function(brisca_add_sshd_test)
  cmake_parse_arguments(T "PARAMIKO;WINE" "NAME;PROGRAM;TIMEOUT" "SOURCES;CONFIG;ARGS" ${ARGN})
  if(NOT ZOR_TESTS)
    return()
  endif()
  if(NOT T_PROGRAM)
    set(T_PROGRAM ${T_NAME})
  endif()
  if(NOT TARGET ${T_PROGRAM})
    add_executable(${T_PROGRAM} ${T_SOURCES})
    target_link_libraries(${T_PROGRAM} PRIVATE brisca GTest::gtest_main GTest::gtest)
    # Compiled as the other test programs are (cmake/ZorTesting.cmake).
    target_compile_options(${T_PROGRAM} PRIVATE ${ZOR_TEST_COMPILE_OPTIONS})
    zor_test_program_pch(${T_PROGRAM})
  endif()
  set(fixture_args)
  foreach(line ${T_CONFIG})
    list(APPEND fixture_args --config "${line}")
  endforeach()
  if(T_PARAMIKO)
    list(APPEND fixture_args --paramiko)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(placement PORTABLE)
  if(T_WINE)
    set(placement WINE)
  endif()
  brisca_test_run(run ${T_PROGRAM})
  zor_add_command_test(NAME ${T_NAME}
    COMMAND bash ${BRISCA_SSHD_FIXTURE} ${fixture_args} -- ${run} ${T_ARGS}
    LABELS sshd TIMEOUT ${T_TIMEOUT} ${placement})
endfunction()

file(GLOB _brisca_sshd_lists ${CMAKE_CURRENT_LIST_DIR}/../*/tests/sshd_tests.cmake)
foreach(f ${_brisca_sshd_lists})
  include(${f})
endforeach()
