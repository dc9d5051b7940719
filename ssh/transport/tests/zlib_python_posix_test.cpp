// Our deflate streams against Python's zlib, both ways, packet by packet.
#include "transport/ssh_zlib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// mkdtemp replaces the X's in place, so the template must be a writable array. The result points
// into that local array and is copied into the string before it goes; an empty string means
// failure.
std::string temp_dir() {
    char tmpl[] = "/tmp/brisca-zlib-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// Packet file format shared with read_packets and kPacketIo: a 4-byte big-endian length, then the
// bytes. A packet of 259 bytes starts 00 00 01 03; an empty one is just four zero bytes.
void write_packets(const std::string& path, const std::vector<Bytes>& packets) {
    std::ofstream f(path, std::ios::binary);
    for (const Bytes& p : packets) {
        unsigned char len[4] = {(unsigned char)(p.size() >> 24), (unsigned char)(p.size() >> 16),
                                (unsigned char)(p.size() >> 8), (unsigned char)p.size()};
        f.write((const char*)len, 4);
        f.write((const char*)p.data(), (std::streamsize)p.size());
    }
}

// Ends at the first length that cannot be read in full, normally the end of the file. A file that
// cannot be opened gives an empty list, which the callers' size checks turn into a failure.
std::vector<Bytes> read_packets(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<Bytes> r;
    unsigned char len[4];
    while (f.read((char*)len, 4)) {
        size_t n = (size_t)len[0] << 24 | (size_t)len[1] << 16 | (size_t)len[2] << 8 | len[3];
        Bytes p(n);
        f.read((char*)p.data(), (std::streamsize)n);
        r.push_back(p);
    }
    return r;
}

int run_python(const std::string& dir, const std::string& script) {
    std::string path = dir + "/script.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it.
    std::ofstream(path) << script;
    std::string cmd = "/usr/bin/python3 " + path + " " + dir;
    return std::system(cmd.c_str());
}

// Start of each test's script, using the packet format of write_packets; d is the directory that
// run_python passes as argument.
const char* kPacketIo = R"(
import struct, sys, zlib, random
def read(path):
    data = open(path, 'rb').read()
    out, i = [], 0
    while i < len(data):
        n = struct.unpack('>I', data[i:i+4])[0]
        out.append(data[i+4:i+4+n]); i += 4 + n
    return out
def write(path, packets):
    with open(path, 'wb') as f:
        for p in packets:
            f.write(struct.pack('>I', len(p)) + p)
d = sys.argv[1]
)";

// The fixed seed gives both tests the same 42 packets: eight of each of five kinds, then an empty
// one and a single run.
std::vector<Bytes> payloads() {
    std::mt19937 rng(42);
    std::vector<Bytes> v;
    std::string prose = "ls -l /home/user/simulations; cd run1 && ./zorsim input.in\n";
    for (int i = 0; i < 40; i++) {
        Bytes p;
        int kind = i % 5;
        // Kind 4 gives 40000 to 69999 bytes, more than deflate's 32768-byte window; the other
        // kinds stay below 2000 and may be empty.
        size_t n = kind == 4 ? 40000 + rng() % 30000 : rng() % 2000;
        for (size_t j = 0; j < n; j++) {
            switch (kind) {
            case 0: p.push_back((unsigned char)rng()); break;
            case 1: p.push_back((unsigned char)prose[j % prose.size()]); break;
            case 2: p.push_back((unsigned char)(rng() % 4)); break;
            case 3: p.push_back('A' + (unsigned char)(j / 50 % 26)); break;
            // 290 equal bytes, then 10 random ones: the runs exceed 258, the longest match deflate
            // can code.
            default: p.push_back((unsigned char)(j % 300 < 290 ? 'x' : rng())); break;
            }
        }
        v.push_back(p);
    }
    v.push_back(Bytes());
    v.push_back(Bytes(259, 'm'));
    return v;
}

TEST(ZlibPython, OurPacketsDecodeOneByOneWithZlib) {
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    std::vector<Bytes> in = payloads();
    void* c = zlib_compress_init();
    std::vector<Bytes> z;
    for (size_t i = 0; i < in.size(); i++) {
        if (i == 7 || i == 8)
            zlib_disable_compression(c);  // stored blocks in the middle of the stream
        unsigned char* out;
        int outlen;
        zlib_compress_block(c, in[i].data(), (int)in[i].size(), &out, &outlen);
        z.emplace_back(out, out + outlen);
        zlib_free_block(out);
    }
    zlib_compress_cleanup(c);
    write_packets(dir + "/z.bin", z);
    // Each packet must decode completely on its own: nothing may be held
    // back for a later packet.
    ASSERT_EQ(0, run_python(dir, std::string(kPacketIo) + R"(
dec = zlib.decompressobj()
write(d + '/out.bin', [dec.decompress(p) for p in read(d + '/z.bin')])
)"));
    std::vector<Bytes> out = read_packets(dir + "/out.bin");
    ASSERT_EQ(in.size(), out.size());
    for (size_t i = 0; i < in.size(); i++)
        EXPECT_EQ(in[i], out[i]) << "packet " << i;
    std::system(("rm -rf " + dir).c_str());
}

TEST(ZlibPython, ZlibStreamsDecodeWithOurs) {
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    std::vector<Bytes> in = payloads();
    write_packets(dir + "/in.bin", in);
    for (const char* flush : {"Z_SYNC_FLUSH", "Z_PARTIAL_FLUSH"}) {
        // Level 0 makes zlib emit stored blocks; the higher levels also bring in Huffman-coded
        // ones.
        for (int level : {0, 1, 6, 9}) {
            SCOPED_TRACE(std::string(flush) + " level " + std::to_string(level));
            // Puts a line such as level, flush = 6, zlib.Z_SYNC_FLUSH between the shared helpers
            // and the script body.
            ASSERT_EQ(0, run_python(dir, std::string(kPacketIo) + "level, flush = " + std::to_string(level) +
                                             ", zlib." + flush + R"(
com = zlib.compressobj(level)
write(d + '/z.bin', [com.compress(p) + com.flush(flush) for p in read(d + '/in.bin')])
)"));
            std::vector<Bytes> z = read_packets(dir + "/z.bin");
            ASSERT_EQ(in.size(), z.size());
            // A new decompressor for each combination, as each z.bin is a separate zlib stream
            // with its own header; within one stream the window carries on from packet to packet.
            void* dctx = zlib_decompress_init();
            for (size_t i = 0; i < z.size(); i++) {
                unsigned char* out = nullptr;
                int outlen = 0;
                ASSERT_EQ(1, zlib_decompress_block(dctx, z[i].data(), (int)z[i].size(), &out, &outlen)) << i;
                Bytes got(out, out + outlen);
                zlib_free_block(out);
                EXPECT_EQ(in[i], got) << "packet " << i;
            }
            zlib_decompress_cleanup(dctx);
        }
    }
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
