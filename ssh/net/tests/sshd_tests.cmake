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
