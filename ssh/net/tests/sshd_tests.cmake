# The raw, telnet and rlogin backends against real peers (socat, Debian's
# telnetd, a scripted rlogin server), as a Windows program under wine: the
# backends run over WinSock. backend_peers.sh starts and stops the peers.
if(WIN32 AND ZOR_TESTS)
  add_executable(brisca_backend_peers ${CMAKE_CURRENT_LIST_DIR}/backend_peers.cpp)
  target_link_libraries(brisca_backend_peers PRIVATE brisca GTest::gtest_main GTest::gtest)
  set(_run_backends $<TARGET_FILE:brisca_backend_peers>)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(_run_backends ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:brisca_backend_peers>)
  endif()
  zor_add_command_test(NAME brisca_backend_peers
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/backend_peers.sh ${_run_backends}
    LABELS network TIMEOUT 300)
endif()
