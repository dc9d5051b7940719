# Transport tests against the fixture's OpenSSH server and the paramiko peer,
# and the transport's libFuzzer target.
set(_kex_sources ${CMAKE_CURRENT_LIST_DIR}/kex_sshd.cpp)

# Sessions over the connection layer.
include(${CMAKE_CURRENT_LIST_DIR}/connection_tests.cmake)

# Every cipher with every MAC and both kinds of host key.
foreach(cipher aes256-cbc aes192-cbc aes128-cbc 3des-cbc)
  foreach(mac hmac-sha1 hmac-md5)
    foreach(hostkey ssh-rsa ssh-dss)
      brisca_add_sshd_test(NAME brisca_kex_sshd_${cipher}_${mac}_${hostkey} PROGRAM brisca_kex_sshd
        SOURCES ${_kex_sources}
        CONFIG "Ciphers ${cipher}" "MACs ${mac}" "HostKeyAlgorithms ${hostkey}"
        ARGS --gtest_filter=SshdKex.AgreesWithTheServer TIMEOUT 120)
    endforeach()
  endforeach()
endforeach()

# Group exchange, which a stock server no longer offers unless told to.
brisca_add_sshd_test(NAME brisca_kex_sshd_group_exchange PROGRAM brisca_kex_sshd
  SOURCES ${_kex_sources} CONFIG "KexAlgorithms diffie-hellman-group-exchange-sha1"
  ARGS --gtest_filter=SshdKex.AgreesWithTheServer TIMEOUT 120)

brisca_add_sshd_test(NAME brisca_kex_sshd_no_common_cipher PROGRAM brisca_kex_sshd
  SOURCES ${_kex_sources} CONFIG "Ciphers aes128-ctr"
  ARGS --gtest_filter=SshdKex.NoCommonCipher TIMEOUT 120)

brisca_add_sshd_test(NAME brisca_kex_sshd_defaults PROGRAM brisca_kex_sshd
  SOURCES ${_kex_sources} PARAMIKO
  ARGS --gtest_filter=SshdKex.AgreesWithTheServer:SshdKex.OneBytePerSegment:HostKeyStore.*:PeerKex.*
  TIMEOUT 300 WINE)

# The transport's libFuzzer targets (cmake/ZorTesting.cmake): the
# transport, the SOCKS request parser of dynamic forwarding and the SSH-1
# side, in one clang tree (the library is built once there).
zor_add_libfuzzer(NAME brisca_transport_libfuzzer TREE libfuzzer-transport SECONDS 30
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transport_libfuzzer.cpp LIBS brisca)
zor_add_libfuzzer(NAME brisca_socks_libfuzzer TREE libfuzzer-transport SECONDS 20
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/socks_libfuzzer.cpp LIBS brisca)
zor_add_libfuzzer(NAME brisca_ssh1_libfuzzer TREE libfuzzer-transport SECONDS 30
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ssh1_libfuzzer.cpp LIBS brisca)

# Port and X11 forwarding through the remote shell's connection to the
# fixture's server, as a Windows program; forward_peers.sh starts the echo
# server and the Xvfb display that the forwardings reach.
if(WIN32 AND ZOR_TESTS)
  add_executable(brisca_forwarding_sshd ${CMAKE_CURRENT_LIST_DIR}/forwarding_sshd.cpp)
  target_link_libraries(brisca_forwarding_sshd PRIVATE brisca ws2_32 GTest::gtest_main GTest::gtest)
  brisca_test_run(_run_fwd brisca_forwarding_sshd)
  # It logs in: it runs with the session tests that log in.
  if(BRISCA_SESSION_LOGIN)
  zor_add_command_test(NAME brisca_forwarding_sshd
    COMMAND bash ${BRISCA_SSHD_FIXTURE} --config "AllowTcpForwarding yes" --config "GatewayPorts no"
            --config "X11Forwarding yes" --config "XAuthLocation /usr/bin/xauth"
            --config "AllowUsers briscabash briscatest"
            -- bash ${CMAKE_SOURCE_DIR}/ssh/session/tests/shell_users.sh
               bash ${CMAKE_CURRENT_LIST_DIR}/forward_peers.sh ${_run_fwd}
    LABELS sshd TIMEOUT 600)
  # Not while the login tests' stand-in agent is up (its login would turn
  # to it).
  if(ZOR_RUN_TESTS)
    set_tests_properties(brisca_forwarding_sshd PROPERTIES RESOURCE_LOCK varudiz)
  endif()
  endif()
endif()

# User authentication.
include(${CMAKE_CURRENT_LIST_DIR}/userauth_tests.cmake)

# SSH-1 sessions as a Windows program against the scripted SSH-1 server
# (ssh1_spool.sh serves it to the program), with the stand-in agent and the
# echo server and Xvfb display of forward_peers.sh.
include(${CMAKE_CURRENT_LIST_DIR}/ssh1_tests.cmake)
