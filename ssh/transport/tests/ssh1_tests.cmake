# SSH-1 against the scripted SSH-1 server, as a Windows program: login with
# the stand-in agent's key, agent, port and X11 forwarding. It starts the
# agent, so it holds the agent's lock; so do the SSH-1 tests whose sessions
# forward agent requests, which must not meet an agent.
if(WIN32 AND ZOR_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/../../net/tests/varudiz.cmake)
  add_executable(brisca_ssh1_peer_win ${CMAKE_CURRENT_LIST_DIR}/ssh1_peer_win.cpp)
  target_link_libraries(brisca_ssh1_peer_win PRIVATE brisca ws2_32 GTest::gtest_main GTest::gtest)
  add_dependencies(brisca_ssh1_peer_win varudiz_agent)
  brisca_test_run(_run_ssh1 brisca_ssh1_peer_win)
  zor_add_command_test(NAME brisca_ssh1_peer_win
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/forward_peers.sh
            bash ${CMAKE_CURRENT_LIST_DIR}/ssh1_spool.sh ${_run_ssh1}
    LABELS network TIMEOUT 600)
  if(ZOR_RUN_TESTS)
    set_tests_properties(brisca_ssh1_peer_win PROPERTIES RESOURCE_LOCK varudiz)
    foreach(t brisca_ssh1_scripted_test brisca_ssh1_fuzz_test)
      if(TEST ${t})
        set_tests_properties(${t} PROPERTIES RESOURCE_LOCK varudiz)
      endif()
    endforeach()
  endif()
endif()
