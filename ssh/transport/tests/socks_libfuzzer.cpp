// libFuzzer entry for the SOCKS requests of dynamic forwarding (built by
// run_libfuzzer.sh with clang). The first input byte chooses how the rest is
// cut into reads; every reply must be one of the protocol's.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/mutation_fuzz.h"
#include "transport/socks_request.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Valid requests, each read three bytes at a time (the leading byte).
    using namespace std::string_literals;
    zor_fuzz::write_fuzz_seeds({
        "\x03\x04\x01\x00\x50\x01\x02\x03\x04user\x00"s,
        "\x03\x04\x01\x00\x50\x00\x00\x00\x01user\x00myhost\x00"s,
        "\x03\x05\x01\x00\x05\x01\x00\x03\x06myhost\x00\x16"s,
        "\x03\x05\x02\x00\x02\x05\x01\x00\x01\x7f\x00\x00\x01\x00\x50"s,
        "\x03\x05\x01\x02"s,
    });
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
