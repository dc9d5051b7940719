# The SFTP client's libFuzzer target, in the transport's clang tree after its
# targets (ssh/transport/tests/libfuzzer.cmake).
brisca_add_libfuzzer(NAME brisca_sftp_libfuzzer SOURCE ${CMAKE_CURRENT_LIST_DIR}/sftp_libfuzzer.cpp
  SECONDS 30 AFTER brisca_transport_libfuzzer brisca_socks_libfuzzer brisca_ssh1_libfuzzer)
