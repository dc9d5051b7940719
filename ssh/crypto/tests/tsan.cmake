# A ThreadSanitizer build of the process-wide state that connections on
# several threads share (random pool, seed file, settings store). It cannot
# share objects with the AddressSanitizer build, so it compiles its sources
# itself with its own options.
set(_ssh ${CMAKE_CURRENT_SOURCE_DIR})
add_executable(brisca_shared_state_tsan
  ${CMAKE_CURRENT_LIST_DIR}/shared_state_tsan.cpp
  ${_ssh}/util/misc.cpp ${_ssh}/util/frontend.cpp ${_ssh}/util/noise.cpp
  ${_ssh}/util/noise_posix.cpp ${_ssh}/crypto/random_pool.cpp ${_ssh}/crypto/sha1.cpp
  ${_ssh}/settings/settings.cpp ${_ssh}/settings/host_keys.cpp ${_ssh}/settings/seed_file.cpp
  ${_ssh}/settings/registry_posix.cpp ${_ssh}/settings/platform_defaults.cpp)
target_include_directories(brisca_shared_state_tsan PRIVATE ${_ssh})
set_property(TARGET brisca_shared_state_tsan PROPERTY COMPILE_OPTIONS
  -Wall -Wextra -Wno-unused-parameter -fsanitize=thread -g -O1)
set_property(TARGET brisca_shared_state_tsan PROPERTY LINK_OPTIONS -fsanitize=thread)
target_link_libraries(brisca_shared_state_tsan PRIVATE GTest::gtest_main GTest::gtest)
add_test(NAME brisca_shared_state_tsan COMMAND brisca_shared_state_tsan)
set_tests_properties(brisca_shared_state_tsan PROPERTIES TIMEOUT 300
  ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
