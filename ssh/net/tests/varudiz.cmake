# The stand-in key agent (Windows program), built beside the test programs
# that start it (they look for it next to themselves).
if(WIN32 AND ZOR_TESTS AND NOT TARGET varudiz_agent)
  add_executable(varudiz_agent ${CMAKE_CURRENT_LIST_DIR}/varudiz_agent.cpp)
  target_link_libraries(varudiz_agent PRIVATE brisca)
  target_include_directories(varudiz_agent PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
