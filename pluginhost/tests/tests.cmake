# Stand-ins and tests of GreltShim (included by ../CMakeLists.txt).
add_library(nptest SHARED tests/nptest/nptest.cpp tests/nptest/nptest.rc tests/nptest/nptest.def)
set_target_properties(nptest PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_include_directories(nptest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_library(npnoentry SHARED tests/nptest/nptest.cpp tests/nptest/npnoentry.rc tests/nptest/npnoentry.def)
set_target_properties(npnoentry PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_include_directories(npnoentry PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(npnoentry PRIVATE NPTEST_WITHOUT_ENTRY_POINTS)
# Its entry points exist but nothing hands them out.
target_compile_options(npnoentry PRIVATE -Wno-unused-function)

add_executable(shimclient tests/shimclient/shimclient.cpp tests/shimclient/fake_page.cpp)
set_target_properties(shimclient PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(shimclient PRIVATE ole32 oleaut32 uuid user32 gdi32)
target_include_directories(shimclient PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/shimclient)

# The tests share the wine prefix's registry (class registration, the
# browser's plug-in keys): they take turns.
zor_add_gtest(NAME pluginhost_host_win_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/host_win_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/host_http_win_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/host_reports_win_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/loopback_http.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/message_box_reader.cpp
  LIBS advapi32 ws2_32 LABELS gui TIMEOUT 900)
if(TARGET pluginhost_host_win_test)
  set_target_properties(pluginhost_host_win_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_dependencies(pluginhost_host_win_test GreltShim nptest npnoentry shimclient)
  if(TEST pluginhost_host_win_test)
    set_property(TEST pluginhost_host_win_test APPEND PROPERTY RESOURCE_LOCK pluginhost_registry)
  endif()
endif()

# The mouse watch needs only its own source and a thread with windows.
zor_add_gtest(NAME pluginhost_mouse_hook_win_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/mouse_hook_win_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mouse_hook.cpp
  LIBS user32 LABELS gui)
if(TARGET pluginhost_mouse_hook_win_test)
  target_include_directories(pluginhost_mouse_hook_win_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()
