// libFuzzer entry for the SOCKS requests of dynamic forwarding (built by
// run_libfuzzer.sh with clang). The first input byte chooses how the rest is
// cut into reads; every reply must be one of the protocol's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "transport/socks_request.h"

namespace {

const char* const kSeeds[] = {
    "\x04\x01\x00\x50\x01\x02\x03\x04user\x00",
    "\x04\x01\x00\x50\x00\x00\x00\x01user\x00myhost\x00",
    "\x05\x01\x00\x05\x01\x00\x03\x06myhost\x00\x16",
    "\x05\x02\x00\x02\x05\x01\x00\x01\x7f\x00\x00\x01\x00\x50",
    "\x05\x01\x02",
};
const int kSeedLengths[] = {13, 19, 16, 14, 3};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("ZOR_FUZZ_SEED_DIR");
    if (!dir)
        return 0;
    for (int i = 0; i < 5; i++) {
        std::string path = std::string(dir) + "/seed-" + std::to_string(i);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fputc(3, f);
            std::fwrite(kSeeds[i], 1, size_t(kSeedLengths[i]), f);
            std::fclose(f);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 16;
    data++;
    size--;
    SocksParser p;
    std::string reply;
    size_t at = 0;
    SocksResult r;
    while (at < size) {
        size_t n = piece < size - at ? piece : size - at;
        r = socks_feed(&p, data + at, int(n));
        if (r.used < 0 || size_t(r.used) > n)
            std::abort();
        reply += r.reply;
        at += n;
        if (r.verdict != SOCKS_NEED_MORE)
            break;
    }
    if (r.verdict == SOCKS_CONNECT && r.host.size() > 255)
        std::abort();
    if (!reply.empty() && reply[0] == 0 && reply.size() != 8)
        std::abort();
    if (!reply.empty() && reply[0] == 5 && reply.size() != 2 && reply.size() != 12)
        std::abort();
    return 0;
}
