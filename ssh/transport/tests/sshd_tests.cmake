# Transport tests against the fixture's OpenSSH server and the paramiko peer.
set(_kex_sources ${CMAKE_CURRENT_LIST_DIR}/kex_sshd.cpp)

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

brisca_add_sshd_test(NAME brisca_kex_sshd_no_common_cipher PROGRAM brisca_kex_sshd
  SOURCES ${_kex_sources} CONFIG "Ciphers aes128-ctr"
  ARGS --gtest_filter=SshdKex.NoCommonCipher TIMEOUT 120)

brisca_add_sshd_test(NAME brisca_kex_sshd_defaults PROGRAM brisca_kex_sshd
  SOURCES ${_kex_sources} PARAMIKO
  ARGS --gtest_filter=SshdKex.AgreesWithTheServer:SshdKex.OneBytePerSegment:HostKeyStore.*:PeerKex.*
  TIMEOUT 300)
