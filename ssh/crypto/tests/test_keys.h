// Fixed keys made once with openssl for the tests that run without it.
#pragma once

namespace test_keys {

// Digits are plain hexadecimal, most significant first, without a 0x prefix, and the adjacent
// literals join into one string. Four rows of 64 digits make 256 digits, a 1024-bit modulus. Its
// first byte, c8, has the top bit set, so as an SSH mpint it needs a zero byte in front.
inline const char *rsa_n =
    "c8d1bd04a0e3708f38e330e08f5c496c53dfef7c15393463be128ca1da7ce2a5"
    "cab13fd5ab3a4e72d0fa1309ffbc178daa8d5ffe231b4c7541a7552b3d4e6642"
    "d25c52d8f0c8a39ca93eccb264b7b669bb21cb10b377350c22382796e9fef2c4"
    "fea7a4a1abdf9b0b4f48552193c185aff4f75a64d1f3d303be18eba41b09db2d";
// Five digits, an odd count: a byte-wise reader has to pad it to 010001 first, as bytes_of_hex in
// wire_forms.h does, and then gets 01 00 01, which is 65537.
inline const char *rsa_e =
    "10001";
inline const char *rsa_d =
    "1a0d4b8e2c2915531f382a0117d80b16689326885c607d716b1910f1765cb932"
    "74e725b6dc6dc5fb932cbe07900ba0aa9a3398fe69238379bab8b08dd978303f"
    "c3d5f423fe57f30cead42d3b5feab664abffe3b5f109cf47f99f37d026ecc944"
    "3f7208ad012fc5be68ead9a9105cc90dec22cd86ca002d7c1223acc4ad9a7e69";
// 128 digits, 512 bits, half the length of the modulus. It is larger than rsa_q: the first bytes
// are fa against cd.
inline const char *rsa_p =
    "fabad1b5d6708e729a5e966aacea90c8120abd4c785340b199f2476181397caf"
    "a2864436b45bafc13a883c95a23ab2b605d38030803137afa8472d291cbaef5f";
inline const char *rsa_q =
    "cd0a59a237123e9200df20501d45759fa950649c4827dbf87712f21cff5b2a4b"
    "4bec2333b0213fb6c2a18bdf68c4de93e23b1b9de6b7d7b906f3cd48c1fddcf3";
inline const char *rsa_iqmp =
    "87002ae4151243243f41c0c2d73eb361d1ed276da449618610982ecb3d405679"
    "71eb2e05a90f29be8da666709728a1089b92e55ec6329a46703bd2ee740136e5";
inline const char *dsa_p =
    "a5290446ac1935788ed16ba090b46545bdec68cf11a335b6aa34104b6a815451"
    "0b7e0c47c2bfbd7ff562e6aa328329887dc50e164c3373f2ddf3d09e22cfc920"
    "1e300b6a1a851b5b25b94b63f82eef8147a3e404572d01b0612e9f6765ecf7ba"
    "590f10ca8035a0b57ae3afa8ab427a67d9f478dce00cc9601aebdcb3c29e25d5";
// 40 digits, 160 bits: a value reduced modulo this number fits in 20 bytes, hence the two halves
// of 40 digits in dsa_sig_hello.
inline const char *dsa_q =
    "a7d1f425948c8a7a15d06be984d74af4cad8aa55";
inline const char *dsa_g =
    "8867eb9affca8095fc14aadf981c93610d06e008bac275933967d4dda6525a87"
    "c540bb0b13992d7a93a49d153ebbe00de8539326607a77f50449f5c818724a3b"
    "4e744e8f6ed1e115013436c81d86ee08cc4a15e6433ad85aa08a04d8006cfeb2"
    "dc288f2023838c205393815edd358df5df6db9191e694e09d074d0a247006137";
inline const char *dsa_y =
    "89080a9f7a3bf0272b74085e325235a0cbc7fb752e35468f02141f20f34603fd"
    "dcfbe02beeeac65efdf7ab5a95223bec9283d0beaad956132905435de8d47520"
    "52d98f770f467ca5c2298378688c335e3f125866d541340fe124721f8be0405c"
    "bea007301bd3558c2ed9c857e8edbed6f6c2617914037ee4020e9c7c373311cb";
inline const char *dsa_x =
    "4d1e2db77eb6737d89f217f1950fba98a5b23105";

// Signatures of the 12 bytes "hello, world": RSA by openssl (PKCS #1 v1.5
// is deterministic), DSA r||s by the nonce model of dsa_test.cpp in Python.
inline const char *rsa_sig_hello =
    "bc2eb778fef01a65253117c81b786a69e776b25a55f2d00171684f0d22df82ab"
    "0f0eab72030e01ac49e498148ae14a64f8615c8262ad4c36df9c864bed7fb0ff"
    "66396725a8eadd102d3fb026e44a191eb5f8caa9f80ff43ee553af7694c9dea7"
    "fd34d0e078b8476d5930d5754d755ddf5cc37e3b90aa9a258c01522079abfde3";
// r is the first row and s the second. r begins with 0d, and that leading zero digit has to stay,
// or a split after 20 bytes would fall in the wrong place.
inline const char *dsa_sig_hello =
    "0d16f34236f463289fae383263a9af913c2c871b"
    "92f91b0494c7cf93ae2f80dc81a270c5c3b55211";

}  // namespace test_keys
