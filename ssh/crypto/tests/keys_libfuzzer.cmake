# The libFuzzer target of the key-file, agent and stored-settings readers, in
# the transport's clang tree (it takes its turn there with the other
# targets).
zor_add_libfuzzer(NAME brisca_keys_libfuzzer TREE libfuzzer-transport SECONDS 30
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keys_libfuzzer.cpp LIBS brisca)
