# Sessions against the fixture's OpenSSH server; once more with a server
# that re-exchanges keys every 32 KiB, through which a megabyte must pass
# intact.
set(_conn_sources ${CMAKE_CURRENT_LIST_DIR}/connection_sshd.cpp)
brisca_add_sshd_test(NAME brisca_connection_sshd SOURCES ${_conn_sources} TIMEOUT 300 WINE)
brisca_add_sshd_test(NAME brisca_connection_sshd_rekey PROGRAM brisca_connection_sshd
  SOURCES ${_conn_sources} CONFIG "RekeyLimit 32K"
  ARGS --gtest_filter=SshdSession.MegabyteThroughCat TIMEOUT 300)
# Logging in turns to a key agent when one runs: under wine, not while the
# login tests have their stand-in agent up.
if(WIN32 AND ZOR_TESTS AND ZOR_RUN_TESTS)
  set_tests_properties(brisca_connection_sshd brisca_connection_sshd_rekey PROPERTIES RESOURCE_LOCK varudiz)
endif()
