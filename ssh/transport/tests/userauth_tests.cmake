# Login tests against the fixture's OpenSSH server, with the key files that
# userauth_keys.sh adds to the fixture. The keyboard-interactive cases run
# against a server that authenticates through PAM and offers nothing else.
if(ZOR_TESTS)
  add_executable(brisca_userauth_sshd ${CMAKE_CURRENT_LIST_DIR}/userauth_sshd.cpp)
  target_link_libraries(brisca_userauth_sshd PRIVATE brisca GTest::gtest_main GTest::gtest)
  target_compile_options(brisca_userauth_sshd PRIVATE ${ZOR_TEST_COMPILE_OPTIONS})
  zor_test_program_pch(brisca_userauth_sshd)
  brisca_test_run(_ua_run brisca_userauth_sshd)
  set(_ua_keys bash ${CMAKE_CURRENT_LIST_DIR}/userauth_keys.sh)
  zor_add_command_test(NAME brisca_userauth_sshd
    COMMAND bash ${BRISCA_SSHD_FIXTURE} -- ${_ua_keys} ${_ua_run} --gtest_filter=-SshdKeyboardInteractive.*:SshdSessionKeyboardInteractive.*
    LABELS sshd TIMEOUT 300)
  if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/../../net/tests/varudiz.cmake)
    add_dependencies(brisca_userauth_sshd varudiz_agent)
  endif()
  zor_add_command_test(NAME brisca_userauth_sshd_pam
    COMMAND bash ${BRISCA_SSHD_FIXTURE} --config "UsePAM yes" --config "KbdInteractiveAuthentication yes"
            --config "PasswordAuthentication no"
            -- ${_ua_keys} ${_ua_run} --gtest_filter=SshdKeyboardInteractive.*:SshdSessionKeyboardInteractive.*
    LABELS sshd TIMEOUT 300)
  # The stand-in agent's window is seen by every program of the wine prefix:
  # the tests that start it, and those whose login would turn to it, take
  # turns.
  if(WIN32 AND ZOR_RUN_TESTS)
    set_tests_properties(brisca_userauth_sshd brisca_userauth_sshd_pam PROPERTIES RESOURCE_LOCK varudiz)
    if(TEST brisca_userauth_test)
      set_tests_properties(brisca_userauth_test PROPERTIES RESOURCE_LOCK varudiz)
    endif()
    # So do the fuzzed logins of the transport's fuzz test.
    if(TEST brisca_fuzz_test)
      set_tests_properties(brisca_fuzz_test PROPERTIES RESOURCE_LOCK varudiz)
    endif()
  endif()
endif()
