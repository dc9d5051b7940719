# The remote shell and the SFTP client against the fixture's OpenSSH server,
# as Windows programs under wine (the classes drive WinSock). The server
# also lets in the shell tests' bash and tcsh users (shell_users.sh).
#
# The tests that log in always run; the variable stays for the lists of
# other directories that ask for it (forced, so that a build directory made
# while it was off follows too).
set(BRISCA_SESSION_LOGIN ON CACHE BOOL "Run the session tests that log in" FORCE)
if(WIN32 AND ZOR_TESTS)
  set(_session_sshd_sources ${CMAKE_CURRENT_LIST_DIR}/session_sshd.cpp)
  add_executable(brisca_session_sshd ${_session_sshd_sources})
  target_link_libraries(brisca_session_sshd PRIVATE brisca GTest::gtest_main GTest::gtest ws2_32)
  brisca_test_run(_run brisca_session_sshd)
  if(BRISCA_SESSION_LOGIN)
    set(_filter -SftpFallback.*)
  else()
    set(_filter *.ClosedPort)
  endif()
  zor_add_command_test(NAME brisca_session_sshd
    COMMAND bash ${BRISCA_SSHD_FIXTURE} --config "AllowUsers briscabash briscatcsh briscazsh"
            -- bash ${CMAKE_CURRENT_LIST_DIR}/shell_users.sh ${_run} --gtest_filter=${_filter}
    LABELS sshd TIMEOUT 600)
  # A server without the "sftp" subsystem: the client starts the server
  # program by its fallback command, found on the PATH the server sets.
  if(BRISCA_SESSION_LOGIN)
    zor_add_command_test(NAME brisca_session_sshd_no_subsystem
      COMMAND bash ${BRISCA_SSHD_FIXTURE} --config "Subsystem nosftp /bin/false"
              --config "SetEnv PATH=/usr/lib/openssh:/usr/bin:/bin"
              -- bash ${CMAKE_CURRENT_LIST_DIR}/shell_users.sh ${_run} --gtest_filter=SftpFallback.*
      LABELS sshd TIMEOUT 300)
  endif()
  # Their logins would turn to the login tests' stand-in agent, whose window
  # every program of the wine prefix sees (a hung one delays each login by
  # the agent time-out): they take turns with the tests that start it.
  if(ZOR_RUN_TESTS)
    set_tests_properties(brisca_session_sshd PROPERTIES RESOURCE_LOCK varudiz)
    if(TEST brisca_session_sshd_no_subsystem)
      set_tests_properties(brisca_session_sshd_no_subsystem PROPERTIES RESOURCE_LOCK varudiz)
    endif()
  endif()
endif()

# The remote shell's machinery against bash and tcsh over plain TCP (socat
# gives each connection a shell on a pseudo-terminal), through the
# library's raw backend.
if(WIN32 AND ZOR_TESTS)
  add_executable(brisca_shell_raw ${CMAKE_CURRENT_LIST_DIR}/shell_raw.cpp)
  target_link_libraries(brisca_shell_raw PRIVATE brisca GTest::gtest_main GTest::gtest ws2_32)
  brisca_test_run(_run_raw brisca_shell_raw)
  zor_add_command_test(NAME brisca_shell_raw
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/shell_socat.sh ${_run_raw}
    LABELS shell TIMEOUT 300)
endif()
