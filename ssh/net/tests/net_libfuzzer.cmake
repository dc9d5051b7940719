# The libFuzzer target of the proxy handshakes and the plain backends, in the
# transport's clang tree (it takes its turn there with the transport's
# targets).
zor_add_libfuzzer(NAME brisca_net_libfuzzer TREE libfuzzer-transport SECONDS 30
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_libfuzzer.cpp LIBS brisca)
