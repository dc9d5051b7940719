# The SFTP client's libFuzzer target: built only in the clang tree that
# ssh/transport/tests/run_libfuzzer.sh configures, after the transport's
# targets there (one build at a time in that tree).
if(BRISCA_LIBFUZZER)
  add_executable(brisca_sftp_libfuzzer ${CMAKE_CURRENT_LIST_DIR}/sftp_libfuzzer.cpp)
  target_link_libraries(brisca_sftp_libfuzzer PRIVATE brisca)
  target_link_options(brisca_sftp_libfuzzer PRIVATE -fsanitize=fuzzer)
elseif(ZOR_TESTS AND NOT CMAKE_CROSSCOMPILING AND BRISCA_CLANGXX)
  zor_add_command_test(NAME brisca_sftp_libfuzzer
    COMMAND bash ${CMAKE_SOURCE_DIR}/ssh/transport/tests/run_libfuzzer.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/libfuzzer-transport 30 brisca_sftp_libfuzzer
    LABELS fuzz TIMEOUT 1200)
  set_tests_properties(brisca_sftp_libfuzzer PROPERTIES
    DEPENDS "brisca_transport_libfuzzer;brisca_socks_libfuzzer;brisca_ssh1_libfuzzer")
endif()
