# The SFTP client's libFuzzer target, in the transport's clang tree (it takes
# its turn there with the transport's targets).
zor_add_libfuzzer(NAME brisca_sftp_libfuzzer TREE libfuzzer-transport SECONDS 30
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sftp_libfuzzer.cpp LIBS brisca)
