# libFuzzer targets of the library. They are built only in the clang tree
# that run_libfuzzer.sh configures (BRISCA_LIBFUZZER); the native build
# registers a test that runs the script for each of them, all in one tree so
# that the library is built there once.
#
#   brisca_add_libfuzzer(NAME target SOURCE file.cpp SECONDS s [AFTER test...])
#
# AFTER names the targets whose tests must run first: one build at a time in
# that tree.
set(BRISCA_RUN_LIBFUZZER ${CMAKE_CURRENT_LIST_DIR}/run_libfuzzer.sh)
if(NOT BRISCA_LIBFUZZER AND ZOR_TESTS AND NOT CMAKE_CROSSCOMPILING)
  find_program(BRISCA_CLANGXX clang++)
endif()

function(brisca_add_libfuzzer)
  cmake_parse_arguments(F "" "NAME;SOURCE;SECONDS" "AFTER" ${ARGN})
  if(BRISCA_LIBFUZZER)
    add_executable(${F_NAME} ${F_SOURCE})
    target_link_libraries(${F_NAME} PRIVATE brisca)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  elseif(ZOR_TESTS AND NOT CMAKE_CROSSCOMPILING AND BRISCA_CLANGXX)
    zor_add_command_test(NAME ${F_NAME}
      COMMAND bash ${BRISCA_RUN_LIBFUZZER} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/libfuzzer-transport
              ${F_SECONDS} ${F_NAME}
      LABELS fuzz TIMEOUT 1200)
    if(F_AFTER)
      set_tests_properties(${F_NAME} PROPERTIES DEPENDS "${F_AFTER}")
    endif()
  endif()
endfunction()
