# The agent client on Windows against the stand-in agent program. Tests that
# start the agent, or that must not meet one, hold the "varudiz" lock: the
# agent's window is visible to every program of the wine prefix.
include(${CMAKE_CURRENT_LIST_DIR}/varudiz.cmake)
if(WIN32 AND ZOR_TESTS)
  zor_add_gtest(NAME brisca_agent_varudiz SOURCES ${CMAKE_CURRENT_LIST_DIR}/agent_varudiz.cpp
    LIBS brisca LABELS gui TIMEOUT 180)
  add_dependencies(brisca_agent_varudiz varudiz_agent)
  if(ZOR_RUN_TESTS)
    set_tests_properties(brisca_agent_varudiz PROPERTIES RESOURCE_LOCK varudiz)
  endif()
endif()

# The raw, telnet and rlogin backends against real peers (socat, Debian's
# telnetd, a scripted rlogin server), as a Windows program under wine: the
# backends run over WinSock. backend_peers.sh starts and stops the peers.
if(WIN32 AND ZOR_TESTS)
  add_executable(brisca_backend_peers ${CMAKE_CURRENT_LIST_DIR}/backend_peers.cpp)
  target_link_libraries(brisca_backend_peers PRIVATE brisca GTest::gtest_main GTest::gtest)
  brisca_test_run(_run_backends brisca_backend_peers)
  zor_add_command_test(NAME brisca_backend_peers
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/backend_peers.sh ${_run_backends}
    LABELS network TIMEOUT 300)
endif()
